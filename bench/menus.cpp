// The desktop window's menus and bars: the Edit menu's pop-up with its
// state rules (by the focused widget, the holder swap), loading and applying
// a "barsettings.ini" of 40 bars (the model's layout, the Actions toolbar
// drawn), and the Actions toolbar taking the next tab's links on a tab
// switch. Runs on the offscreen platform unless QT_QPA_PLATFORM says
// otherwise.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QMenu>
#include <string>

#include "bench/scanbench.h"
#include "bench/widgetbenchmain.h"
#include "core/workerthreads.h"
#include "mainwindow/commands/barmodel.h"
#include "mainwindow/commands/mainbars.h"
#include "mainwindow/commands/maincommands.h"
#include "mainwindow/window/mainform.h"
#include "mainwindow/commands/mainmenus.h"
#include "scanning/threadroles.h"
#include "store/indexbinding.h"

namespace ondo {
namespace {

struct Window {
  Window() {
    bound = BindIndexLibraryFrom(bench::ScanSurroundings::BuildLibraryFolder());
    if (!bound) return;
    SetWorkerThreads(MakeStandInWorkerThreads());
    form = std::make_unique<TDesktopMainForm>(TStartupFacts{});
    form->show();
  }
  ~Window() {
    if (form) form->close();
    form.reset();
    SetWorkerThreads(nullptr);
  }
  bool bound = false;
  std::unique_ptr<TDesktopMainForm> form;
};

void EditMenuPopup(benchmark::State& state) {
  Window window;
  if (!window.bound) return state.SkipWithError("no index library");
  TMainMenus& menus = window.form->Commands()->Menus();
  window.form->Commands()->OnTabShown(2);
  for (auto _ : state) {
    menus.Edit1Popup();
    menus.Edit1CloseUp();
  }
}
BENCHMARK(EditMenuPopup)->Unit(benchmark::kMillisecond);

// A layout of the window's bars and 14 more (skipped as unknown), every
// link captioned.
std::string FortyBars() {
  TBarModel model;
  for (TBar& bar : model.Bars()) {
    for (TBarLink& link : bar.links) link.userCaption = link.item + " caption";
  }
  std::string text = model.SaveText();
  for (int i = static_cast<int>(model.Bars().size()); i < 40; ++i) {
    text += "[Extra Bar " + std::to_string(i) + "]\nLinks=8\n";
    for (int l = 0; l < 8; ++l) text += "Link" + std::to_string(l) + "=OpenFileButton|0|x|0|1|" + std::to_string(l) + "\n";
  }
  return text;
}

void LoadAndApplyFortyBars(benchmark::State& state) {
  Window window;
  if (!window.bound) return state.SkipWithError("no index library");
  TMainCommands& commands = *window.form->Commands();
  const std::string text = FortyBars();
  for (auto _ : state) {
    commands.Model().LoadText(text);
    commands.Bars().RedrawActionsToolbar();
    QApplication::processEvents();
  }
}
BENCHMARK(LoadAndApplyFortyBars)->Unit(benchmark::kMillisecond);

void ActionsMirrorOnTabSwitch(benchmark::State& state) {
  Window window;
  if (!window.bound) return state.SkipWithError("no index library");
  TMainCommands& commands = *window.form->Commands();
  bool email = false;
  for (auto _ : state) {
    email = !email;
    commands.Bars().ShowTabToolbarInActions(email ? "Email Toolbar" : "Files Toolbar");
  }
}
BENCHMARK(ActionsMirrorOnTabSwitch)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace ondo

int main(int argc, char** argv) { return ondo::bench::RunWidgetBenchmarks(argc, argv); }

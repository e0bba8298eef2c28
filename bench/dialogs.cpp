// The options dialog and its sub-dialogs as the user opens them: the options
// dialog made and shown; a folder of 5,000 subfolders expanded in the
// indexing-scope dialog (the children listed, their "has children" marks
// checked in the first 100 ms slice); the file-types dialog made and shown
// over the shipped format list. Runs on the offscreen platform unless
// QT_QPA_PLATFORM says otherwise (xvfb-run gives real windows).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTreeWidget>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "bench/benchdatafolder.h"
#include "core/processstate.h"
#include "core/text/translations.h"
#include "panes/options/filetreeform.h"
#include "panes/options/optionsform.h"
#include "panes/options/whitelistform.h"
#include "platform/folders.h"
#include "scanning/files/filetypes.h"
#include "scanning/threadroles.h"
#include "scanning/varconduit.h"

namespace ondo {
namespace {

std::string Root() {
  static const std::string root = [] {
    std::string path = std::filesystem::temp_directory_path() / ("ondo-bench-dialogs-" + std::to_string(getpid()));
    std::filesystem::create_directories(path);
    return path;
  }();
  return root;
}

void OptionsDialogOpen(benchmark::State& state) {
  for (auto _ : state) {
    TOptionsForm2 dialog(15, 0, false, false);
    dialog.show();
    QApplication::processEvents();
    benchmark::DoNotOptimize(dialog.SelectedRow());
  }
}
BENCHMARK(OptionsDialogOpen)->Unit(benchmark::kMillisecond);

void ExpandFolderOf5000(benchmark::State& state) {
  const std::string disk = Root() + "/disk/";
  const std::string big = disk + "big/";
  if (!std::filesystem::exists(big)) {
    for (int i = 0; i < 5000; ++i) std::filesystem::create_directories(big + "folder" + std::to_string(i));
  }
  for (auto _ : state) {
    TScopeEnvironment env;
    env.localRoots = [disk] { return std::vector<std::string>{disk}; };
    env.networkRoots = [] { return std::vector<std::string>{}; };
    TFileTreeForm form(nullptr, env);
    form.Model().LoadFrom({}, 31457280, 0);
    form.Prepare();
    form.show();
    form.ItemOf(form.Model().FindByPath(disk))->setExpanded(true);
    QTreeWidgetItem* item = form.ItemOf(form.Model().FindByPath(big));
    form.Model().LazyFillStep(100);
    form.RefreshItems();
    item->setExpanded(true);
    form.Model().LazyFillStep(100);
    form.RefreshItems();
    QApplication::processEvents();
    if (item->childCount() != 5000) state.SkipWithError("the folder's children are missing");
  }
}
BENCHMARK(ExpandFolderOf5000)->Unit(benchmark::kMillisecond);

void FileTypesDialogOpen(benchmark::State& state) {
  ResetContentFormats();
  LoadContentFormats(platform::JoinPath(platform::ProgramFolder(), "../lib/ondo/whitelist.xml"));
  for (auto _ : state) {
    TWhiteListForm form;
    form.show();
    QApplication::processEvents();
    benchmark::DoNotOptimize(form.WhiteListTreeView->topLevelItemCount());
  }
}
BENCHMARK(FileTypesDialogOpen)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace ondo

int main(int argc, char** argv) {
  using namespace ondo;
  const std::string root = Root();
  for (const char* name : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_STATE_HOME", "ONDO_REGISTRY_DIR"}) {
    const std::string folder = root + "/" + name;
    std::filesystem::create_directories(folder);
    setenv(name, folder.c_str(), 1);
  }
  setenv("ONDO_HEADLESS", "1", 1);
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  SetMainThreadId(std::this_thread::get_id());
  bench::TBenchDataFolder data("dialogs");
  ProcessIdentity identity = Identity();
  identity.productName = "Ondo";
  identity.programFolder = root + "/program";
  std::filesystem::create_directories(identity.programFolder);
  SetIdentity(identity);
  Translations().LoadFromFolder(platform::JoinPath(platform::ProgramFolder(), "../lib/ondo"));
  CreateVarConduits();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::filesystem::remove_all(root);
  return 0;
}

#include "mainwindow/window/traymenu.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/logs/usagelog.h"
#include "core/processstate.h"
#include "core/settings/memini.h"
#include "core/settings/productregistry.h"
#include "mainwindow/startup/autostart.h"
#include "mainwindow/window/mainform.h"
#include "mainwindow/window/systray.h"
#include "panes/header/processchores.h"
#include "platform/folders.h"
#include "scanning/varconduit.h"

namespace ondo {

TEntryLock EntryLockOf(const std::array<std::string, 3>& values) {
  TEntryLock lock;
  for (const std::string& value : values) {
    if (value == "hidden") lock.visible = false;
    if (value != "readwrite") lock.enabled = false;
  }
  return lock;
}

TTrayLocks ReadTrayLocks(const std::string& adminOptionsPath) {
  TTrayLocks locks;
  std::ifstream in(adminOptionsPath, std::ios::binary);
  if (!in) return locks;
  std::ostringstream text;
  text << in.rdbuf();
  TMemIniFile ini;
  ini.Parse(text.str());
  auto lockOf = [&ini](const char* section, const char* first, const char* second) {
    std::array<std::string, 3> values;
    const char* keys[3] = {first, second, "nodestate"};
    for (int i = 0; i < 3; ++i) values[i] = ini.Value(section, keys[i]).value_or("readwrite");
    return EntryLockOf(values);
  };
  locks.indexMinimized = lockOf("IDS_1001", "IndexMinimizedCheck", "GroupBox2");
  locks.iconInTray = lockOf("IDS_1000", "IconInSystemTrayCheck", "GroupBox1");
  return locks;
}

TTrayMenu::TTrayMenu(TMainForm& form, TActions actions) : QMenu(&form), form_(form), actions_(std::move(actions)) {
  setObjectName("TrayMenu");
  TrayIndexedMinimized = addAction("&Allow indexing when minimized", this, [this] { TrayIndexedMinimizedClick(); });
  TrayIndexedMinimized->setObjectName("TrayIndexedMinimized");
  TrayIndexedMinimized->setCheckable(true);
  MinimizeToSysTray = addAction("&Minimize Ondo to the system tray", this, [this] { MinimizeToSysTrayClick(); });
  MinimizeToSysTray->setObjectName("MinimizeToSysTray");
  MinimizeToSysTray->setCheckable(true);
  ShowOndoiconinsystemtray1 =
      addAction("&Show Ondo icon in system tray", this, [this] { ShowOndoiconinsystemtray1Click(); });
  ShowOndoiconinsystemtray1->setObjectName("ShowOndoiconinsystemtray1");
  addSeparator();
  TrayOptions = addAction("&Options", this, [this] {
    if (actions_.showOptions) actions_.showOptions();
  });
  TrayOptions->setObjectName("TrayOptions");
  addSeparator();
  TrayClose = addAction("E&xit (stop indexing)", this, [this] {
    if (actions_.exitProgram) actions_.exitProgram();
  });
  TrayClose->setObjectName("TrayClose");
  connect(this, &QMenu::aboutToShow, this, &TTrayMenu::TrayMenuPopup);
}

void TTrayMenu::TrayMenuPopup() {
  {
    const auto conduit = GetScannerVarConduit(true);
    TrayIndexedMinimized->setChecked(conduit->GetIndexMinimized());
    MinimizeToSysTray->setChecked(conduit->GetMinimizeToSysTray());
  }
  MinimizeToSysTray->setEnabled(true);
  const std::string path = (std::filesystem::path(platform::ProgramFolder()) / "adminoptions.ini").string();
  if (!std::filesystem::exists(path)) return;
  const TTrayLocks locks = ReadTrayLocks(path);
  TrayIndexedMinimized->setVisible(locks.indexMinimized.visible);
  TrayIndexedMinimized->setEnabled(locks.indexMinimized.enabled);
  ShowOndoiconinsystemtray1->setVisible(locks.iconInTray.visible);
  ShowOndoiconinsystemtray1->setEnabled(locks.iconInTray.enabled);
}

void TTrayMenu::TrayIndexedMinimizedClick() {
  const auto conduit = GetScannerVarConduit(true);
  conduit->SetIndexMinimized(!conduit->GetIndexMinimized());
  TrayIndexedMinimized->setChecked(conduit->GetIndexMinimized());
}

void TTrayMenu::MinimizeToSysTrayClick() {
  bool on = false;
  {
    const auto conduit = GetScannerVarConduit(true);
    conduit->SetMinimizeToSysTray(!conduit->GetMinimizeToSysTray());
    on = conduit->GetMinimizeToSysTray();
  }
  MinimizeToSysTray->setChecked(on);
  if (form_.isMinimized()) ShowAppInTaskbar(&form_, !on);
}

void TTrayMenu::ShowOndoiconinsystemtray1Click() {
  try {
    WriteProductRegString("IconInSystemTray", "No", true);
  } catch (const std::exception&) {
  }
  if (form_.isHidden()) ShowAppInTaskbar(&form_, true);
  try {
    WriteLogLine("Systray menu systray signal");
  } catch (const std::exception&) {
  }
  SignalOndoSystray();
  const std::string tray = (std::filesystem::path(platform::ProgramFolder()) / "ondo-systray").string();
  SetStartupShortcut(tray, false, ProductName() + " System Tray", false);
}

}  // namespace ondo

/*
 * Runs a real desktop window for a test in two stages. SetUp readies the process-wide state the
 * window relies on: identity, worker threads and result panes. The test then calls Open, which
 * loads the tabs and makes the window; the pane, header and idle helpers dereference that window,
 * so they need Open first. TearDown takes the window down before the state under it.
 */
#pragma once
// The desktop window over the real index library, its tab table and a
// settings file of the test's own: open it, add files to the All database,
// switch tabs and run idle passes.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <fstream>
#include <memory>

#include "core/logs/assertion.h"
#include "core/settings/adminini.h"
#include "core/processstate.h"
#include "core/settings/productregistry.h"
#include "core/workerthreads.h"
#include "mainwindow/window/mainform.h"
#include "panes/header/headerform.h"
#include "panes/header/headerpanel.h"
#include "panes/list/listpane.h"
#include "panes/panesinstall.h"
#include "platform/folders.h"
#include "scanning/usersearch/searchvarconduit.h"
#include "scanning/threadroles.h"
#include "scanning/varconduit.h"
#include "store/database.h"
#include "store/tabs/tabtable.h"
#include "tests/store/index_test_util.h"
#include "tests/support/test_env.h"

namespace ondo::test {

inline constexpr int32_t kFilesTab = 0;
inline constexpr int32_t kEmailTab = 2;
inline constexpr int32_t kAttachmentsTab = 3;

class WindowTest : public IndexLibraryTest {
 protected:
  void SetUp() override {
    IndexLibraryTest::SetUp();
    SetMainThreadId(std::this_thread::get_id());
    identity_ = Identity();
    // Only the data folder changes, and on a copy, so identity_ still holds the values that
    // TearDown puts back.
    ProcessIdentity identity = identity_;
    identity.dataFolder = TestRoot();
    SetIdentity(identity);
    iniPath_ = platform::JoinPath(TestRoot(), "state.ini");
    SetWorkerThreads(MakeStandInWorkerThreads());
    InstallResultPanes();
    GetScannerVarConduit(true)->SetPreserveSearch(true);
  }
  void TearDown() override {
    // The window goes while its tabs, databases, settings and threads still exist. The settings
    // are likewise unregistered before ini_ is freed, so the global pointer never dangles.
    window_.reset();
    ClearTabTable(0);
    FreeTabDatabases();
    SetStateIni(nullptr);
    ini_.reset();
    SetWorkerThreads(nullptr);
    SetIdentity(identity_);
    SetMainThreadId(std::thread::id());
  }

  // The settings, the tab table, then the window.
  void Open(const std::string& settings = "") {
    // The temporary stream closes at the end of this statement, so the text is in the file before
    // TAdminIni opens it.
    std::ofstream(iniPath_) << settings;
    ini_ = std::make_unique<TAdminIni>(iniPath_);
    SetStateIni(ini_.get());
    LoadTabTable(0);
    TDatabase* all = FindDatabase(100);
    // A failed assertion returns from Open only; the calling test goes on with window_ still null.
    ASSERT_NE(all, nullptr);
    WaitForDatabaseLoad(all, IndexCore());
    ASSERT_TRUE(all->Load());
    window_ = std::make_unique<TDesktopMainForm>(TStartupFacts{});
    window_->resize(900, 600);
  }

  // AddFiles(2) adds report0.txt with 40000 and report1.txt with 40001. Numbering restarts at 0 on
  // each call.
  void AddFiles(int count) {
    TDatabase* all = FindDatabase(100);
    Writer writer = all->GetWriter();
    ASSERT_TRUE(writer);
    for (int i = 0; i < count; ++i) {
      TestItem item({{0, "Files"},
                     {1, "Text Document"},
                     {2, "report" + std::to_string(i) + ".txt"},
                     {3, "/home/user/docs"},
                     {4, std::to_string(40000 + i)},
                     {6, "quarterly figures"}});
      ASSERT_EQ(all->AddItem(writer, item, false), kTaken);
    }
  }

  TListPane& Pane() { return *static_cast<TListPane*>(window_->ListPane()); }
  THeaderForm& Header() { return *static_cast<THeaderForm*>(window_->HeaderForm()); }
  void Select(int32_t tabId) { Header().SelectTab(tabId, false); }
  // One idle pass with the guard armed: the pending search runs.
  void Idle() { window_->AppIdle(); }

  // The tab must exist in table 0. A column outside Columns, negative ones included, makes at()
  // throw; a column without a header panel or inner panel gives null.
  QLineEdit* SearchEdit(int32_t tabId, int32_t column) {
    const TabInfoPtr tab = LookupTabInfo(0, tabId);
    const TColumnInfo& info = tab->Columns.at(static_cast<size_t>(column));
    return info.HeaderPanel && info.HeaderPanel->Inner() ? info.HeaderPanel->Inner()->Edit() : nullptr;
  }

  ProcessIdentity identity_;
  std::string iniPath_;
  std::unique_ptr<TAdminIni> ini_;
  std::unique_ptr<TDesktopMainForm> window_;
};

}  // namespace ondo::test

#pragma once
// Shared set-up of the options-dialog tests: the file-source fixture (a
// settings store, conduits, a mount table) with a data folder and a program
// identity of the test's own, and no links to the main window, the search
// server or the scheduling.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/processstate.h"
#include "core/text/translations.h"
#include "panes/options/hotkeyoptions.h"
#include "panes/options/optionsmodel.h"
#include "panes/options/optionsschedule.h"
#include "tests/scanning/filesource_fixture.h"
#include "tests/support/test_env.h"

namespace ondo::test {

class OptionsTest : public FileSourceTest {
 protected:
  void SetUp() override {
    FileSourceTest::SetUp();
    if (!Translations().Loaded()) Translations().LoadFromFolder(BuildPath("lib/ondo"));
    saved_ = Identity();
    ProcessIdentity identity = saved_;
    identity.productName = "Ondo";
    identity.dataFolder = platform::JoinPath(TestRoot(), "data");
    identity.programFolder = platform::JoinPath(TestRoot(), "program");
    std::filesystem::create_directories(identity.dataFolder);
    std::filesystem::create_directories(identity.programFolder);
    SetIdentity(identity);
    SetOptionsServices({});
    SetScanSchedulingLinks({});
    SetShortcutSources({});
    SetHotKeyList(nullptr);
  }
  void TearDown() override {
    SetHotKeyList(nullptr);
    SetShortcutSources({});
    SetScanSchedulingLinks({});
    SetOptionsServices({});
    SetIdentity(saved_);
    FileSourceTest::TearDown();
  }
  static std::string DataFolder() { return Identity().dataFolder; }
  static std::string ProgramFolder() { return Identity().programFolder; }
  static std::string ReadFile(const std::string& path) { return ReadAll(path); }
  // Registers the scan state of (database 100, source) on the UI conduit.
  static void AddScanState(int source) { GetScannerVarConduit(true)->AddCurScanState(100, source, -1); }

 private:
  ProcessIdentity saved_;
};

}  // namespace ondo::test

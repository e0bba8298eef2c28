#pragma once
// The saved-search tests' set-up: window 0 with a Files tab, an Email tab
// and a server-search tab (built by hand, no databases), a known random
// source, and a folder for the files.
#include <gtest/gtest.h>

#include <QProcess>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/text/textfiles.h"
#include "platform/folders.h"
#include "search/saved/savedsearch.h"
#include "search/saved/searchrandom.h"
#include "store/tabs/tabtable.h"
#include "tests/support/test_env.h"

namespace ondo::test {

inline constexpr int32_t kFromField = 1, kSubjectField = 2, kPathField = 3, kDateField4 = 4, kSizeField = 5,
                         kSourceField = 7, kTypeField = 8;
inline constexpr const char* kServerTabName = "ServerSearch7:Mine";

// The names of the search's column states, in order.
inline std::vector<std::string> Names(const TSearchState& state) {
  std::vector<std::string> names;
  for (int32_t i = 0; i < state.ColStateCount(); ++i) names.push_back(state.GetColState(i)->Name);
  return names;
}

// Whether xmllint finds the file well-formed.
inline bool XmlLintAccepts(const std::string& path) {
  QProcess lint;
  lint.start("xmllint", {"--noout", QString::fromStdString(path)});
  return lint.waitForFinished(30000) && lint.exitStatus() == QProcess::NormalExit && lint.exitCode() == 0;
}

class SavedSearchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    AddTab("Files", 0, {{"Name", kSubjectField, kColumnText}, {"Path", kPathField, kColumnText},
                        {"Size", kSizeField, kColumnNumber}, {"Date", kDateField4, kColumnDateTime},
                        {"Type", kTypeField, kColumnText}, {"Source", kSourceField, kColumnText}});
    AddTab("Email", 2, {{"From", kFromField, kColumnText}, {"Subject", kSubjectField, kColumnText},
                        {"Date", kDateField4, kColumnDateTime}, {"Size", kSizeField, kColumnNumber},
                        {"Type", kTypeField, kColumnText}, {"Source", kSourceField, kColumnText}});
    AddTab(kServerTabName, 1001, {{"A&B", 0, kColumnText}, {"C", 1, kColumnNumber}})->Kind = kServerSearchTab;
    SetSearchRandomSource([](uint32_t) { return 4242u; });
    folder_ = platform::JoinPath(TestRoot(), "saved searches");
  }
  void TearDown() override {
    ClearTabTable(0);
    SetSearchRandomSource({});
  }

  struct Column {
    const char* caption;
    int32_t field;
    uint8_t kind;
  };
  static TabInfoPtr AddTab(const std::string& name, int32_t id, std::initializer_list<Column> columns) {
    TabInfoPtr tab = AppendTabInfo(0);
    tab->Name = name;
    tab->TabId = id;
    for (const Column& c : columns) {
      tab->Columns.emplace_back();
      SetColumnInfo(tab->Columns.back(), c.caption, c.field, false, false, c.kind, 100);
    }
    return tab;
  }

  // A column state added to the state through its tab.
  static void AddColumn(TSearchState& state, const std::string& name, const std::string& search, bool visible,
                        int32_t colIndex = 0, int32_t rowIndex = 0, int32_t width = 100) {
    auto column = std::make_unique<TColSearchState>();
    column->Name = name;
    column->Search = search;
    column->Visible = visible;
    column->ColIndex = colIndex;
    column->RowIndex = rowIndex;
    column->Width = width;
    ASSERT_TRUE(state.AddColState(column));
  }

  std::string Write(const std::string& name, const std::string& text) {
    std::filesystem::create_directories(folder_);
    const std::string path = platform::JoinPath(folder_, name);
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }
  static std::string Read(const std::string& path) {
    std::string text;
    EXPECT_TRUE(ReadWholeFile(path, text)) << path;
    return text;
  }

  std::string folder_;
};

}  // namespace ondo::test

/*
 * Holds the factory search files to one table, FactorySearchDefs(), at three stages: as they lie
 * in the build tree, as WriteFactorySearchFiles writes them afresh, and as InstallFactorySearches
 * puts them into a user's folder. The fixture fills the shared tab table before a test and empties
 * it afterwards, because reading a file's sort key and writing the files both look tabs up there.
 * The last test empties the table early to provoke the writer's error.
 */
#include "search/saved/factorysearchfiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "core/text/textfiles.h"
#include "platform/folders.h"
#include "search/saved/factorysearches.h"
#include "search/saved/searchstatefile.h"
#include "store/tabs/tabtable.h"
#include "tests/search/savedsearch_fixture.h"
#include "tests/support/test_env.h"

namespace ondo::test {
namespace {

class FactorySearchFilesTest : public ::testing::Test {
 protected:
  void SetUp() override { BuildFactorySearchTabs(); }
  void TearDown() override { ClearTabTable(0); }

  static std::string ProgramFolder() { return BuildPath("lib/ondo"); }
  static std::string BuiltFile(const TFactorySearchDef& def) {
    return platform::JoinPath(ProgramFolder(), std::string(def.baseName) + ".Ondo");
  }
};

TEST_F(FactorySearchFilesTest, TheBuiltFilesAreWellFormedAndReadBackAsShipped) {
  // An ASSERT, since the loop below would pass without checking a thing if the table were empty.
  ASSERT_EQ(FactorySearchDefs().size(), 8u);
  for (const TFactorySearchDef& def : FactorySearchDefs()) {
    SCOPED_TRACE(def.baseName);
    const std::string path = BuiltFile(def);
    EXPECT_TRUE(XmlLintAccepts(path));
    const std::unique_ptr<TSearchState> state = LoadSearchStateFile(path);
    ASSERT_TRUE(state);
    EXPECT_TRUE(state->IsFactory());
    EXPECT_EQ(state->TabName, def.tabName);
    EXPECT_EQ(state->Search, "");
    EXPECT_EQ(state->IconIndex, def.iconIndex);
    EXPECT_EQ(state->ListPaneWidth, def.listWidth);
    EXPECT_EQ(state->ListPaneHeight, 315);
    EXPECT_EQ(state->ViewSplitMode, 0);
    EXPECT_TRUE(state->UseColumnData && state->UseSplitterData && state->UseSearchTermData);

    std::vector<const TColSearchState*> shown;
    for (int i = 0; i < state->ColStateCount(); ++i)
      if (state->GetColState(i)->Visible) shown.push_back(state->GetColState(i));
    // GetColState gives the columns in stored order, while the table lists them by position, so
    // they are sorted by ColIndex before the names are compared.
    std::sort(shown.begin(), shown.end(), [](auto* a, auto* b) { return a->ColIndex < b->ColIndex; });
    std::vector<std::string> names, expected(def.visibleColumns.begin(), def.visibleColumns.end());
    for (const TColSearchState* column : shown) names.push_back(column->Name);
    EXPECT_EQ(names, expected);

    // Hidden columns are checked too: one without an entry in columnSearches must have an empty
    // search, so a stray term in any column fails here.
    for (int i = 0; i < state->ColStateCount(); ++i) {
      const TColSearchState* column = state->GetColState(i);
      std::string search;
      for (const TFactoryColumnSearch& wanted : def.columnSearches)
        if (column->Name == wanted.column) search = wanted.search;
      EXPECT_EQ(column->Search, search) << column->Name;
    }

    ASSERT_EQ(state->SortSpec().Count(), 1);
    const TabInfoPtr tab = state->FindTab();
    ASSERT_TRUE(tab);
    const TFieldSortInfo* key = state->SortSpec().GetSortInfo(0);
    ASSERT_TRUE(key);
    // The sort key holds a field number and the table a caption, so the tab's column list
    // translates one into the other.
    const auto column = std::find_if(tab->Columns.begin(), tab->Columns.end(),
                                     [&](const TColumnInfo& c) { return c.Caption == def.sortColumn; });
    ASSERT_NE(column, tab->Columns.end());
    EXPECT_EQ(key->FieldNumber(), column->FieldId);
    EXPECT_EQ(key->Backward(), def.descending);
  }
}

TEST_F(FactorySearchFilesTest, WritingAgainGivesTheBuiltBytes) {
  const std::string folder = platform::JoinPath(TestRoot(), "program");
  const std::vector<std::string> written = WriteFactorySearchFiles(folder);
  // The paths come back in table order, so index i names the same search in both; the equal sizes
  // keep the index below in range.
  ASSERT_EQ(written.size(), FactorySearchDefs().size());
  for (size_t i = 0; i < written.size(); ++i) {
    std::string fresh, built;
    ASSERT_TRUE(ReadWholeFile(written[i], fresh));
    ASSERT_TRUE(ReadWholeFile(BuiltFile(FactorySearchDefs()[i]), built));
    EXPECT_EQ(fresh, built) << written[i];
  }
}

TEST_F(FactorySearchFilesTest, TheStartUpInstallsTheBuiltSearchesWithoutIMOutsideThePortalEdition) {
  const std::string saved = platform::JoinPath(TestRoot(), "saved searches");
  std::filesystem::create_directories(saved);
  // The false asks for an unforced install; it is the edition, not this argument, that leaves IM
  // out.
  EXPECT_TRUE(InstallFactorySearches(false, ProgramFolder(), saved));
  for (const TFactorySearchDef& def : FactorySearchDefs()) {
    const std::string target = platform::JoinPath(saved, std::string(def.baseName) + ".Ondo");
    EXPECT_EQ(std::filesystem::exists(target), std::string(def.baseName) != "IM") << target;
  }
}

TEST_F(FactorySearchFilesTest, AMissingTabIsNamed) {
  ClearTabTable(0);
  try {
    WriteFactorySearchFiles(platform::JoinPath(TestRoot(), "program"));
    FAIL() << "no error";
  } catch (const std::runtime_error& error) {
    EXPECT_NE(std::string(error.what()).find("\"Files\""), std::string::npos) << error.what();
  }
}

}  // namespace
}  // namespace ondo::test

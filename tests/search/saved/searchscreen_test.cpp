#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>

#include "core/text/asciitext.h"
#include "scanning/varconduit.h"
#include "search/saved/factorysearches.h"
#include "search/saved/searchstatefile.h"
#include "tests/search/searchscreen_fixture.h"

namespace ondo::test {
namespace {

namespace fs = std::filesystem;

// The two values stay set after the call, so a test that depends on them sets them itself before
// it loads a search.
void SetCarryOver(bool on, int32_t clickType) {
  IScannerVarConduit conduit = GetScannerVarConduit(true);
  conduit->SetCarryOverSearchTerms(on);
  conduit->SetCarryOverClickType(clickType);
}

TEST_F(SearchScreenTest, LoadingPutsTheSearchOnScreenOnce) {
  SaveSearch("Mail", "Email", "main", {{"From", "bob"}, {"Subject", ""}});
  auto data = CreateSearchNodeData(platform::JoinPath(folder_, "Mail.Ondo"), true);
  // A leftover in a column that the saved search does not name: loading must empty it, or the tab
  // would search for more than the file says.
  window_.SetColumnSearchText(0, *FindTab("Email"), "Size", "stale");

  LoadNodeSearch(data.get(), true);
  EXPECT_EQ(CurrentTabInfo(0)->Name, "Email");
  EXPECT_EQ(window_.MainSearchText(0, *FindTab("Email")), "main");
  EXPECT_EQ(Field("Email", "From"), "bob");
  EXPECT_EQ(Field("Email", "Size"), "") << "the tab's other fields are emptied";
  EXPECT_EQ(CurSearchSelectionInfo().place, kSelectionFavorites);
  EXPECT_EQ(CurSearchSelectionInfo().locator, data->locator);
  EXPECT_EQ(window_.newSearchLoads, 1);
  // Back at 0, so whatever the load suspended it also released.
  EXPECT_EQ(window_.suspended, 0);

  // The user types; choosing the same search again keeps the typed terms.
  window_.SetColumnSearchText(0, *FindTab("Email"), "From", "alice");
  // The search is already the selected one, so the load leaves the fields alone: "alice" stays and
  // the count of new loads remains 1.
  LoadNodeSearch(data.get(), true);
  EXPECT_EQ(Field("Email", "From"), "alice");
  EXPECT_EQ(window_.newSearchLoads, 1);

  // What is on screen is captured back.
  auto captured = NewSearchState("Mail", 7, 2, true, false, true, 3);
  EXPECT_EQ(captured->TabName, "Email");
  EXPECT_EQ(captured->Search, "main");
  ASSERT_NE(captured->FindColState("From"), nullptr);
  EXPECT_EQ(captured->FindColState("From")->Search, "alice");
  EXPECT_FALSE(captured->UseSplitterData);
}

TEST_F(SearchScreenTest, AWorkingCopyGivesItsLayoutButTheSavedTerms) {
  SaveSearch("Mail", "Email", "saved", {{"From", "bob"}, {"Subject", "hi"}}, kUserSearch, 100);
  const std::string copy = SaveSearch(folder_ + "/copy", "Mail", "Email", "edited",
                                      {{"From", "eve"}, {"Subject", "yo"}}, kUserSearch, 250);
  // A working copy lies beside its search under the ending .OndoB. It is written as an ordinary
  // search in a subfolder and then moved into place.
  fs::rename(copy, platform::JoinPath(folder_, "Mail.OndoB"));
  auto data = CreateSearchNodeData(platform::JoinPath(folder_, "Mail.Ondo"), true);

  LoadNodeSearch(data.get(), true);
  // The two files differ in everything that is checked: the terms "bob", "hi" and "saved" come
  // from the .Ondo file, the column width 250 from the .OndoB file, whose own terms are passed
  // over.
  EXPECT_EQ(Field("Email", "From"), "bob");
  EXPECT_EQ(Field("Email", "Subject"), "hi");
  EXPECT_EQ(window_.MainSearchText(0, *FindTab("Email")), "saved");
  ASSERT_EQ(window_.layouts[FindTab("Email")->TabId].size(), 2u);
  EXPECT_EQ(window_.layouts[FindTab("Email")->TabId][0].width, 250);

  // The working copy written back holds what is on screen.
  window_.SetColumnSearchText(0, *FindTab("Email"), "Subject", "later");
  // The order counts: the first call takes the screen into the node's working state, the second
  // writes that state out. The other way round, "later" would not reach the file.
  CacheNodeSearchState(*data);
  SaveWorkingCopy(*data);
  auto again = LoadSearchStateFile(data->GetWorkingCopyPath());
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->FindColState("Subject")->Search, "later");
  // The copy gives the base name of the search it belongs to, although its own ending is .OndoB.
  EXPECT_EQ(again->GetBaseName(), "Mail");
}

TEST_F(SearchScreenTest, CarriedOverTermsFollowTheSettingsAndShift) {
  SaveSearch("A", "Email", "", {{"From", "a"}});
  SaveSearch("B", "Email", "", {{"From", "b"}});
  // With the setting on, click type 0 carries terms on a plain click and type 1 on a click with
  // shift. With it off, shift and type 1 still carry, while a plain click of type 0 does not.
  const struct {
    bool on;
    int32_t clickType;
    bool shift;
    const char* shown;
  } cases[] = {
      {true, 0, false, "b extra"}, {true, 0, true, "b"},     {true, 1, false, "b"},
      {true, 1, true, "b extra"},  {false, 1, true, "b extra"}, {false, 0, false, "b"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.on << " " << c.clickType << " " << c.shift);
    SetCarryOver(c.on, c.clickType);
    // The selection and the carried terms outlive a pass of the loop. Left alone, they would let
    // one case decide the result of the next.
    CurSearchSelectionInfo().Clear();
    FreeCarriedOverState();
    auto a = CreateSearchNodeData(platform::JoinPath(folder_, "A.Ondo"), true);
    auto b = CreateSearchNodeData(platform::JoinPath(folder_, "B.Ondo"), true);
    LoadNodeSearch(a.get(), true);
    // Only what was typed beyond the saved term travels: A's "a" became "a extra", so B's own "b"
    // is shown as "b extra". Without carrying over it is shown as "b".
    window_.SetColumnSearchText(0, *FindTab("Email"), "From", "a extra");
    CacheNodeSearchState(*a);
    // The flag is set after A's screen has been cached and before B is loaded, because loading B
    // is what uses it.
    b->doCarryOverOnNextSelect = ShouldCarryOverSearchTerms(c.shift);
    LoadNodeSearch(b.get(), true);
    EXPECT_EQ(Field("Email", "From"), c.shown);
  }
}

TEST_F(SearchScreenTest, OnlyTheTypedTermsAreCarriedBackFromASearchOfOtherColumns) {
  // "Docs" stores one column of the tab, while the window lays out two: its
  // working state and its saved state differ in their columns.
  SaveSearch("All", "Email", "", {{"From", ""}, {"Subject", ""}});
  SaveSearch("Docs", "Email", "", {{"Subject", "doc"}});
  SetCarryOver(true, 0);
  auto all = CreateSearchNodeData(platform::JoinPath(folder_, "All.Ondo"), true);
  auto docs = CreateSearchNodeData(platform::JoinPath(folder_, "Docs.Ondo"), true);
  LoadNodeSearch(all.get(), true);
  window_.SetMainSearchText(0, *FindTab("Email"), "flimwax");
  CacheNodeSearchState(*all);
  docs->doCarryOverOnNextSelect = ShouldCarryOverSearchTerms(false);
  LoadNodeSearch(docs.get(), true);
  EXPECT_EQ(window_.MainSearchText(0, *FindTab("Email")), "flimwax");
  EXPECT_EQ(Field("Email", "Subject"), "doc");

  // The window now shows From as well, which "Docs" does not store, so the state cached from the
  // screen has a column that the saved one lacks.
  window_.layouts[FindTab("Email")->TabId] = {{"From", 0, 0, 100, true}, {"Subject", 0, 1, 100, true}};
  window_.SetColumnSearchText(0, *FindTab("Email"), "From", "bob");
  CacheNodeSearchState(*docs);
  all->doCarryOverOnNextSelect = ShouldCarryOverSearchTerms(false);
  LoadNodeSearch(all.get(), true);
  EXPECT_EQ(window_.MainSearchText(0, *FindTab("Email")), "flimwax");
  // "doc" equals the term saved in "Docs", so it does not count as typed and is not carried. "bob"
  // stands in a column with no saved term, so it does.
  EXPECT_EQ(Field("Email", "Subject"), "") << "the other search's own condition stays behind";
  EXPECT_EQ(Field("Email", "From"), "bob") << "a field the user typed in goes along";
}

TEST_F(SearchScreenTest, AStateNamingAMissingColumnChangesNothing) {
  TSearchState state(1);
  state.TabName = "Email";
  state.Search = "new";
  // The good column comes before the missing one, so code that applied columns one by one would
  // already have written "x" into From when it met "Gone". The field still reading "kept" shows
  // that the names are checked first.
  AddColumn(state, "From", "x", true);
  auto gone = std::make_unique<TColSearchState>();
  gone->Name = "Gone";
  state.AppendColState(std::move(gone));
  window_.SetColumnSearchText(0, *FindTab("Email"), "From", "kept");

  EXPECT_FALSE(ApplySearchState(state, nullptr));
  EXPECT_EQ(Field("Email", "From"), "kept");
  EXPECT_EQ(window_.MainSearchText(0, *FindTab("Email")), "");
  EXPECT_EQ(window_.paneLayouts, 0);
  EXPECT_TRUE(window_.layouts.empty());
  EXPECT_EQ(CurrentTabInfo(0)->Name, "Files");

  // A hidden tab is never applied.
  state.RemoveColState(1);
  window_.hiddenTabs.insert({0, FindTab("Email")->TabId});
  EXPECT_FALSE(ApplySearchState(state, nullptr));
  window_.hiddenTabs.clear();
  state.MainSplitterCollapsed = true;
  EXPECT_TRUE(ApplySearchState(state, nullptr));
  EXPECT_TRUE(window_.previewCollapsed);
  // One click, no more: a second one would open the pane again.
  EXPECT_EQ(window_.splitterClicks, 1);
}

TEST_F(SearchScreenTest, ClearingATabEmptiesItsFieldsAndRenewsThePreview) {
  window_.SetMainSearchText(0, *FindTab("Files"), "x");
  window_.SetColumnSearchText(0, *FindTab("Files"), "Name", "y");
  window_.lastPreviewSearchText = "x";
  ClearTabSearch(0);
  EXPECT_EQ(window_.MainSearchText(0, *FindTab("Files")), "");
  EXPECT_EQ(Field("Files", "Name"), "");
  // The remembered text gets a letter added, "x" to "xa", so it no longer equals the text the
  // preview was made for.
  EXPECT_EQ(window_.lastPreviewSearchText, "xa");
  EXPECT_EQ(window_.previewedItem, 1);
  EXPECT_EQ(window_.captionUpdates, 1);
}

class FactorySearchTest : public SearchScreenTest {
 protected:
  void SetUp() override {
    // The base fixture has to run first, since it sets up the folder and window that the rest of
    // the test works with.
    SearchScreenTest::SetUp();
    program_ = platform::JoinPath(TestRoot(), "program");
    SaveSearch(program_, "Email", "Email", "factory", {{"From", ""}});
    SaveSearch(program_, "IM", "Email", "", {});
  }
  std::string program_;
};

TEST_F(FactorySearchTest, InstallKeepsAUsersOwnSearchAndResetsOnForce) {
  const std::string target = SaveSearch("Email", "Email", "mine", {{"From", "me"}});
  // This IM search is on the Email tab, and the install still removes it: the file name decides,
  // not the tab inside.
  SaveSearch("IM", "Email", "", {});
  ASSERT_TRUE(InstallFactorySearches(false, program_, folder_));
  EXPECT_FALSE(fs::exists(platform::JoinPath(folder_, "IM.Ondo")));
  // The user's own search has the name of a factory one. It is not overwritten but kept as a .bak
  // file beside the new one, and the usage log tells where it went.
  EXPECT_NE(Read(target + ".bak").find("<Search>mine</Search>"), std::string::npos);
  EXPECT_NE(UsageLog().find("kept as " + target + ".bak"), std::string::npos);
  auto installed = LoadSearchStateFile(target);
  EXPECT_TRUE(installed->IsFactory());
  EXPECT_EQ(installed->Search, "factory");
  struct stat info {};
  ASSERT_EQ(::stat(target.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & S_IWUSR, 0u);

  // The user edits the factory search: its working copy stays until a forced install.
  Write("Email.OndoB", "edited");
  // The factory files are in place by now, so an unforced install reports false and leaves the
  // working copy alone. The forced one reports true and deletes it, which discards the user's
  // edits.
  EXPECT_FALSE(InstallFactorySearches(false, program_, folder_));
  EXPECT_TRUE(fs::exists(platform::JoinPath(folder_, "Email.OndoB")));
  EXPECT_TRUE(InstallFactorySearches(true, program_, folder_));
  EXPECT_FALSE(fs::exists(platform::JoinPath(folder_, "Email.OndoB")));
}

TEST_F(SearchScreenTest, UpgradingOldSourceSearchesRewritesThemAndDropsWorkingCopies) {
  SaveSearch("Old", "Files", "", {{"FILENAME", "a"}, {"File Type", ""}});
  Write("Old.OndoB", "old working copy");
  LoadLocalSearches(folder_, true, LocalSearches());
  ASSERT_EQ(LocalSearches().size(), 1u);
  // Takes no list and works on LocalSearches(), so the searches must have been loaded into it
  // beforehand.
  UpgradeAllSourceSearches();
  EXPECT_FALSE(fs::exists(platform::JoinPath(folder_, "Old.OndoB")));
  // Read again from disk, which shows that the upgrade was saved and not just made in memory.
  // "FILENAME" has become "Name" and kept its term "a", "File Type" has become "Type", and
  // "Source" is new.
  auto reread = LoadSearchStateFile(platform::JoinPath(folder_, "Old.Ondo"));
  const std::vector<std::string> names = Names(*reread);
  for (const char* name : {"Name", "Type", "Source"}) {
    EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << name;
  }
  EXPECT_EQ(reread->FindColState("Name")->Search, "a");
}


// The start reads each local search's head only: its names, type, UID and
// icon are there at once, its columns when it is first used; a search the
// upgrade would change is still upgraded at the start.
TEST_F(SearchScreenTest, LocalSearchesStartAsHeadsAndAreReadWholeWhenUsed) {
  // All the tab's captions are used, so the upgrade finds nothing to change in "Whole" and leaves
  // it as a head. The term in the first column shows later that the full file was read.
  std::vector<std::pair<std::string, std::string>> every;
  for (const TColumnInfo& column : FindTab("Files")->Columns) every.emplace_back(column.Caption, "");
  every.front().second = "ledger";
  SaveSearch("Whole", "Files", "main words", every);
  SaveSearch("Old", "Files", "", {{"FILENAME", "a"}});
  // No UID written: the one made from the whole text, as a whole read gives.
  std::string text;
  ASSERT_TRUE(ReadWholeFile(platform::JoinPath(folder_, "Whole.Ondo"), text));
  const std::size_t uid = text.find("\t<SearchUID>");
  // Cuts the whole line, from its tab through its line feed. For the UID 7 that is 27 characters,
  // "\t<SearchUID>7</SearchUID>\r\n", so no blank line is left to alter the text further.
  text.erase(uid, text.find('\n', uid) + 1 - uid);
  Write("NoUid.Ondo", text);
  LoadLocalSearches(folder_, true, LocalSearches());
  UpgradeAllSourceSearches();
  ASSERT_EQ(LocalSearches().size(), 3u);
  TSearchNodeData* whole = FindSearchNodeData(TSearchLocator("Whole", true, ""));
  TSearchNodeData* old = FindSearchNodeData(TSearchLocator("Old", true, ""));
  TSearchNodeData* noUid = FindSearchNodeData(TSearchLocator("NoUid", true, ""));
  ASSERT_TRUE(whole && old && noUid);
  EXPECT_FALSE(old->SavedStateIsHead()) << "upgraded at the start";
  EXPECT_NE(old->SavedState()->FindColState("Source"), nullptr);
  // These checks go through StateRead, which leaves the head as it is. SavedState would read the
  // whole file, so it may not be called on this node before them.
  ASSERT_TRUE(whole->SavedStateIsHead());
  EXPECT_EQ(whole->StateRead()->ColStateCount(), 0);
  EXPECT_EQ(whole->HeadColumnNames().size(), every.size());
  EXPECT_EQ(whole->GetSearchUID(), 7u);
  EXPECT_EQ(whole->GetIconIndex(), 3);
  EXPECT_EQ(whole->StateRead()->Search, "main words");
  EXPECT_EQ(whole->StateRead()->TabName, "Files");
  const uint32_t headUid = noUid->GetSearchUID();
  // A head must make its UID from the whole text too; otherwise the search would change its
  // identity on first use.
  EXPECT_EQ(headUid, LoadSearchStateFile(noUid->GetFilePath())->SearchUID);
  // First use: the whole file.
  TSearchState* read = whole->SavedState();
  ASSERT_NE(read, nullptr);
  EXPECT_FALSE(whole->SavedStateIsHead());
  EXPECT_EQ(read->ColStateCount(), static_cast<int32_t>(every.size()));
  EXPECT_EQ(read->FindColState(every.front().first)->Search, "ledger");
  EXPECT_EQ(read->SearchUID, 7u);
  EXPECT_EQ(noUid->SavedState()->SearchUID, headUid);
  // A file gone before its first use keeps the head it had.
  fs::remove(noUid->GetFilePath());
  FreeLocalSearches();
  LoadLocalSearches(folder_, true, LocalSearches());
  // The nodes were freed with the list, so the earlier pointers are dead and the node is looked up
  // anew.
  whole = FindSearchNodeData(TSearchLocator("Whole", true, ""));
  fs::remove(whole->GetFilePath());
  // Without the file there is nothing to read whole, yet the result is the head and not null, so a
  // caller still has the name and the main search text.
  ASSERT_NE(whole->SavedState(), nullptr);
  EXPECT_EQ(whole->SavedState()->Search, "main words");
}

// The upgrade's quick test on a head's column names: "no" only where the
// upgrade itself changes nothing (a "maybe" costs a whole read).
TEST_F(SearchScreenTest, TheUpgradesQuickTestSaysNoOnlyWhenTheUpgradeChangesNothing) {
  std::vector<std::string> every;
  for (const TColumnInfo& column : FindTab("Files")->Columns) every.push_back(column.Caption);
  std::vector<std::string> capitals = every, unknown = every, missing, noSource;
  // Names are matched without regard to case, so capitals alone are no reason for an upgrade.
  for (std::string& name : capitals) name = AsciiUpperText(name);
  unknown.push_back("Nowhere");
  for (const std::string& name : every) {
    if (name != "Path") missing.push_back(name);
    if (name != "Source") noSource.push_back(name);
  }
  // The two answers may differ in one direction only. A "maybe" with no change costs a needless
  // read, as in the last case; a "no" with a change would leave an old search as it was.
  const struct {
    const char* what;
    std::vector<std::string> names;
    bool mayChange;
    bool changes;
  } cases[] = {{"every caption", every, false, false},
               {"every caption in capitals", capitals, false, false},
               {"an unknown name", unknown, true, true},
               {"a caption missing", missing, true, true},
               {"no Source (the upgrade adds it, which is no change by itself)", noSource, true, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TSearchState state(9, 3, 1);
    state.TabName = "Files";
    int32_t index = 0;
    for (const std::string& name : c.names) AddColumn(state, name, "", true, index++, 0, 100);
    // The head gets no columns, because the quick test has to manage with the names passed beside
    // it, and the upgrade works on a state of its own.
    TSearchState head(9, 3, 1);
    head.TabName = "Files";
    EXPECT_EQ(SourceUpgradeMayChange(head, c.names), c.mayChange);
    EXPECT_EQ(UpgradeSourceSearch(state), c.changes);
  }
  TSearchState server(9, 3, 1);
  server.TabName = "Nowhere";
  EXPECT_FALSE(SourceUpgradeMayChange(server, {"x"})) << "a missing tab is left alone";
}

TEST_F(SearchScreenTest, ABlankWorkingStateIsReportedAndRaised) {
  SaveSearch("Mail", "Email", "", {{"From", ""}});
  auto data = CreateSearchNodeData(platform::JoinPath(folder_, "Mail.Ondo"), true);
  // This state has no tab name, which is what makes it blank; the saved file itself is in order.
  data->workingState = std::make_unique<TSearchState>(1);
  data->overrideMain = true;
  try {
    LoadNodeSearch(data.get(), true);
    // Does not end the test, so the log is still checked when nothing was raised.
    ADD_FAILURE() << "a blank search loaded";
  } catch (const ESearchStateFile& error) {
    EXPECT_STREQ(error.what(), "Invalide nodeData attempting to be loaded.");
  }
  // The node's fields are written out by name and value, one to a line: the True after "Override
  // Main" is the flag set above.
  EXPECT_NE(UsageLog().find("Error loading search. It is blank.\r\nNode Name: Mail\r\nIn Favorites: False\r\n"
                            "Override Main: True\r\nm_nextMainSearchString: \r\n"
                            "m_doCarryOverOnNextSelect: False\r\nm_deleted: False\r\n"),
            std::string::npos)
      << UsageLog();
  // The error comes before the window is told of a new search, so the screen stays as it was.
  EXPECT_EQ(window_.newSearchLoads, 0);
}

}  // namespace
}  // namespace ondo::test

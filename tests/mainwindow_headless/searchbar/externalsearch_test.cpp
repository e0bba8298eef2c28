// Requests from the desk band (copy-data 128), the
// switch tests, the window title, the box's key decisions and the focus
// ring's steps.
#include "mainwindow/searchbar/externalsearch.h"

#include <gtest/gtest.h>

#include "mainwindow/window/focusring.h"
#include "mainwindow/searchbar/searchcombo.h"

namespace ondo {
namespace {

TEST(ExternalSearchTest, CopyDataRequestsByKindAndByName) {
  struct Case {
    std::string data;
    bool named;
    int32_t kind;
    std::string name, location;
    bool local;
    std::string origin, text;
  };
  using namespace std::string_literals;
  const Case cases[] = {
      {"0\t", false, 0, "", "", true, "External", ""},                 // All, no text
      {"3\tfoo", false, 3, "", "", true, "External", "foo"},          // Email with "foo"
      {"7\tfoo", false, 7, "", "", true, "External", "foo"},          // no such kind: an empty name
      {"x\tfoo", false, -1, "", "", true, "External", "foo"},         // no integer: Clear
      {"foo", false, -1, "", "", true, "External", ""},               // no TAB: Clear
      {"\tfoo", false, -1, "", "", true, "External", "foo"},          // an empty field 0
      {"-2\tInbox\ta b", true, -2, "Inbox", "", true, "Unknown", "a b"},
      {"-3\tMail\tsrv1\tfalse\tx", true, -3, "Mail", "srv1", false, "Unknown", "x"},
      {"-3\tMail\tsrv1\ttrue\tx", true, -3, "Mail", "srv1", true, "Unknown", "x"},
      {"-3\tMail\tsrv1\tTRUE\tx", true, -3, "Mail", "srv1", false, "Unknown", "x"},  // exactly "true"
      {"-4\tToolbar\tMail\t\ttrue\tq", true, -4, "Mail", "", true, "Toolbar", "q"},
      {"-2\tMail", true, -2, "", "", true, "Unknown", "Mail"},        // the last field is the text
      {"4\tbar\0junk"s, false, 4, "", "", true, "External", "bar"},  // up to the NUL
      {"1\t2\tlast", false, 1, "", "", true, "External", "last"},    // extra fields of a kind ignored
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.data);
    const TExternalSearchRequest request = ParseCopyDataSearchRequest(c.data);
    EXPECT_EQ(request.named, c.named);
    EXPECT_EQ(request.kind, c.kind);
    EXPECT_EQ(request.searchText, c.text);
    EXPECT_EQ(request.origin, c.origin);
    if (c.named) {
      EXPECT_EQ(request.locator.name, c.name);
      EXPECT_EQ(request.locator.location, c.location);
      EXPECT_EQ(request.locator.local, c.local);
    }
  }
  EXPECT_EQ(SearchNameOfKind(4), "Files");
  EXPECT_EQ(SearchNameOfKind(3), "Email");
  EXPECT_EQ(SearchNameOfKind(0), "All");
  EXPECT_EQ(SearchNameOfKind(7), "");
}

TEST(ExternalSearchTest, SwitchTests) {
  EXPECT_TRUE(IsDeskbandSwitch("-deskband"));
  EXPECT_TRUE(IsDeskbandSwitch("-deskbandhelp"));
  EXPECT_TRUE(IsDeskbandSwitch("-deskbandsearch"));
  EXPECT_FALSE(IsDeskbandSwitch("-DESKBANDHELP"));
  EXPECT_TRUE(IsDeskbandHelpSwitch("-deskbandhelp"));
  EXPECT_FALSE(IsDeskbandHelpSwitch("-DESKBANDHELP"));
  EXPECT_FALSE(IsDeskbandHelpSwitch("-deskbandsearch"));
  EXPECT_TRUE(IsDeskbandSearchSwitch("-deskbandsearch"));
  EXPECT_FALSE(IsDeskbandSearchSwitch("-deskbandsearchx"));
}

TEST(ExternalSearchTest, WindowTitle) {
  EXPECT_EQ(WindowCaptionText("Ondo", "", "foo"), "Ondo");
  EXPECT_EQ(WindowCaptionText("Ondo", "Email", ""), "Ondo - Email");
  EXPECT_EQ(WindowCaptionText("Ondo", "Email", "report"), "Ondo - Email - report");
  EXPECT_EQ(WindowCaptionText("Ondo", "All", "inv"), "Ondo - All - inv");
}

TEST(SearchBoxDecisionTest, KeyUpsRunSearchesWhenTheTextChanged) {
  // Typing "abc" one key at a time, then releasing Shift: three searches.
  std::string last;
  int searches = 0;
  for (const char* text : {"a", "ab", "abc", "abc"}) {
    const TKeyUpSearch decision = DecideKeyUpSearch(text, last, 0);
    if (decision == TKeyUpSearch::Stop) continue;
    if (decision == TKeyUpSearch::Run) ++searches;
    last = text;
  }
  EXPECT_EQ(searches, 3);
  EXPECT_EQ(DecideKeyUpSearch(";x", "", 0), TKeyUpSearch::Stop);
  EXPECT_EQ(DecideKeyUpSearch(";", "", 0), TKeyUpSearch::Stop);
  EXPECT_EQ(DecideKeyUpSearch("x;", "", 0), TKeyUpSearch::Run);
  EXPECT_EQ(DecideKeyUpSearch("web", "", kWebSearchTabId), TKeyUpSearch::Stop);
  EXPECT_EQ(DecideKeyUpSearch("", "a", 0), TKeyUpSearch::Run);  // emptied by Backspace

  EXPECT_EQ(DecideKeyPress(13, 0), TBoxKeyPress::Go);
  EXPECT_EQ(DecideKeyPress(13, kWebSearchTabId), TBoxKeyPress::Go);
  EXPECT_EQ(DecideKeyPress(27, 0), TBoxKeyPress::Clear);
  EXPECT_EQ(DecideKeyPress(U'a', kWebSearchTabId), TBoxKeyPress::PingWeb);
  EXPECT_EQ(DecideKeyPress(U'a', 0), TBoxKeyPress::None);

  for (int counted : {48, 57, 65, 90, 109, 187, 189}) EXPECT_TRUE(KeyUpCountsUse(counted)) << counted;
  for (int ignored : {16, 17, 18, 40, 47, 58, 64, 91, 186}) EXPECT_FALSE(KeyUpCountsUse(ignored)) << ignored;
  EXPECT_EQ(VirtualKeyOf(Qt::Key_A, false), 65);
  EXPECT_EQ(VirtualKeyOf(Qt::Key_5, false), 53);
  EXPECT_EQ(VirtualKeyOf(Qt::Key_Minus, false), 189);
  EXPECT_EQ(VirtualKeyOf(Qt::Key_Minus, true), 109);
  EXPECT_EQ(VirtualKeyOf(Qt::Key_Equal, false), 187);
  EXPECT_EQ(VirtualKeyOf(Qt::Key_Down, false), 40);
  EXPECT_EQ(VirtualKeyOf(Qt::Key_Shift, false), 16);
}

TEST(FocusRingTest, StepsWalkTheFivePlacesAndPassOverHiddenOnes) {
  const std::array<bool, kRingPlaces> all{true, true, true, true, true};
  int place = 0;
  std::vector<int> forwards;
  for (int i = 0; i < 5; ++i) forwards.push_back(place = StepRingPosition(place, false, all));
  EXPECT_EQ(forwards, (std::vector<int>{1, 2, 3, 4, 0}));
  place = 0;
  std::vector<int> backwards;
  for (int i = 0; i < 5; ++i) backwards.push_back(place = StepRingPosition(place, true, all));
  EXPECT_EQ(backwards, (std::vector<int>{4, 3, 2, 1, 0}));
  // Without the searches pane: the trees are passed over.
  const std::array<bool, kRingPlaces> noTrees{true, true, true, false, false};
  EXPECT_EQ(StepRingPosition(2, false, noTrees), 0);
  EXPECT_EQ(StepRingPosition(0, true, noTrees), 2);
  // From the saved-searches tree to the box; nothing else usable: stay.
  EXPECT_EQ(StepRingPosition(4, false, all), 0);
  EXPECT_EQ(StepRingPosition(1, false, {false, true, false, false, false}), 1);
}

}  // namespace
}  // namespace ondo

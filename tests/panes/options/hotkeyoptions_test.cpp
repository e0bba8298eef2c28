/*
 * Checks how hot keys are shown in captions and edited in a list, using an in-memory list in place
 * of a real one. The list has two layers, stored keys and pending edits. Lookups, the clash check
 * and the offered keys see both layers together, while StoredOf sees the stored one until
 * CommitPending moves the edits over.
 */
#include "panes/options/hotkeyoptions.h"

#include <gtest/gtest.h>

namespace ondo {
namespace {

TEST(HotKeyCaptions, SuffixNamesTheModifiersInOrder) {
  EXPECT_EQ(HotKeyCaption("Reports", THotKey{kSearchHotKeyModifiers, 'R'}), "Reports (Ctrl+Shift+R)");
  EXPECT_EQ(HotKeyCaption("Reports (Ctrl+Shift+R)", THotKey{kSearchHotKeyModifiers, 'Q'}), "Reports (Ctrl+Shift+Q)")
      << "only the newer suffix";
  EXPECT_EQ(HotKeyCaption("Reports (Ctrl+Shift+R)", std::nullopt), "Reports");
  // A suffix is cut off only when it reads as a hot key, so a year in parentheses survives.
  EXPECT_EQ(HotKeyCaption("Tax (2025)", std::nullopt), "Tax (2025)") << "a caption's own parentheses stay";
  EXPECT_EQ(HotKeySuffix({kLaunchHotKeyModifiers, '7'}), " (Ctrl+Alt+7)");
  // Key 0 stands for no key, whatever the modifiers say.
  EXPECT_EQ(HotKeySuffix({kSearchHotKeyModifiers, 0}), "");
}

// Pending edits win over stored ones until Commit; a key used by another
// entry is refused; the keys offered leave out used ones and the main
// window's Ctrl+Shift keys.
TEST(HotKeyList, PendingEditsAndOfferedKeys) {
  TMemoryHotKeyList list;
  list.SetStored("s:Reports", {kSearchHotKeyModifiers, 'R'});
  EXPECT_EQ(list.FindHotKey("s:Reports"), (THotKey{kSearchHotKeyModifiers, 'R'}));
  auto offered = OfferedSearchKeys(list, "F");
  EXPECT_EQ(offered.front(), "");
  EXPECT_EQ(std::count(offered.begin(), offered.end(), "R"), 0);
  EXPECT_EQ(std::count(offered.begin(), offered.end(), "F"), 0) << "a main-window shortcut";
  // One empty entry plus 36 keys, less R (in use) and F (passed in as taken by the main window),
  // makes 35.
  EXPECT_EQ(offered.size(), 1u + 36u - 2u);

  list.SetSearchHotKey("s:Other", {kSearchHotKeyModifiers, 'R'});
  EXPECT_EQ(list.FindHotKey("s:Other"), std::nullopt) << "R belongs to Reports";
  list.SetSearchHotKey("s:Reports", {kSearchHotKeyModifiers, 0});
  EXPECT_EQ(list.FindHotKey("s:Reports"), std::nullopt) << "the empty entry drops it";
  EXPECT_EQ(list.StoredOf("s:Reports"), (THotKey{kSearchHotKeyModifiers, 'R'})) << "until Apply";
  // The same call was refused above. It passes now because the pending removal hides the stored R
  // of Reports.
  list.SetSearchHotKey("s:Other", {kSearchHotKeyModifiers, 'R'});
  EXPECT_EQ(list.FindHotKey("s:Other"), (THotKey{kSearchHotKeyModifiers, 'R'})) << "freed by the pending removal";
  list.CommitPending();
  EXPECT_EQ(list.StoredOf("s:Reports"), std::nullopt);
  EXPECT_EQ(list.StoredOf("s:Other"), (THotKey{kSearchHotKeyModifiers, 'R'}));
  EXPECT_EQ(OfferedLaunchKeys().size(), 37u);
}

}  // namespace
}  // namespace ondo

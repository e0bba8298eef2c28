// The saved-search hot keys and the launch hot key in the desktop entry.
#include <gtest/gtest.h>

#include <QProcess>
#include <filesystem>
#include <fstream>

#include "core/text/textfiles.h"
#include "search/hotkeys/hotkeys.h"
#include "search/hotkeys/launchhotkey.h"
#include "tests/search/searchtree_fixture.h"

namespace ondo::test {
namespace {

namespace fs = std::filesystem;

// Drives the hot key list against a two-search tree and an ini store, and the launch key functions
// against real desktop entry files. In the list a key is either stored, and so acted on by
// HandleHotKey, or a pending edit. StoreHotKey writes a stored key at once, while SetHotKey queues
// an edit that CommitPending later applies if the key is free by then. Both stages refuse a key
// that another search holds. The ini value and the desktop entry value pack the same modifier
// bits, but at different shifts.
constexpr uint16_t kE = 'E';

class HotKeysTest : public SearchTreeTest {
 protected:
  void SetUp() override {
    SearchTreeTest::SetUp();
    // No desktop entry anywhere: the launch key reads as absent.
    programs_ = platform::JoinPath(TestRoot(), "data/applications");
    email_ = AddSearch(nullptr, "Email");
    files_ = AddSearch(nullptr, "Files");
    // Built from *saved_, so the base SetUp has to run first.
    list_ = std::make_unique<TOndoHotKeyList>(*saved_);
  }
  void TearDown() override {
    // The list was made from *saved_, so it goes before the base fixture is torn down.
    list_.reset();
    SearchTreeTest::TearDown();
  }
  TSearchLocator Email() const { return email_->data->locator; }
  TSearchLocator Files() const { return files_->data->locator; }

  std::string programs_;
  // Plain pointers to tree nodes, not owned here. Once a test deletes a node, Email() or Files()
  // must not be called for it, as they read through the pointer.
  TTreeNode* email_ = nullptr;
  TTreeNode* files_ = nullptr;
  std::unique_ptr<TOndoHotKeyList> list_;
};

TEST_F(HotKeysTest, AStoredKeySelectsItsSearch) {
  // StoreHotKey takes a pointer, and Email() returns a temporary, so a named copy is needed.
  const TSearchLocator email = Email();
  ASSERT_TRUE(list_->StoreHotKey(&email, kSearchHotKey, kCtrlShift, kE));
  EXPECT_EQ(host_.tabButtonRefreshes, 1);
  EXPECT_TRUE(list_->HandleHotKey(kE, kCtrlShift));
  EXPECT_EQ(saved_->GetSingleSelection(), email_);
  EXPECT_EQ(host_.searchBoxFocus, 1);
  // Modifiers must match exactly: the same letter with Ctrl+Alt is not the stored Ctrl+Shift key.
  EXPECT_FALSE(list_->HandleHotKey(kE, kCtrlModifier | kAltModifier));
  EXPECT_FALSE(list_->HandleHotKey(0, kCtrlShift));

  // The search deleted outside the tree: not handled, and the key is gone.
  savedTree_.Delete(email_);
  EXPECT_FALSE(list_->HandleHotKey(kE, kCtrlShift));
  EXPECT_TRUE(list_->Stored().empty());
}

TEST_F(HotKeysTest, ReservedAndTakenKeys) {
  const TSearchLocator email = Email(), files = Files();
  for (int key : {32, 115, int('F'), int('E'), int('V'), int('T'), int('A'), int('H')}) {
    EXPECT_TRUE(list_->IsKeyTaken(&email, kSearchHotKey, kAltModifier, static_cast<uint16_t>(key))) << key;
    THotKeyConflict conflict;
    // The list passed is empty, so the conflict comes from the reserved keys alone and not from
    // any stored key.
    EXPECT_TRUE(FindKeyConflict({}, &email, kSearchHotKey, kAltModifier, static_cast<uint16_t>(key), &conflict));
    EXPECT_EQ(conflict.kind, kReservedHotKey);
  }
  EXPECT_FALSE(list_->IsKeyTaken(&email, kSearchHotKey, kAltModifier, 'B'));
  // The reservation holds for Alt by itself; adding Ctrl frees the same letter.
  EXPECT_FALSE(list_->IsKeyTaken(&email, kSearchHotKey, kCtrlModifier | kAltModifier, 'F'));
  ASSERT_TRUE(list_->StoreHotKey(&email, kSearchHotKey, kCtrlShift, kE));
  EXPECT_FALSE(list_->StoreHotKey(&files, kSearchHotKey, kCtrlShift, kE));
  EXPECT_TRUE(list_->StoreHotKey(&email, kSearchHotKey, kCtrlShift, kE)) << "its own key";
  // Storing a search's own key again adds no second entry.
  EXPECT_EQ(list_->Stored().size(), 1u);
}

TEST_F(HotKeysTest, PendingEditsFollowTheirRules) {
  const TSearchLocator email = Email(), files = Files();
  ASSERT_TRUE(list_->StoreHotKey(&email, kSearchHotKey, kCtrlShift, kE));

  // The key it already has, or none when it has none: no edit.
  EXPECT_FALSE(list_->SetHotKey(&email, kSearchHotKey, kCtrlShift, kE));
  EXPECT_FALSE(list_->SetHotKey(&files, kSearchHotKey, 0, 0));
  EXPECT_TRUE(list_->Pending().empty());

  // Another search's key: this search is given none.
  EXPECT_FALSE(list_->SetHotKey(&files, kSearchHotKey, kCtrlShift, kE));
  // False here does not mean that nothing happened: an edit with key 0 is queued, unlike in the
  // two calls above.
  ASSERT_EQ(list_->Pending().size(), 1u);
  EXPECT_EQ(list_->Pending()[0].key, 0);

  // Once the holder's pending edit gives the key up, it may be taken.
  EXPECT_TRUE(list_->SetHotKey(&email, kSearchHotKey, kCtrlShift, 'M'));
  // Files already has an edit, queued before Email's. This call changes that edit in place, so
  // Files is still committed first.
  EXPECT_TRUE(list_->SetHotKey(&files, kSearchHotKey, kCtrlShift, kE));
  uint8_t modifiers = 0;
  uint16_t key = 0;
  // Files has nothing stored yet, so the E found here comes from its pending edit.
  ASSERT_TRUE(list_->FindHotKey(&files, kSearchHotKey, false, modifiers, key));
  EXPECT_EQ(key, kE);
  // M is only pending for Email, yet it already counts as used.
  EXPECT_TRUE(list_->IsKeyUsed('M', kCtrlShift));
  // Committed in list order: the first edit still meets Email's stored E and
  // is dropped; Email then takes M.
  list_->CommitPending();
  EXPECT_TRUE(list_->Pending().empty());
  // A dropped edit is not kept for a later commit: Pending is empty and Files has no key, so it
  // must be set again.
  EXPECT_FALSE(list_->FindStoredHotKey(&files, kSearchHotKey, modifiers, key));
  ASSERT_TRUE(list_->FindStoredHotKey(&email, kSearchHotKey, modifiers, key));
  EXPECT_EQ(key, 'M');
  // Committed again, the freed key is taken.
  EXPECT_TRUE(list_->SetHotKey(&files, kSearchHotKey, kCtrlShift, kE));
  list_->CommitPending();
  ASSERT_TRUE(list_->FindStoredHotKey(&files, kSearchHotKey, modifiers, key));
  EXPECT_EQ(key, kE);
}

TEST_F(HotKeysTest, LoadingTakesCtrlShiftEntriesOfSearchesInTheTree) {
  // value holds the key in the low 16 bits and the modifiers above them: Shift 1, Alt 2, Ctrl 4.
  // Ctrl+Shift+E is (5 << 16) + 69 = 327749.
  struct Entry {
    const char* locator;
    const char* file;
    int32_t value;
  } entries[] = {
      {"l//Email", nullptr, (1 << 16) | (1 << 18) | 69},  // Ctrl+Shift+E
      {"l//Files", nullptr, (1 << 16) | (1 << 18) | 69},  // the same key: the first wins
      {"l//Files", nullptr, (1 << 16) | (1 << 17) | 70},  // Shift+Alt: not loaded
      {"", nullptr, (1 << 16) | (1 << 18) | 71},          // no locator, no file: skipped
      {"l//Missing", nullptr, (1 << 16) | (1 << 18) | 72},
      {"", "Files.Ondo", (1 << 16) | (1 << 18) | 73},      // the older form
  };
  int n = 0;
  for (const Entry& e : entries) {
    ini_->WriteString("HotKeys", "SSLocator" + std::to_string(n), e.locator);
    if (e.file) ini_->WriteString("HotKeys", "SSFile" + std::to_string(n), e.file);
    ini_->WriteInteger("HotKeys", "SSHotKey" + std::to_string(n), e.value);
    ++n;
  }
  ini_->WriteInteger("HotKeys", "NumHotKeys", n);
  ASSERT_TRUE(list_->LoadFromIni(*ini_));
  // Two of six entries survive. Files loses E to Email, but its last entry, found by file name,
  // still gives it 73, which is 'I'.
  ASSERT_EQ(list_->Stored().size(), 2u);
  EXPECT_EQ(list_->Stored()[0].locator, Email());
  EXPECT_EQ(list_->Stored()[0].key, kE);
  EXPECT_EQ(list_->Stored()[0].modifiers, kCtrlShift);
  EXPECT_EQ(list_->Stored()[1].locator, Files());
  EXPECT_EQ(list_->Stored()[1].key, 'I');

  // Renamed and deleted searches.
  const TSearchLocator renamed("Mail", true, "");
  // A new locator moves the key to the renamed search; a null one, as below, removes the entry.
  list_->SearchChanged(Email(), &renamed, false);
  EXPECT_EQ(list_->Stored()[0].locator, renamed);
  list_->SearchChanged(renamed, nullptr, true);  // "Mail" is in no tree
  ASSERT_EQ(list_->Stored().size(), 1u);

  // A save numbers from 0 and counts what it wrote.
  const TSearchLocator email = Email();
  // Files is now the only entry, so Email's new key goes in after it and is saved under number 1.
  ASSERT_TRUE(list_->StoreHotKey(&email, kSearchHotKey, kCtrlShift, 'Q'));
  ASSERT_TRUE(list_->SaveToIni(*ini_));
  EXPECT_EQ(ini_->ReadInteger("HotKeys", "NumHotKeys", -1), 2);
  EXPECT_EQ(ini_->ReadString("HotKeys", "SSLocator0", ""), "l//Files");
  EXPECT_EQ(ini_->ReadInteger("HotKeys", "SSHotKey0", 0), (5 << 16) | 'I');
  EXPECT_EQ(ini_->ReadString("HotKeys", "SSLocator1", ""), "l//Email");
  EXPECT_EQ(ini_->ReadInteger("HotKeys", "SSHotKey1", 0), (5 << 16) | 'Q');
  EXPECT_EQ(ini_->ReadSection("HotKeys"),
            (std::vector<std::string>{"SSLocator0", "SSHotKey0", "SSLocator1", "SSHotKey1", "NumHotKeys"}))
      << "the older entries' keys are gone";
}

TEST_F(HotKeysTest, TheDesktopEntryKeepsItsOtherLines) {
  const std::string entry = platform::JoinPath(TestRoot(), "ondo.desktop");
  // Trailing spaces, a localized name, a "#" inside a value and a second group are all things a
  // careless rewrite would lose.
  const std::string text =
      "[Desktop Entry]\nType=Application\nName=Ondo  \nName[de]=Ondo\nComment=Search # not a comment\nExec=ondo %f\n"
      "Categories=Utility;\nActions=Other;\n\n# a comment\n[Desktop Action Other]\nName=Other\nExec=ondo -other\n";
  // The unnamed stream closes at the end of the statement, so the text is on disk before the next
  // read.
  std::ofstream(entry, std::ios::binary) << text;
  // Both start at 1, so the 0 checked below must have been written by the call.
  uint16_t key = 1;
  uint8_t modifiers = 1;
  EXPECT_TRUE(ReadShortcutHotKey(entry, key, modifiers)) << "no key: true with key 0";
  EXPECT_EQ(key, 0);
  EXPECT_FALSE(ReadShortcutHotKey(entry + ".missing", key, modifiers));

  ASSERT_TRUE(SetShortcutHotKey(entry, 'O', kCtrlModifier | kAltModifier));
  std::string written;
  ASSERT_TRUE(ReadWholeFile(entry, written));
  std::string expected = text;
  // The new line belongs at the end of the first group, before the blank line; the + 1 steps past
  // the line end of "Actions=Other;". The value is (6 << 8) + 79 = 1615, with 6 for Ctrl+Alt and
  // 79 for 'O'.
  expected.insert(expected.find("\n\n# a comment") + 1, "X-Ondo-HotKey=1615\n");  // 0x64F
  EXPECT_EQ(written, expected);
  ASSERT_TRUE(ReadShortcutHotKey(entry, key, modifiers));
  EXPECT_EQ(key, 'O');
  EXPECT_EQ(modifiers, kCtrlModifier | kAltModifier);

  QProcess validate;
  validate.start("desktop-file-validate", {QString::fromStdString(entry)});
  // This also fails if desktop-file-validate is not installed, since the process then never
  // starts.
  ASSERT_TRUE(validate.waitForFinished(30000));
  EXPECT_EQ(validate.exitCode(), 0) << validate.readAllStandardOutput().toStdString();

  // The extended flag (8) is dropped on read; a second write replaces the line.
  ASSERT_TRUE(SetShortcutHotKey(entry, 'O', kShiftModifier));
  ASSERT_TRUE(ReadWholeFile(entry, written));
  size_t at = written.find("X-Ondo-HotKey=");
  // Puts in 9, the extended flag 8 plus Shift 1, giving (9 << 8) + 79 = 2383. Reading must return
  // Shift alone.
  written.replace(at, written.find('\n', at) - at, "X-Ondo-HotKey=" + std::to_string((9 << 8) | 'O'));
  std::ofstream(entry, std::ios::binary | std::ios::trunc) << written;
  ASSERT_TRUE(ReadShortcutHotKey(entry, key, modifiers));
  EXPECT_EQ(modifiers, kShiftModifier);
  EXPECT_EQ(written.find("X-Ondo-HotKey"), written.rfind("X-Ondo-HotKey")) << "one line";

  // The program's own entry, as the install writes it.
  std::string own;
  ASSERT_TRUE(ReadWholeFile(SourcePath("store/data/ondo.desktop"), own));
  // 14 is the length of the placeholder. If the placeholder were gone from the file, find would
  // give npos and replace would throw.
  own.replace(own.find("@ONDO_PROGRAM@"), 14, "/usr/lib/ondo/ondo");
  std::ofstream(entry, std::ios::binary | std::ios::trunc) << own;
  ASSERT_TRUE(SetShortcutHotKey(entry, 'O', kCtrlModifier | kAltModifier));
  ASSERT_TRUE(ReadWholeFile(entry, written));
  // With no later group to stay ahead of, the line goes at the very end.
  EXPECT_EQ(written, own + "X-Ondo-HotKey=1615\n");
  validate.start("desktop-file-validate", {QString::fromStdString(entry)});
  ASSERT_TRUE(validate.waitForFinished(30000));
  EXPECT_EQ(validate.exitCode(), 0) << validate.readAllStandardOutput().toStdString();

  std::ofstream(entry, std::ios::binary | std::ios::trunc) << "not an entry\n";
  // A file without the entry group is a failure, not a "no key" result, and writing to it is
  // refused too.
  EXPECT_FALSE(ReadShortcutHotKey(entry, key, modifiers));
  EXPECT_FALSE(SetShortcutHotKey(entry, 'O', kShiftModifier));
}

}  // namespace
}  // namespace ondo::test

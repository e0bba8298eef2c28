/*
 * Tests lists of words that each carry a 32-bit value. A word is stored as one record in a bulk
 * block, 4 bytes of value, the text and a NUL, so it takes its length plus 5 bytes and may not
 * span two blocks; a separate index gives the order. The Sorted and Stack flags choose how words
 * are placed and taken out. Saving writes the records and their offsets to a pair of files, and
 * loading accepts the pair as a whole or not at all.
 */
#include "store/lists/dswordlist.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "platform/eventlog.h"
#include "platform/folders.h"
#include "tests/store/store_test_util.h"

namespace fs = std::filesystem;
using ondo::TDSWordList;
using ondo::test::ErrorOf;
using ondo::test::TestPath;

namespace {

std::vector<std::string> Words(const ondo::TDSWordListBase& list) {
  std::vector<std::string> words;
  for (int32_t i = 0; i < list.Count(); ++i) words.push_back(list.GetWord(i));
  return words;
}

using Strings = std::vector<std::string>;

}  // namespace

TEST(DSWordList, SortedAndUnsortedOrder) {
  TDSWordList sorted, plain;
  sorted.Sorted = true;
  for (const char* word : {"b", "a", "c", "", "ab"}) {
    sorted.Add(word);
    plain.Add(word);
  }
  EXPECT_EQ(Words(sorted), (Strings{"", "a", "ab", "b", "c"}));
  EXPECT_EQ(Words(plain), (Strings{"b", "a", "c", "", "ab"}));
  EXPECT_EQ(plain.Add("z"), 5);
  // Add returns the index where the word landed: "aa" goes behind "" and "a", at 2.
  EXPECT_EQ(sorted.Add("aa"), 2);

  // An equal word goes in front of the ones already there.
  sorted.SetValue(3, 1);
  // The "ab" already at 3 was marked with value 1. The new one takes index 3 with value 0 and
  // pushes the marked one to 4.
  EXPECT_EQ(sorted.Add("ab"), 3);
  EXPECT_EQ(sorted.GetValue(3), 0u);
  EXPECT_EQ(sorted.GetValue(4), 1u);
}

TEST(DSWordList, FindGivesTheFirstEntryNotSmaller) {
  TDSWordList list;
  list.Sorted = true;
  for (const char* word : {"a", "b", "b", "c"}) list.Add(word);
  struct Case {
    const char* word;
    int32_t index;
    bool found;
  };
  // The list is a, b, b, c. "b" gives 1, the first of the two; "bb" is missing and gives 3, where
  // it would be inserted; "d" gives 4, the count. Bytes compare as unsigned, so 0xC3 sorts behind
  // "c".
  const Case cases[] = {{"bb", 3, false}, {"b", 1, true}, {"", 0, false}, {"a", 0, true},
                        {"d", 4, false},  {"c", 3, true}, {"\xC3\xA9", 4, false}};
  for (const Case& c : cases) {
    // -7 is no possible result, so a search that leaves the index unset is noticed.
    int32_t index = -7;
    EXPECT_EQ(list.Find(c.word, index), c.found) << c.word;
    EXPECT_EQ(index, c.index) << c.word;
    int32_t second = -7, third = -7;
    EXPECT_EQ(list.FindEx(c.word, index, second, third), c.found) << c.word;
    EXPECT_EQ(second, 0);
    EXPECT_EQ(third, index);
  }
  TDSWordList empty;
  int32_t index = -7;
  EXPECT_FALSE(empty.Find("x", index));
  EXPECT_EQ(index, 0);
}

TEST(DSWordList, FindAsksTheAbortRoutineWithTheLowBound) {
  TDSWordList list;
  list.Sorted = true;
  // The numbers have four digits throughout, so text order equals number order and "1075" is at
  // 75.
  for (int i = 0; i < 100; ++i) list.Add(std::to_string(1000 + i));
  std::vector<int32_t> lows;
  int32_t index = 0;
  EXPECT_TRUE(list.Find("1075", index, [&](int32_t low) {
    lows.push_back(low);
    return false;
  }));
  EXPECT_EQ(index, 75);
  ASSERT_FALSE(lows.empty());
  EXPECT_EQ(lows.front(), 0);
  // A binary search can raise its low bound but not lower it, so the reported values start at 0
  // and do not fall.
  EXPECT_TRUE(std::is_sorted(lows.begin(), lows.end()));

  int calls = 0;
  // Returning true stops the search. The index is then -1, unlike an ordinary miss, which gives
  // the place for insertion.
  EXPECT_FALSE(list.Find("1075", index, [&](int32_t) { return ++calls == 3; }));
  EXPECT_EQ(index, -1);
  EXPECT_EQ(calls, 3);
  // The routine is gone after the search.
  int32_t second = 0, third = 0;
  EXPECT_TRUE(list.FindEx("1075", index, second, third));
  EXPECT_EQ(calls, 3);
}

TEST(DSWordList, BulkBlocksHoldWholeRecords) {
  TDSWordList list;
  const std::string fits(1048571, 'w');  // 1 MiB - 5: exactly one block
  list.Add(fits);
  EXPECT_EQ(list.BulkBlockCount(), 1);
  list.Add("x");  // no room left: the next block
  EXPECT_EQ(list.BulkBlockCount(), 2);
  EXPECT_EQ(list.GetWord(0), fits);
  // One letter more makes the record 1048577 bytes, one above the block size. The word is refused
  // before the list changes, so the count stays 2.
  EXPECT_EQ(ErrorOf([&] { list.Add(fits + "w"); }),
            "BUG: Size too big or bulk too small: 1048577,1048576,1048576,1,6,2");
  EXPECT_EQ(list.Count(), 2);

  TDSWordList small;
  small.SetBulkBlockSize(16);
  EXPECT_EQ(small.GetBulkBlockSize(), 16);
  // The lengths run from 0 to 11, so the largest record is 16 bytes and fills a block exactly.
  // Twelve letters need 17 and throw below.
  for (int i = 0; i < 40; ++i) small.Add(std::string(static_cast<size_t>(i % 12), static_cast<char>('a' + i % 26)));
  EXPECT_GT(small.BulkBlockCount(), 20);
  for (int i = 0; i < 40; ++i) {
    EXPECT_EQ(small.GetWord(i), std::string(static_cast<size_t>(i % 12), static_cast<char>('a' + i % 26)));
  }
  EXPECT_THROW(small.Add(std::string(12, 'q')), ondo::EBulkSizeException);
}

TEST(DSWordList, ClearKeepsTheBlocksForReuseTruncateFreesThem) {
  TDSWordList list;
  list.SetBulkBlockSize(32);
  list.SetIndexBlockSize(2);
  // A record here takes 10 bytes, so three fit in a 32-byte block and the ten words need four
  // blocks.
  for (int i = 0; i < 10; ++i) list.Add("word" + std::to_string(i));
  const int32_t blocks = list.BulkBlockCount();
  // Remembered to show that the first word after Clear lands at the same address.
  const uint8_t* first = list.GetRecord(0);
  list.Clear();
  EXPECT_EQ(list.Count(), 0);
  EXPECT_EQ(ErrorOf([&] { list.GetWord(0); }), "DSList index out of bounds (0)");
  list.Add("again");
  EXPECT_EQ(list.GetRecord(0), first);  // block 0 reused
  EXPECT_EQ(list.BulkBlockCount(), blocks);
  EXPECT_EQ(Words(list), (Strings{"again"}));
  list.Clear();
  // Clear left the blocks allocated; this frees them. The list must still accept words afterwards
  // and allocate new blocks.
  list.TruncateBulk(0);
  EXPECT_EQ(list.BulkBlockCount(), 0);
  for (int i = 0; i < 10; ++i) list.Add("w" + std::to_string(i));
  EXPECT_EQ(list.Count(), 10);
  EXPECT_EQ(list.GetWord(9), std::string("w9"));
}

TEST(DSWordList, InsertDeleteAndValues) {
  TDSWordList list;
  list.Add("a");
  list.Add("c");
  list.Insert(1, "b");
  list.Insert(3, "d");
  // There are four words now, so 4 would append and 5 is out of bounds.
  EXPECT_EQ(ErrorOf([&] { list.Insert(5, "x"); }), "DSList index out of bounds (5)");
  list.SetValue(2, 0xFFFFFFFFu);
  // Deleting "a" moves "c" from 2 to 1, and its value has to move with it.
  list.Delete(0);
  EXPECT_EQ(Words(list), (Strings{"b", "c", "d"}));
  EXPECT_EQ(list.GetValue(1), 0xFFFFFFFFu);
  EXPECT_EQ(list.GetValue(0), 0u);
  EXPECT_EQ(ErrorOf([&] { list.Delete(3); }), "DSList index out of bounds (3)");
  TDSWordList empty;
  EXPECT_EQ(ErrorOf([&] { empty.Delete(0); }), "DSList index out of bounds (0)");
}

TEST(DSWordList, StackPushPopPeek) {
  TDSWordList stack;
  stack.Stack = true;
  stack.SetBulkBlockSize(20);
  stack.Push("x");
  // "x" takes 6 bytes: 4 for the value, 1 for the letter and 1 for the NUL. The next record must
  // begin right there.
  const uint8_t* afterX = stack.GetRecord(0) + 6;
  stack.Push("y");
  EXPECT_EQ(stack.GetRecord(1), afterX);
  EXPECT_EQ(stack.Pop(), "y");
  EXPECT_EQ(stack.Count(), 1);
  EXPECT_EQ(stack.Peek(), "x");
  stack.Push("z");  // the popped bytes are used again
  EXPECT_EQ(stack.GetRecord(1), afterX);

  // Pops across a block edge go back to the previous block.
  stack.Push("0123456789");  // does not fit behind x and z: block 1
  EXPECT_EQ(stack.BulkBlockCount(), 2);
  EXPECT_EQ(stack.Pop(), "0123456789");
  stack.Push("q");           // fits behind z in block 0 again
  // Once the long word is gone, the end of the stack is back at byte 12 of block 0, and the 6
  // bytes for "q" fit.
  EXPECT_EQ(stack.GetRecord(2), afterX + 6);
  EXPECT_EQ(stack.Pop(), "q");
  EXPECT_EQ(stack.Pop(), "z");
  EXPECT_EQ(stack.Pop(), "x");
  EXPECT_EQ(stack.Count(), 0);
  stack.Push("first");  // restarted at the start of block 0
  EXPECT_EQ(stack.GetRecord(0), afterX - 6);
  stack.Pop();
  // Pop takes the entry at count minus one, so an empty stack reports index -1.
  EXPECT_EQ(ErrorOf([&] { stack.Pop(); }), "DSList index out of bounds (-1)");
}

TEST(DSWordList, StackMisuseTexts) {
  TDSWordList plain, sorted;
  sorted.Stack = true;
  sorted.Sorted = true;
  struct Case {
    TDSWordList* list;
    std::function<void(TDSWordList&)> call;
    const char* text;
  };
  // A list without the Stack flag gets the "Can only" texts. One with both flags set is still
  // refused, because sorting would break the order of pushes.
  const Case cases[] = {
      {&plain, [](TDSWordList& l) { l.Push("a"); }, "Can only Push onto a stack"},
      {&plain, [](TDSWordList& l) { l.Pop(); }, "Can only Pop from a stack"},
      {&plain, [](TDSWordList& l) { l.Peek(); }, "Can only Peek from a stack"},
      {&sorted, [](TDSWordList& l) { l.Push("a"); }, "Can't Push onto a sorted list"},
      {&sorted, [](TDSWordList& l) { l.Pop(); }, "Can't Pop from a sorted list"},
      {&sorted, [](TDSWordList& l) { l.Peek(); }, "Can't Peek from a sorted list"},
  };
  for (const Case& c : cases) EXPECT_EQ(ErrorOf([&] { c.call(*c.list); }), c.text);
}

TEST(DSWordList, SetTextTakesLines) {
  struct Case {
    std::string text;
    Strings words;
  };
  // CR LF, a lone LF and a lone CR each end a line, so CR CR LF holds an empty word between its
  // two endings. A line break at the very end adds no word, and a NUL ends the text, which drops
  // "c" and "d".
  const Case cases[] = {
      {"a\r\nb\nc\rd", {"a", "b", "c", "d"}},
      {"a\n\nb\n", {"a", "", "b"}},
      {"a\r\r\nb", {"a", "", "b"}},
      {"", {}},
      {std::string("a\nb\0c\nd", 7), {"a", "b"}},
  };
  TDSWordList list;
  list.Add("old");
  for (const Case& c : cases) {
    // Replaces the previous content: neither "old" nor the words of the case before may remain.
    list.SetText(c.text);
    EXPECT_EQ(Words(list), c.words) << c.text;
  }
}

TEST(DSWordList, SavedFilesHaveTheirByteLayout) {
  TDSWordList list;
  list.Add("ab");
  list.SetValue(0, 7);
  list.Add("c");
  const std::string words = TestPath("list.dat"), offsets = TestPath("list-offs.dat");
  list.SaveToFiles(words, offsets);
  // "ab" has value 7 and takes 7 bytes, so "c" starts at offset 7 and the file is 13 bytes long.
  // Values and offsets are stored as four bytes, lowest first.
  EXPECT_EQ(ondo::test::ReadTestFile(words), std::string("\x07\0\0\0ab\0\0\0\0\0c\0", 13));
  EXPECT_EQ(ondo::test::ReadTestFile(offsets), std::string("\0\0\0\0\x07\0\0\0", 8));
}

TEST(DSWordList, SaveAndLoadKeepWordsValuesAndOrder) {
  TDSWordList list;
  list.Sorted = true;
  for (int i = 0; i < 3000; ++i) {
    // 7919 and 3000 share no factor, so the remainders give each number from 0 to 2999 once, in
    // mixed order. The names are thus distinct and arrive unsorted.
    const int32_t at = list.Add("name " + std::to_string((i * 7919) % 3000) + " \xC3\xA9");
    // Uses the index Add has just returned, as later words may shift this one. The factor puts i
    // in both 16-bit halves, so losing either half would be noticed.
    list.SetValue(at, static_cast<uint32_t>(i) * 0x10001u);
  }
  // The empty word sorts before the others, so inserting it at 0 keeps the list in order for the
  // search after loading.
  list.Insert(0, "");  // an empty word saves too
  const std::string words = TestPath("w.dat"), offsets = TestPath("o.dat");
  list.SaveToFiles(words, offsets);
  TDSWordList loaded;
  loaded.Sorted = true;
  loaded.Add("stale");
  EXPECT_TRUE(loaded.LoadFromFiles(words, offsets));
  ASSERT_EQ(Words(loaded), Words(list));
  for (int32_t i = 0; i < list.Count(); ++i) EXPECT_EQ(loaded.GetValue(i), list.GetValue(i));
  int32_t index = 0;
  EXPECT_TRUE(loaded.Find("name 42 \xC3\xA9", index));
  EXPECT_EQ(std::string(loaded.GetWord(index)), "name 42 \xC3\xA9");

  TDSWordList empty;
  empty.SaveToFiles(words, offsets);
  EXPECT_EQ(fs::file_size(words), 0u);
  // An empty pair of files is a valid empty list: loading succeeds and removes the earlier words.
  EXPECT_TRUE(loaded.LoadFromFiles(words, offsets));
  EXPECT_EQ(loaded.Count(), 0);
}

TEST(DSWordList, DamagedOrMissingPairLoadsAsMissing) {
  const std::string good = std::string("\x07\0\0\0ab\0\0\0\0\0c\0", 13);
  const std::string goodOffsets = std::string("\0\0\0\0\x07\0\0\0", 8);
  struct Case {
    const char* what;
    std::string words, offsets;
    bool wordsThere, offsetsThere, logged;
  };
  // Both files have to agree. Cutting the offsets to 4 bytes leaves a well-formed single entry,
  // but the words file then holds more than that entry explains. Offset 9 leaves 4 bytes, too few
  // for a value and a NUL. Both files missing is the one case that is not logged as damage.
  const Case cases[] = {
      {"words file cut in a record", good.substr(0, 10), goodOffsets, true, true, true},
      {"words file cut before a record", good.substr(0, 7), goodOffsets, true, true, true},
      {"last NUL missing", good.substr(0, 12), goodOffsets, true, true, true},
      {"offsets file cut in an entry", good, goodOffsets.substr(0, 6), true, true, true},
      {"offsets file cut at an entry", good, goodOffsets.substr(0, 4), true, true, true},
      {"offset beyond the words", good, std::string("\0\0\0\0\x09\0\0\0", 8), true, true, true},
      {"huge offset", good, std::string("\0\0\0\0\xFF\xFF\xFF\xFF", 8), true, true, true},
      {"offsets file missing", good, "", true, false, true},
      {"words file missing", "", goodOffsets, false, true, true},
      {"both missing", "", "", false, false, false},
  };
  for (const Case& c : cases) {
    const std::string words = TestPath("dw.dat"), offsets = TestPath("do.dat");
    fs::remove(words);
    fs::remove(offsets);
    // Removed before each case, so a message found below comes from this load.
    fs::remove(ondo::platform::EventLogPath());
    if (c.wordsThere) ondo::test::WriteTestFile(words, c.words);
    if (c.offsetsThere) ondo::test::WriteTestFile(offsets, c.offsets);
    TDSWordList list;
    list.Add("stale");
    EXPECT_FALSE(list.LoadFromFiles(words, offsets)) << c.what;
    // After a failed load the list is empty; the earlier word is not kept.
    EXPECT_EQ(list.Count(), 0) << c.what;
    const std::string log = ondo::test::ReadTestFile(ondo::platform::EventLogPath());
    EXPECT_EQ(log.find("Word list files damaged") != std::string::npos, c.logged) << c.what << ": " << log;
  }
}

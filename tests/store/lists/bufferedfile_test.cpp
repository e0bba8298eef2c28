/*
 * Exercises buffered reading and writing on real files and compares the results with the bytes on
 * disk or with a computed pattern. Many numbers hang on the 16384-byte buffer: smaller writes stay
 * in memory until a flush, while transfers of that size or more bypass it. Failures are provoked
 * with /dev/full and a negative position, after which the file counts as closed. The last test
 * covers the row reader, which takes lines from such a file by position.
 */
#include "store/lists/bufferedfile.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "platform/folders.h"
#include "store/tabs/buffereddata.h"
#include "tests/store/store_test_util.h"

namespace fs = std::filesystem;
using ondo::TBufferedFile;
using ondo::test::ErrorOf;
using ondo::test::TestPath;

namespace {

// A text whose every byte tells its offset apart from its neighbours.
std::string Pattern(size_t size) {
  // i * 131 alone would repeat after 256 bytes; the i / 251 term breaks that. Byte 0 is 0 and byte
  // 256 is 1, so data read from a wrong buffer offset shows up as a mismatch.
  std::string bytes(size, '\0');
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 131 + i / 251) & 0xFF);
  return bytes;
}

}  // namespace

TEST(BufferedFile, ReadsAcrossBufferEdgesAndSeeks) {
  const std::string bytes = Pattern(200000);
  const std::string path = ondo::test::WriteTestFile("data.bin", bytes);
  TBufferedFile file(path, 0);
  EXPECT_EQ(file.GetSize(), 200000);
  struct Step {
    int64_t seek;  // -1: go on from where the last read ended
    int64_t n;
  };
  // The first two steps end exactly at 16384, the buffer size, so the one-byte read after them has
  // to refill the buffer.
  const Step steps[] = {
      {0, 10},         {-1, 16374},  {-1, 1},       {-1, 5000},   // up to and over the first buffer end
      {16380, 8},      {4000, 100},                               // back into and before the buffer
      {20000, 40000},  {-1, 16384},  {-1, 16385},               // larger than the buffer: straight reads
      {70000, 3},      {90000, 12},  {86000, 9000},              // forward past the buffer, then back
      {199990, 100},   {200000, 5},  {250000, 5},               // the end and beyond
  };
  int64_t position = 0;
  for (const Step& step : steps) {
    if (step.seek >= 0) {
      file.Seek(step.seek);
      position = step.seek;
    }
    std::vector<char> out(static_cast<size_t>(step.n));
    // What is left of the file limits the read: at 199990 a request for 100 gives 10, and at
    // 250000 the remainder is negative and becomes 0.
    const int64_t expected = std::clamp<int64_t>(200000 - position, 0, step.n);
    ASSERT_EQ(file.Read(out.data(), step.n), expected) << step.seek << " " << step.n;
    // substr throws when its start lies beyond the string, so position 250000 is cut to 200000,
    // where an empty result is allowed.
    EXPECT_EQ(std::string(out.data(), static_cast<size_t>(expected)),
              bytes.substr(static_cast<size_t>(std::min<int64_t>(position, 200000)), static_cast<size_t>(expected)))
        << step.seek << " " << step.n;
    // A seek beyond the end is kept as it is: the position stays 250000 after a read of nothing.
    position += expected;
    EXPECT_EQ(file.GetPosition(), position);
  }
  char byte = 0;
  EXPECT_EQ(file.Read(&byte, 0), 0);
}

TEST(BufferedFile, SeekingBackInsideTheBufferRereadsNothing) {
  const std::string path = ondo::test::WriteTestFile("reread.bin", std::string(40000, 'a'));
  TBufferedFile file(path, 0);
  char out[100];
  file.Seek(30000);  // the buffer is filled from 28672, the 4096-byte boundary below
  ASSERT_EQ(file.Read(out, 100), 100);
  // Change the file behind the buffer's back: a re-read would see it.
  {
    // Opening with in and out does not truncate, so the same file is overwritten in place. The
    // block closes the stream, which puts the new bytes in the file before the next read.
    std::fstream other(path, std::ios::in | std::ios::out | std::ios::binary);
    other.seekp(0);
    other << std::string(40000, 'b');
  }
  // 28700 lies behind the last read but above the buffer start at 28672, so the old bytes must
  // come back.
  file.Seek(28700);
  ASSERT_EQ(file.Read(out, 100), 100);
  EXPECT_EQ(std::string(out, 100), std::string(100, 'a'));
  file.Seek(28000);  // before the buffer start: read again from the file
  ASSERT_EQ(file.Read(out, 100), 100);
  EXPECT_EQ(std::string(out, 100), std::string(100, 'b'));
}

TEST(BufferedFile, PositionsAboveFourGiB) {
  const std::string path = ondo::test::WriteTestFile("sparse.bin", "");
  // 5 GiB plus 12345. Cut to 32 bits this would be 1073754169, so a narrowed offset would give a
  // much smaller file.
  const int64_t far = (int64_t{5} << 30) + 12345;
  {
    // Nothing flushes explicitly here; closing at the end of the block must write out the 6 marker
    // bytes and the 4 bytes of the integer.
    TBufferedFile file(path, 1);
    file.Seek(far);
    file.Write("marker", 6);
    file.WriteInt32(-2);
  }
  EXPECT_EQ(static_cast<int64_t>(fs::file_size(path)), far + 10);
  TBufferedFile file(path, 0);
  EXPECT_EQ(file.GetSize(), far + 10);
  char out[10];
  // The ten bytes are two zeros from the hole, the marker and the first two bytes of -2, which is
  // stored as FE FF FF FF. The next read finds just the remaining two.
  file.Seek(far - 2);
  ASSERT_EQ(file.Read(out, 10), 10);
  EXPECT_EQ(std::string(out, 10), std::string("\0\0marker\xFE\xFF", 10));
  ASSERT_EQ(file.Read(out, 10), 2);
  EXPECT_EQ(file.GetPosition(), far + 10);
  ondo::TBufferedDataFile data(path);
  data.SetPosition(far);  // a row source's positions do not wrap at 4 GiB either
  EXPECT_EQ(data.GetPosition(), far);
  EXPECT_EQ(data.Size(), far + 10);
  EXPECT_FALSE(data.AtEnd());
}

TEST(BufferedFile, WritesOfTheBufferSizeGoStraightToTheFile) {
  const std::string path = TestPath("write.bin");
  TBufferedFile file(path, -1);
  // One byte short of the buffer size, so nothing may reach the disk yet.
  file.Write(Pattern(16383).data(), 16383);
  EXPECT_EQ(fs::file_size(path), 0u);  // buffered
  file.Write("x", 1);                  // the buffer is full: flushed first
  EXPECT_EQ(fs::file_size(path), 16383u);
  file.Flush();
  // After the flush the file holds 16384 bytes. A block of the full buffer size must then appear
  // on disk without another flush.
  const std::string big = Pattern(16384);
  file.Write(big.data(), 16384);
  EXPECT_EQ(fs::file_size(path), 16384u + 16384u);
  file.WriteInt32(0x01020304);
  EXPECT_EQ(file.GetSize(), 16384 * 2 + 4);  // flushes first
  EXPECT_EQ(ondo::test::ReadTestFile(path), Pattern(16383) + "x" + big + "\x04\x03\x02\x01");
}

TEST(BufferedFile, ModesAndDirections) {
  const std::string path = ondo::test::WriteTestFile("modes.txt", "0123456789");
  // Mode 0 reads, 1 writes into the existing content, 2 does both and -1 starts an empty file; 3
  // is refused before the file is used.
  EXPECT_EQ(ErrorOf([&] { TBufferedFile(path, 3); }), "File mode not supported");
  const std::string turn = "Cannot change access mode for buffered file (not read/write)";
  {
    TBufferedFile reader(path, 0);
    EXPECT_EQ(ErrorOf([&] { reader.Write("a", 1); }), turn);
    TBufferedFile writer(path, 1);  // opens without truncating
    char c;
    // A refused direction does not close the file: the same writer still seeks and appends below.
    EXPECT_EQ(ErrorOf([&] { writer.Read(&c, 1); }), turn);
    writer.Seek(10);
    writer.Write("ab", 2);
  }
  EXPECT_EQ(ondo::test::ReadTestFile(path), "0123456789ab");
  {
    TBufferedFile both(path, 2);
    char out[4];
    ASSERT_EQ(both.Read(out, 4), 4);
    // The first read took bytes 0 to 3, so WX replaces "45" and the next read goes on at 6.
    // Switching between reading and writing must keep one common position.
    both.Write("WX", 2);  // at position 4
    ASSERT_EQ(both.Read(out, 4), 4);
    EXPECT_EQ(std::string(out, 4), "6789");
    EXPECT_EQ(both.GetSize(), 12);
  }
  EXPECT_EQ(ondo::test::ReadTestFile(path), "0123WX6789ab");
  { TBufferedFile fresh(path, 0xFFFF); }  // -1 as a 16-bit value: created anew
  EXPECT_EQ(fs::file_size(path), 0u);
}

TEST(BufferedFile, OpenFailuresNameTheErrorAndFile) {
  const std::string missing = TestPath("missing.txt");
  struct Case {
    std::string path;
    int mode;
    int code;
  };
  // A missing file and a missing folder give the same code 2; a folder opened as a file gives 5.
  const Case cases[] = {
      {missing, 0, 2},
      {TestPath("no/folder.txt"), 1, 2},
      {ondo::test::TestRoot(), 0, 5},  // a folder
  };
  for (const Case& c : cases) {
    try {
      TBufferedFile file(c.path, c.mode);
      // Records the failure without leaving the loop, so the remaining cases still run.
      ADD_FAILURE() << "opened " << c.path;
    } catch (const ondo::EBufferedFileError& e) {
      EXPECT_EQ(std::string(e.what()), "Could not open buffered file (" + std::to_string(c.code) + "): " + c.path);
      EXPECT_EQ(e.ErrorCode(), c.code);
    }
  }
  // Opening for reading must not create the file.
  EXPECT_FALSE(fs::exists(missing));
}

TEST(BufferedFile, ReadLineEndings) {
  const std::string lines[] = {"one\r\ntwo\r\nthree", "one\ntwo\nthree\n", "one\r\ntwo\nthree\r\n"};
  for (const std::string& text : lines) {
    TBufferedFile file(ondo::test::WriteTestFile("lines.txt", text), 0);
    EXPECT_EQ(file.ReadLine(), "one") << text;
    EXPECT_EQ(file.ReadLine(), "two") << text;
    EXPECT_EQ(file.ReadLine(), "three") << text;
    // At the end ReadLine gives an empty string, the same as for an empty line; the position is
    // what tells the two apart.
    EXPECT_EQ(file.ReadLine(), "") << text;
    EXPECT_EQ(file.GetPosition(), static_cast<int64_t>(text.size()));
  }
  // A CR ends the line and takes the following byte with it, whatever it is. That suits CR LF, but
  // here the "c" is lost and the second line is "d".
  TBufferedFile lone(ondo::test::WriteTestFile("cr.txt", "ab\rcd\n\nef"), 0);
  EXPECT_EQ(lone.ReadLine(), "ab");
  EXPECT_EQ(lone.ReadLine(), "d");  // the byte after a CR is dropped
  EXPECT_EQ(lone.ReadLine(), "");
  EXPECT_EQ(lone.ReadLine(), "ef");
  const std::string longLine = Pattern(40000);
  std::string clean;
  // The pattern contains CR and LF bytes. Turning them into spaces leaves one line of 40000 bytes,
  // longer than two buffers, which ReadLine has to piece together.
  for (char c : longLine) clean += (c == '\r' || c == '\n') ? ' ' : c;
  TBufferedFile big(ondo::test::WriteTestFile("long.txt", clean + "\nend"), 0);
  EXPECT_EQ(big.ReadLine(), clean);
  EXPECT_EQ(big.ReadLine(), "end");
}

TEST(BufferedFile, FailedWritesCloseTheFile) {
  // /dev/full accepts opening and fails every write with "disk full".
  {
    TBufferedFile file("/dev/full", 1);
    // Ten bytes fit in the buffer, so this call succeeds and the full disk is noticed at the
    // flush.
    file.Write("0123456789", 10);
    try {
      file.Flush();
      FAIL() << "flushed";
    } catch (const ondo::EWriteError& e) {
      EXPECT_EQ(std::string(e.what()), "Could not flush buffered file: /dev/full(len=10,count=0,gle=112)");
      EXPECT_EQ(e.ErrorCode(), 112);
    }
    // Closed: every later call that needs the file fails.
    EXPECT_EQ(ErrorOf([&] { file.GetSize(); }), "Cannot seek in buffered file");
    // 20000 bytes exceed the buffer, so this write has to go to the file, which is closed by now.
    EXPECT_EQ(ErrorOf([&] { file.Write(Pattern(20000).data(), 20000); }), "Cannot seek in buffered file");
  }
  TBufferedFile file("/dev/full", 1);
  try {
    // A full buffer's worth bypasses the buffer, so the error comes from the write itself and
    // carries the other text.
    file.Write(Pattern(16384).data(), 16384);
    FAIL() << "written";
  } catch (const ondo::EWriteError& e) {
    EXPECT_EQ(std::string(e.what()), "Could not write to buffered file: /dev/full");
    EXPECT_EQ(e.ErrorCode(), 112);
  }
  ondo::TBufferedFileInformation information;
  // The failed write closed the file, so these two report failure by their results instead of
  // throwing.
  EXPECT_FALSE(file.GetFileInformation(information));
  EXPECT_EQ(file.GetModifiedTime(), 0);
}

TEST(BufferedFile, FailedReadHandsADumpToTheErrorRoutine) {
  std::string dump;
  std::string error;
  // The handler sees the dump and the exception, but does not swallow the error: Read still throws
  // to its caller. It refers to local strings and is therefore removed before the test ends.
  ondo::SetBufferedFileErrorHandler([&](const std::string& text, const std::exception& e) {
    dump = text;
    error = e.what();
  });
  const std::string path = ondo::test::WriteTestFile("dump.bin", Pattern(100));
  TBufferedFile file(path, 0);
  char out[8];
  ASSERT_EQ(file.Read(out, 8), 8);
  // Seek just notes the position; the failure comes with the read that has to move the file there.
  file.Seek(-10);  // a position the file cannot be set to
  EXPECT_EQ(ErrorOf([&] { file.Read(out, 5); }), "Cannot seek in buffered file");
  ondo::SetBufferedFileErrorHandler(nullptr);
  EXPECT_EQ(error, "Cannot seek in buffered file");
  // The first read fetched the whole 100-byte file, hence FFilePos=100. Position -10 is rounded
  // down to the 4096-byte boundary below it, which gives -4096 as start and, with nothing loaded,
  // as end.
  EXPECT_EQ(dump,
            "FName=dump.bin,FCurBufIdx=0,iFilePos=100,iDataSize=5,iIndex=-10,iStartIndex=-4096,"
            "iEndIndex=-4096,dataSize=5,Index=-10,StartIndex=-4096,EndIndex=-4096,FFilePos=100,Result=0");
  // Position 0 would be valid again, but the failed read has closed the file.
  file.Seek(0);
  EXPECT_EQ(ErrorOf([&] { file.Read(out, 5); }), "Cannot seek in buffered file");  // closed
}

TEST(BufferedFile, ModifiedTimeIsUtcDateTime) {
  const std::string path = ondo::test::WriteTestFile("dated.txt", "x");
  // 2020-01-02 03:04:05 UTC and a half second.
  const struct timespec times[2] = {{1577934245, 500000000}, {1577934245, 500000000}};
  ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
  TBufferedFile file(path, 0);
  // The time is counted in days from 1899-12-30: 43832 for the date, plus 11045.5 seconds as a
  // fraction of a day. GetModifiedTime keeps the half second, while modifiedSeconds below drops
  // it.
  EXPECT_NEAR(file.GetModifiedTime(), 43832.0 + (3 * 3600 + 4 * 60 + 5.5) / 86400.0, 1e-9);
  ondo::TBufferedFileInformation information;
  ASSERT_TRUE(file.GetFileInformation(information));
  EXPECT_EQ(information.size, 1);
  EXPECT_EQ(information.modifiedSeconds, 1577934245);
}

TEST(BufferedDataFile, RowsAndTheEnd) {
  ondo::TBufferedDataFile missing(TestPath("missing.txt"));
  EXPECT_FALSE(missing.HasFile());
  EXPECT_TRUE(missing.AtEnd());
  EXPECT_FALSE(missing.HasRow());
  EXPECT_EQ(missing.GetPosition(), 0);
  // Preset to other values, so the test sees that ReadRow clears both when there is no file.
  int state = 7;
  std::string text = "old";
  missing.ReadRow(state, text);
  EXPECT_EQ(state, 0);
  EXPECT_EQ(text, "");

  const std::string path = ondo::test::WriteTestFile("rows.txt", "a\tb\r\nc\n");
  ondo::TBufferedDataFile data(path);
  std::vector<std::string> rows;
  // The line break at the end of the file does not add an empty third row.
  while (data.HasRow()) {
    data.ReadRow(state, text);
    rows.push_back(text);
  }
  EXPECT_EQ(rows, (std::vector<std::string>{"a\tb", "c"}));
  // The whole file is 7 bytes. Offset 2 below is the "b" behind the tab: a row can start in the
  // middle of a line.
  EXPECT_EQ(data.GetPosition(), 7);
  data.SetPosition(2);
  data.ReadRow(state, text);
  EXPECT_EQ(text, "b");
  // A saved position beyond a file that has since shrunk is at the end.
  ondo::TBufferedDataFile shrunk(path);
  shrunk.SetPosition(5000);
  EXPECT_TRUE(shrunk.AtEnd());
  EXPECT_FALSE(shrunk.HasRow());
}

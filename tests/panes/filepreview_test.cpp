// The file preview's headless parts: MP3 tags, the media page, the text
// excerpt, the viewer's redirected reading and the viewer kit's state.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "core/processstate.h"
#include "core/startmodes.h"
#include "panes/preview/filterpack.h"
#include "panes/preview/id3tags.h"
#include "panes/preview/ioredirect.h"
#include "panes/preview/mediapage.h"
#include "panes/preview/textexcerpt.h"
#include "platform/registry.h"
#include "tests/support/test_env.h"

namespace ondo::test {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;

std::string Write(const std::string& name, const std::string& bytes) {
  const std::string path = (fs::path(TestRoot()) / name).string();
  std::ofstream(path, std::ios::binary) << bytes;
  return path;
}

std::string Read(const std::string& path) { return ReadAll(path); }

std::string SyncSafe(uint32_t size) {
  return {static_cast<char>((size >> 21) & 0x7F), static_cast<char>((size >> 14) & 0x7F),
          static_cast<char>((size >> 7) & 0x7F), static_cast<char>(size & 0x7F)};
}

std::string BigEndian(uint32_t value, int bytes) {
  std::string out;
  for (int i = bytes - 1; i >= 0; --i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
  return out;
}

std::string Frame3(const std::string& id, const std::string& data) {
  return id + BigEndian(static_cast<uint32_t>(data.size()), 4) + std::string(2, '\0') + data;
}

std::string Frame2(const std::string& id, const std::string& data) {
  return id + BigEndian(static_cast<uint32_t>(data.size()), 3) + data;
}

// An ID3v2 tag of the given version around `frames`, then some audio bytes.
std::string V2Tag(int major, const std::string& frames, char flags = 0, const std::string& extended = "") {
  const std::string body = extended + frames + std::string(16, '\0');  // padding
  return "ID3" + std::string{static_cast<char>(major), '\0', flags} + SyncSafe(static_cast<uint32_t>(body.size())) +
         body + std::string(64, '\xFF');
}

std::string V1Tag(const std::string& title, int track, int genre, bool spaceBeforeTrack = false) {
  std::string tag = "TAG";
  const auto field = [&](const std::string& text, std::size_t length) {
    std::string f = text.substr(0, length);
    f.resize(length, '\0');
    tag += f;
  };
  field(title, 30);
  field("Artist One", 30);
  field("Album One", 30);
  field("1999", 4);
  field("a comment", 28);
  tag += spaceBeforeTrack ? ' ' : '\0';
  tag += static_cast<char>(track);
  tag += static_cast<char>(genre);
  return std::string(200, '\xFF') + tag;
}

std::string Latin1Text(const std::string& text) { return std::string(1, '\0') + text; }

TEST(Id3TagsTest, VersionTwoFramesDecodeByTheirEncodingAndWinOverVersionOne) {
  // UTF-16 with a byte-order mark: "Été" little-endian.
  const std::string utf16 = std::string("\x01\xFF\xFE\xC9\x00t\x00\xE9\x00", 9);
  const std::string frames = Frame3("TIT2", utf16) + Frame3("TPE1", std::string("\x03") + "Bj\xC3\xB6rk") +
                             Frame3("TALB", std::string("\x02\x00O\x00K", 5)) + Frame3("TRCK", Latin1Text("3/12")) +
                             Frame3("TYER", Latin1Text(" 2001 ")) + Frame3("TCON", Latin1Text("(17)Rock")) +
                             Frame3("COMM", std::string("\0eng", 4) + "desc" + std::string(1, '\0') + "the comment") +
                             Frame3("WXXX", std::string(1, '\0') + "site" + std::string(1, '\0') + "http://x.test/");
  const std::string path = Write("both.mp3", V2Tag(3, frames) + V1Tag("Old title", 7, 17));
  TID3v2 v2;
  ASSERT_TRUE(v2.Read(path));
  EXPECT_TRUE(v2.exists);
  EXPECT_EQ(v2.title, "\xC3\x89t\xC3\xA9");
  EXPECT_EQ(v2.artist, "Bj\xC3\xB6rk");
  EXPECT_EQ(v2.album, "OK");
  EXPECT_EQ(v2.track, 3);
  EXPECT_EQ(v2.year, "2001");
  EXPECT_EQ(v2.genre, "Rock");
  EXPECT_EQ(v2.comment, "the comment");
  EXPECT_EQ(v2.link, "http://x.test/");
  const auto lines = Mp3SummaryTable(path, false);
  ASSERT_TRUE(lines);
  EXPECT_THAT(*lines, ElementsAre("Title: \xC3\x89t\xC3\xA9", "Artist: Bj\xC3\xB6rk", "Album: OK", "Track: 3",
                                  "Year: 2001", "Genre: Rock"));
}

TEST(Id3TagsTest, ExtendedHeaderVersionTwoTwoLongAndEmptyFrames) {
  // An extended header (flag 0x40: its size, then that many bytes) is skipped.
  const std::string extended = BigEndian(6, 4) + std::string(6, '\0');
  TID3v2 withExtended;
  ASSERT_TRUE(withExtended.Read(Write("ext.mp3", V2Tag(3, Frame3("TIT2", Latin1Text("Inside")), 0x40, extended))));
  EXPECT_EQ(withExtended.title, "Inside");

  // A 400-byte frame gives its first 250 bytes and the next frame is found.
  TID3v2 longFrame;
  ASSERT_TRUE(longFrame.Read(Write("long.mp3", V2Tag(3, Frame3("TIT2", Latin1Text(std::string(399, 'x'))) +
                                                          Frame3("TPE1", Latin1Text("After"))))));
  EXPECT_EQ(longFrame.title, std::string(249, 'x'));
  EXPECT_EQ(longFrame.artist, "After");

  // Version 2.2: three-character ids; a frame of size 0 reads nothing.
  TID3v2 v22;
  ASSERT_TRUE(v22.Read(Write("v22.mp3", V2Tag(2, Frame2("TT2", "") + Frame2("TP1", Latin1Text("Two Two")) +
                                                   Frame2("TRK", Latin1Text("x"))))));
  EXPECT_TRUE(v22.exists);
  EXPECT_EQ(v22.title, "");
  EXPECT_EQ(v22.artist, "Two Two");
  EXPECT_EQ(v22.track, 0);

  // Version 2.4 is not read: the version 1 tag is used.
  const std::string v24 = Write("v24.mp3", V2Tag(4, Frame3("TIT2", Latin1Text("Four"))) + V1Tag("One", 0, 255));
  TID3v2 four;
  ASSERT_TRUE(four.Read(v24));
  EXPECT_FALSE(four.exists);
  const auto lines = Mp3SummaryTable(v24, false);
  ASSERT_TRUE(lines);
  EXPECT_EQ((*lines)[0], "Title: One");
  EXPECT_EQ((*lines)[5], "Genre: ");
}

TEST(Id3TagsTest, VersionOneTracksAndGenres) {
  struct Case {
    const char* name;
    int track;
    int genre;
    bool spaceBeforeTrack;
    int version, expectedTrack;
    const char* expectedGenre;
  };
  const Case cases[] = {
      {"v11", 7, 17, false, 2, 7, "Rock"},
      {"v10", 0, 255, false, 1, 0, ""},
      {"space", 7, 67, true, 1, 0, "Psychadelic"},  // a blank before the track byte is a v1.0 comment
      {"last", 1, 147, false, 2, 1, "Synthpop"},
      {"past", 1, 148, false, 2, 1, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TID3v1 tag;
    ASSERT_TRUE(tag.Read(Write(std::string(c.name) + ".mp3", V1Tag("Title  ", c.track, c.genre, c.spaceBeforeTrack))));
    EXPECT_TRUE(tag.exists);
    EXPECT_EQ(tag.title, "Title");
    EXPECT_EQ(tag.version, c.version);
    EXPECT_EQ(tag.track, c.expectedTrack);
    EXPECT_EQ(tag.genre, c.expectedGenre);
  }
  EXPECT_EQ(Id3GenreName(85), "Bebob");
  EXPECT_EQ(Id3GenreName(92), "Progessive Rock");
  TID3v1 shortFile;
  EXPECT_THROW(shortFile.Read(Write("short.mp3", "abc")), std::runtime_error);
  EXPECT_FALSE(Mp3SummaryTable(Write("none.mp3", std::string(300, 'a')), true));
}

TEST(MediaPageTest, FillsTheAddressAndTheEscapedTagTable) {
  const std::string file = Write("a #song.mp3", V2Tag(3, Frame3("TIT2", Latin1Text("<script>alert(1)</script>"))));
  const std::string templ = Write("media.html", "<video src=\"<!--FileName-->\"></video><!--information-->");
  const std::string target = (fs::path(TestRoot()) / "mediaview.html").string();
  ASSERT_TRUE(WriteMediaPage(file, templ, target));
  const std::string page = Read(target);
  EXPECT_THAT(page, HasSubstr("src=\"file://" + TestRoot() + "/a%20%23song.mp3\""));
  EXPECT_THAT(page, HasSubstr("<table>"));
  EXPECT_THAT(page, HasSubstr("&lt;script&gt;alert(1)&lt;/script&gt;"));
  EXPECT_THAT(page, Not(HasSubstr("<script>")));
  // A missing template leaves the old page.
  EXPECT_FALSE(WriteMediaPage(file, templ + ".missing", target));
  EXPECT_EQ(Read(target), page);
  // Other media files get no table.
  const std::string wav = Write("b.wav", "RIFF");
  ASSERT_TRUE(WriteMediaPage(wav, templ, target));
  EXPECT_THAT(Read(target), HasSubstr("<!--information-->"));
}

TEST(TextExcerptTest, BinaryRunsBecomeOneLineBreakAndShortIslandsGo) {
  struct Case {
    std::string in;
    std::size_t max;
    std::string out;
  };
  const Case cases[] = {
      {"plain text\r\nline", 100, "plain text\r\nline"},
      {std::string("ab\0\0\0cd", 7), 100, "ab\r\n"},             // "cd": an island of 2, dropped
      {std::string("ab\0xyz\0hello", 12), 100, "ab\r\nhello"},  // "xyz" dropped, "hello" kept
      {std::string("ab\x01wxyz", 7), 100, "ab\r\nwxyz"},         // 4 text bytes end the run
      {"a\tb", 100, "a\r\n"},                                    // a tab is no text
      {"caf\xC3\xA9 ok", 100, "caf\xC3\xA9 ok"},                 // whole UTF-8 characters are text
      {"caf\xE9 okay", 100, "caf\r\n okay"},                      // a lone Latin-1 byte is not
      {"abcdefghij", 5, "abc"},                                  // stops with fewer than 3 bytes of room
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(TextSkippingBinary(c.in, c.max), c.out);
  }
  const std::string target = (fs::path(TestRoot()) / "textview.txt").string();
  Write("textview.txt", "old");
  ASSERT_TRUE(CopyTextSkippingBinary(Write("doc.bin", std::string("head\0\0\0tail text", 16)), target, 20000));
  EXPECT_EQ(Read(target), "head\r\ntail text");
  EXPECT_FALSE(CopyTextSkippingBinary(TestRoot() + "/missing", target, 20000));
}

TEST(IORedirectTest, SizesPreloadInversionSeekAndInfo) {
  TIORedirect redirect(true, {});
  const std::string exact = Write("exact.bin", std::string(kRedirectPreloadSize, 'a'));
  ASSERT_EQ(redirect.Open(exact), 0);
  EXPECT_TRUE(redirect.InMemory());
  EXPECT_FALSE(redirect.ReadsFromDisk());
  const std::string over = Write("over.bin", std::string(kRedirectPreloadSize + 1, 'a'));
  ASSERT_EQ(redirect.Open(over), 0);
  EXPECT_FALSE(redirect.InMemory());
  EXPECT_TRUE(redirect.ReadsFromDisk());
  EXPECT_EQ(redirect.Open(TestRoot() + "/missing"), -5);
  {
    const std::string big = (fs::path(TestRoot()) / "big.bin").string();
    std::ofstream(big, std::ios::binary).close();
    fs::resize_file(big, kRedirectRefusedSize - 1);
    EXPECT_EQ(redirect.Open(big), 0);
    fs::resize_file(big, kRedirectRefusedSize);
    EXPECT_EQ(redirect.Open(big), -5);
  }
  for (bool preload : {true, false}) {
    SCOPED_TRACE(preload);
    TIORedirect inverted(preload, {});
    inverted.SetInverted(true);
    ASSERT_EQ(inverted.Open(Write("inv.bin", std::string("\x00\xFF", 2))), 0);
    char bytes[4] = {};
    uint32_t got = 0;
    ASSERT_EQ(inverted.Read(bytes, 4, &got), 0);
    ASSERT_EQ(got, 2u);
    EXPECT_EQ(static_cast<unsigned char>(bytes[0]), 0xFF);
    EXPECT_EQ(static_cast<unsigned char>(bytes[1]), 0x00);
    EXPECT_EQ(inverted.Seek(0, 2), 0);
    EXPECT_EQ(inverted.Seek(0, 3), -1);
    EXPECT_EQ(inverted.Seek(2, 1), -1);
    EXPECT_EQ(inverted.Seek(1, -3), -1);
    EXPECT_EQ(inverted.Seek(7, 0), -1);
    uint32_t at = 9;
    EXPECT_EQ(inverted.Tell(&at), 0);
    EXPECT_EQ(at, 2u);
  }
  std::string text;
  ASSERT_EQ(redirect.Open(exact), 0);
  EXPECT_EQ(redirect.GetInfo(3, &text), 0);
  EXPECT_EQ(text, "exact.bin");
  EXPECT_EQ(redirect.GetInfo(6, &text), 0);
  EXPECT_EQ(text, exact);
  EXPECT_EQ(redirect.GetInfo(4, &text), -10);
  EXPECT_EQ(redirect.GetInfo(9, &text), -7);
  TIORedirect bare(true, {});
  bare.Open("no-folder");
  EXPECT_EQ(bare.GetInfo(3, &text), -7);
  std::string spec;
  int type = 0;
  TIORedirect* second = nullptr;
  EXPECT_EQ(bare.GenSecond("x", &spec, &type, &second), -1);
  EXPECT_EQ(redirect.GenSecond("side.bin", &spec, &type, &second), 0);
  EXPECT_EQ(spec, TestRoot() + "/side.bin");
  EXPECT_EQ(type, 13);
  EXPECT_NE(second, nullptr);
  EXPECT_EQ(redirect.GenSecond("again.bin", &spec, &type, &second), -1);
  redirect.Close();
  EXPECT_EQ(redirect.Open(exact), 0);
  EXPECT_EQ(redirect.GenSecond(std::string(kRedirectMaxSecondaryPath, 'n'), &spec, &type, &second), -1);
}

TEST(IORedirectTest, TheFirstReadIsCutByInputOrTimeAndTheReopenTimerStarts) {
  bool input = false;
  int64_t now = 0;
  int reopens = 0;
  TIORedirect redirect(false, {[&] { return input; }, [&] { return now; }, [&] { ++reopens; }});
  const std::string file = Write("large.bin", std::string(4096, 'z'));
  char buffer[1024];
  uint32_t got = 0;
  for (const char* why : {"input", "time"}) {
    SCOPED_TRACE(why);
    reopens = 0;
    ASSERT_EQ(redirect.Open(file), 0);
    redirect.StartTimeLimit();
    ASSERT_EQ(redirect.Read(buffer, 1000, &got), 0);
    EXPECT_EQ(got, 1000u);
    if (std::string(why) == "input") input = true;
    else now += 1000;
    ASSERT_EQ(redirect.Read(buffer, 1000, &got), 0);
    EXPECT_EQ(got, 0u);  // the document seems to end where reading got
    EXPECT_TRUE(redirect.Cut());
    EXPECT_EQ(redirect.Size(), 1000u);
    EXPECT_EQ(reopens, 1);
    input = false;
    redirect.StopTimeLimit();
  }
  // The reopen reads it whole.
  ASSERT_EQ(redirect.Open(file), 0);
  EXPECT_FALSE(redirect.Cut());
  uint32_t total = 0;
  do {
    redirect.Read(buffer, sizeof buffer, &got);
    total += got;
  } while (got > 0);
  EXPECT_EQ(total, 4096u);
}

TEST(FilterPackTest, StatusTextsPackAndClients) {
  EXPECT_EQ(ViewerDownloadStatusText(-3), "File Viewer download complete");
  EXPECT_EQ(ViewerDownloadStatusText(-2), "Attempting to download Viewer...");
  EXPECT_EQ(ViewerDownloadStatusText(-1), "Viewer installation failed. Restart Ondo.");
  EXPECT_EQ(ViewerDownloadStatusText(kViewerInstallerSize / 2 - 1), "File Viewer download: 49% complete.");
  EXPECT_FALSE(InstallerComplete());

  const std::string viewer = (fs::path(TestRoot()) / "Stellent").string();
  StartValues().portalFeaturesOn = false;
  ForgetFilterPackState();
  EXPECT_TRUE(FilterPackInstalled(viewer));  // no file needed
  StartValues().portalFeaturesOn = true;
  ForgetFilterPackState();
  EXPECT_FALSE(FilterPackInstalled(viewer));
  fs::create_directories(viewer + "/Filters");
  std::ofstream(viewer + "/Filters/filterpack.ini") << "[General]\nFilterPackVersion=800a\n";
  EXPECT_FALSE(FilterPackInstalled(viewer));  // kept for the run
  ForgetFilterPackState();
  EXPECT_TRUE(FilterPackInstalled(viewer));
  StartValues().portalFeaturesOn = false;
  ForgetFilterPackState();

  // A second client keeps the kit at uninstall.
  StartValues().viewerFolder = viewer;
  RegisterViewerClient();
  {
    platform::TRegistry reg;
    reg.SetRootKey(platform::HKEY_LOCAL_MACHINE);
    ASSERT_TRUE(reg.OpenKey(kViewerClientsKey, false));
    EXPECT_TRUE(reg.ValueExists(Identity().baseName));
    reg.WriteBool("OtherProgram", true);
  }
  RemoveViewerIfUnused();
  EXPECT_TRUE(fs::exists(viewer + "/Filters/filterpack.ini"));
  {
    platform::TRegistry reg;
    reg.SetRootKey(platform::HKEY_LOCAL_MACHINE);
    ASSERT_TRUE(reg.OpenKey(kViewerClientsKey, false));
    EXPECT_FALSE(reg.ValueExists(Identity().baseName));
    reg.DeleteValue("OtherProgram");
  }
  RegisterViewerClient();
  RemoveViewerIfUnused();
  EXPECT_FALSE(fs::exists(viewer));
  platform::TRegistry reg;
  reg.SetRootKey(platform::HKEY_LOCAL_MACHINE);
  EXPECT_FALSE(reg.KeyExists(kViewerClientsKey));
}

}  // namespace
}  // namespace ondo::test

// The mbox reader: line-end forms, boundaries on chunk edges, the envelope
// form, the end of the file, long messages and the change stamp.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <filesystem>

#include "sources/mailclients/mboxfile.h"
#include "tests/sources/mailclients/profile_fixture.h"

namespace ondo::test {
namespace {

std::string Path(const std::string& name) { return platform::JoinPath(TestRoot(), name); }

// Every message of the file: its length and text.
std::vector<std::pair<std::int64_t, std::string>> ReadAll(const std::string& path) {
  TMBoxFile file(path);
  std::vector<std::pair<std::int64_t, std::string>> messages;
  while (file.ReadMessage(0)) messages.push_back({file.MessageLength(), file.Text()});
  return messages;
}

TEST(MBoxFileTest, EnvelopeLines) {
  struct Case {
    const char* line;
    bool envelope;
  };
  const Case cases[] = {
      {"From - Mon Dec 28 01:02:03 2026", true},
      {"From MAILER-DAEMON Fri Jul  8 12:08:34 2011", true},
      {"From ann@example.org Sat Jan  3 1:05 1996 +0000", true},
      {"From here on, everything changes", false},
      {"From 10:30 to 2026", false},  // the time is the sender word
      {"From x 10:30", false},
      {"From x 2026", false},
      {"from - Mon Dec 28 01:02:03 2026", false},
      {"From", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsEnvelopeLine(c.line, std::strlen(c.line)), c.envelope) << c.line;
}

TEST(MBoxFileTest, LineEndsBecomeCrLf) {
  const struct {
    std::string in, out;
  } cases[] = {
      {"", ""},
      {"a\nb\n", "a\r\nb\r\n"},
      {"a\r\nb", "a\r\nb"},
      {"a\rb\r", "a\r\nb\r\n"},
      {"\r\r\n\n", "\r\n\r\n\r\n"},
      {"no end", "no end"},
      {std::string("nul\0in\n", 7), std::string("nul\0in\r\n", 8)},
  };
  for (const auto& c : cases) EXPECT_EQ(ToCrLf(c.in), c.out) << c.in;
}

TEST(MBoxFileTest, LineEndsBoundariesAndTheLastMessage) {
  const std::string env = "From - Mon Dec 28 01:02:03 2026";
  struct Case {
    const char* name;
    std::string text;
    std::vector<std::string> bodies;
  };
  const Case cases[] = {
      {"LF", env + "\nA: 1\n\nx\n" + env + "\nA: 2\n\ny\n", {env + "\r\nA: 1\r\n\r\nx\r\n", env + "\r\nA: 2\r\n\r\ny\r\n"}},
      {"CR LF", env + "\r\nA: 1\r\n\r\nx\r\n" + env + "\r\nA: 2\r\n", {env + "\r\nA: 1\r\n\r\nx\r\n", env + "\r\nA: 2\r\n"}},
      {"no final LF", env + "\nA: 1\n\nlast", {env + "\r\nA: 1\r\n\r\nlast"}},
      {"body From line stays", env + "\nA: 1\n\nFrom here on\n" + env + "\n",
       {env + "\r\nA: 1\r\n\r\nFrom here on\r\n", env + "\r\n"}},
      {"NUL bytes", env + "\nA: 1\n\na" + std::string(1, '\0') + "b\n", {env + "\r\nA: 1\r\n\r\na" + std::string(1, '\0') + "b\r\n"}},
      {"empty file", "", {}},
  };
  for (const Case& c : cases) {
    WriteFile(Path("m"), c.text);
    std::vector<std::string> bodies;
    for (const auto& [length, text] : ReadAll(Path("m"))) bodies.push_back(text);
    EXPECT_EQ(bodies, c.bodies) << c.name;
  }
  // CR only: one message whose lines become CR LF (a CR-only file has no LF boundaries).
  WriteFile(Path("m"), env + "\rA: 1\r\rx\r");
  ASSERT_EQ(ReadAll(Path("m")).size(), 1u);
  EXPECT_EQ(ReadAll(Path("m"))[0].second, env + "\r\nA: 1\r\n\r\nx\r\n");
}

TEST(MBoxFileTest, BoundaryOnEveryChunkEdgeAndPositions) {
  const std::string env = "From - Mon Dec 28 01:02:03 2026\n";
  for (const std::size_t chunk : {std::size_t{4096}, std::size_t{1} << 18}) {
    for (int shift = -7; shift <= 7; ++shift) {
      const std::size_t first = chunk + static_cast<std::size_t>(shift);
      std::string one = env + "A: 1\n\n";
      one += std::string(first - one.size() - 1, 'x') + "\n";
      ASSERT_EQ(one.size(), first);
      WriteFile(Path("m"), one + env + "A: 2\n");
      TMBoxFile file(Path("m"));
      ASSERT_TRUE(file.ReadMessage(0));
      EXPECT_EQ(file.MessageLength(), static_cast<std::int64_t>(first)) << shift;
      EXPECT_EQ(file.GetPosition(), static_cast<std::int64_t>(first));
      ASSERT_TRUE(file.ReadMessage(0));
      EXPECT_FALSE(file.ReadMessage(0));
      EXPECT_FALSE(file.Failed());
    }
  }
}

TEST(MBoxFileTest, FailedBoundaryAndNoLeadingFromAreNotTheEnd) {
  WriteFile(Path("m"), "Subject: no envelope\n\nbody\n");
  TMBoxFile file(Path("m"));
  EXPECT_FALSE(file.ReadMessage(0));
  EXPECT_TRUE(file.Failed());
  TMBoxFile given(Path("m"));
  EXPECT_FALSE(given.ReadMessage(5));
}

TEST(MBoxFileTest, AHugeMessageKeepsItsHeadAndFindsItsEnd) {
  const std::string env = "From - Mon Dec 28 01:02:03 2026\n";
  const std::string path = Path("big");
  {
    std::ofstream out(path, std::ios::binary);
    out << env << "A: 1\n\n";
    const std::string line(1023, 'y');
    for (std::int64_t i = 0; i < (TMBoxFile::kMaxKeptBytes >> 10) + 100; ++i) out << line << '\n';
    out << env << "A: 2\n\nsmall\n";
  }
  TMBoxFile file(path);
  ASSERT_TRUE(file.ReadMessage(0));
  EXPECT_TRUE(file.Truncated());
  EXPECT_GE(file.Text().size(), static_cast<std::size_t>(TMBoxFile::kMaxKeptBytes));
  EXPECT_LE(file.Text().size(), static_cast<std::size_t>(TMBoxFile::kMaxKeptBytes) * 2);
  const std::int64_t second = file.GetPosition();
  ASSERT_TRUE(file.ReadMessage(0));
  EXPECT_FALSE(file.Truncated());
  EXPECT_EQ(file.Text(), env.substr(0, env.size() - 1) + "\r\nA: 2\r\n\r\nsmall\r\n");
  EXPECT_EQ(second + file.MessageLength(), static_cast<std::int64_t>(std::filesystem::file_size(path)));
}

TEST(MBoxFileTest, StampSeesAppendsAndARenameOverTheFile) {
  const std::string env = "From - Mon Dec 28 01:02:03 2026\n";
  WriteFile(Path("m"), env + "\n");
  TMBoxFile file(Path("m"));
  EXPECT_FALSE(file.HasChanged());
  TFolderStamp parsed;
  ASSERT_TRUE(TFolderStamp::Parse(file.OpenStamp().Text(), parsed));
  EXPECT_EQ(parsed, file.OpenStamp());
  EXPECT_FALSE(TFolderStamp::Parse("1:2:3", parsed));
  // Same size and time, another file: a compaction's rename.
  WriteFile(Path("m2"), env + "\n");
  std::filesystem::last_write_time(Path("m2"), std::filesystem::last_write_time(Path("m")));
  std::filesystem::rename(Path("m2"), Path("m"));
  EXPECT_TRUE(file.HasChanged());
  TMBoxFile again(Path("m"));
  AppendFile(Path("m"), "more\n");
  EXPECT_TRUE(again.HasChanged());
  // A FIFO is refused without blocking.
  ASSERT_EQ(::mkfifo(Path("fifo").c_str(), 0600), 0);
  EXPECT_THROW(TMBoxFile fifo(Path("fifo")), EBufferedFileError);
}

}  // namespace
}  // namespace ondo::test

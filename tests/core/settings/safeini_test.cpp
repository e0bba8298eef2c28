#include "core/settings/safeini.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <chrono>
#include <csignal>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "core/logs/assertion.h"
#include "platform/eventlog.h"
#include "platform/folders.h"
#include "tests/support/test_env.h"

namespace ondo {
namespace {

using platform::JoinPath;

std::string IniPath() { return JoinPath(test::TestRoot(), "state.ini"); }

void WriteText(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

std::string ReadText(const std::string& path) {
  return ondo::test::ReadAll(path);
}

struct ReadCase {
  const char* file;
  const char* section;
  const char* key;
  const char* expected;  // nullptr: the default
};

TEST(SafeIniDialect, ReadsHandWrittenFiles) {
  const ReadCase cases[] = {
      {"[General]\nName=Bob\n", "general", "NAME", "Bob"},
      {"[General]\r\nName=Bob\r\n", "General", "Name", "Bob"},
      {"\xEF\xBB\xBF[General]\nName=Bob\n", "General", "Name", "Bob"},
      {"  [ General ]  \n  Name = Bob\n", "General", "Name", " Bob"},
      {"[General]\nName=Bob  \n", "General", "Name", "Bob  "},
      {"[General]\nName=a=b;c\n", "General", "Name", "a=b;c"},
      {"[General]\nName=\n", "General", "Name", ""},
      {"[General]\nName=first\nname=second\n", "General", "Name", "first"},
      {"[A]\nx=1\n[B]\nName=b\n[a]\nName=merged\n", "A", "Name", "merged"},
      {"[General]\n; Name=comment\n", "General", "Name", nullptr},
      {"[General]\n\n\nName=after blanks\n", "General", "Name", "after blanks"},
      {"Name=outside\n[General]\n", "General", "Name", nullptr},
      {"[General]\nName\n", "General", "Name", nullptr},
      {"[General]\nName=Bob", "General", "Name", "Bob"},
      {"[Général]\nNamé=x\n", "GÉNÉRAL", "namé", "x"},
      {"[CAFÉ]\nx=1\n", "cafe", "X", "1"},
      {"[General]\nName=Bob\n", "Other", "Name", nullptr},
  };
  for (const ReadCase& c : cases) {
    WriteText(IniPath(), c.file);
    TSafeIni ini(IniPath());
    EXPECT_EQ(ini.ReadString(c.section, c.key, "<default>"), c.expected ? c.expected : "<default>")
        << "file: " << c.file;
  }
}

TEST(SafeIniDialect, ADamagedFileIsKeptAsBadAndLoggedOnce) {
  const std::string bad = IniPath() + ".bad";
  struct Case {
    std::string file;
    bool damaged;
  };
  const Case cases[] = {
      {"; comment\n[General]\nName=Bob\n\n", false},
      {"[General]\nName=Caf\xC3\xA9\n", false},
      {std::string("[General]\nName=Bob\n\0\0\0\0\n", 24), true},
      {"[General]\nName=Bob\n\x89PNG\x1A garbage\n", true},
      {"[General]\nName=Bob\nhalf a li", true},
      {"stray=before\n[General]\nName=Bob\n", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    std::remove(bad.c_str());
    std::remove(platform::EventLogPath().c_str());
    WriteText(IniPath(), c.file);
    TSafeIni ini(IniPath());
    EXPECT_EQ(ini.ReadString("General", "Name", ""), c.file.find("Caf") != std::string::npos ? "Caf\xC3\xA9" : "Bob")
        << "the readable settings are kept";
    const std::string log = ReadText(platform::EventLogPath());
    if (!c.damaged) {
      EXPECT_FALSE(QFile::exists(QString::fromStdString(bad)));
      EXPECT_EQ(log.find("damaged"), std::string::npos);
      continue;
    }
    EXPECT_EQ(ReadText(bad), c.file);
    const size_t first = log.find("is damaged");
    ASSERT_NE(first, std::string::npos) << log;
    EXPECT_NE(log.find(bad, first), std::string::npos);
    EXPECT_EQ(log.find("is damaged", first + 1), std::string::npos) << "one line";
    ini.WriteString("General", "Other", "1");
    EXPECT_EQ(ReadText(bad), c.file) << "the copy outlives the next save";
  }
}

TEST(SafeIniDialect, WritesSectionsWithABlankLineAfterEachAndDropsComments) {
  WriteText(IniPath(),
            "; made by hand\r\n[General]\r\nName=Bob\r\nname=dup\r\n\r\n"
            "[Empty]\r\n[Colors]\r\n;c\r\nHighlight1=$1\r\n");
  {
    TSafeIni ini(IniPath());
    ini.WriteString("general", "Age", "42");
    ini.WriteString("New", "Key", "v");
  }
  EXPECT_EQ(ReadText(IniPath()),
            "[General]\nName=Bob\nname=dup\nAge=42\n\n"
            "[Empty]\n\n"
            "[Colors]\nHighlight1=$1\n\n"
            "[New]\nKey=v\n\n");
}

TEST(SafeIniDialect, ValuesComeBackAsWritten) {
  const char* values[] = {"", "  padded  ", "a=b", "; not a comment", "[not a section]", "ünïcødé"};
  {
    TSafeIni ini(IniPath());
    for (size_t i = 0; i < std::size(values); ++i) ini.WriteString("S", "k" + std::to_string(i), values[i]);
    ini.WriteString("S", "broken", "line one\r\nline two");
  }
  TSafeIni ini(IniPath());
  for (size_t i = 0; i < std::size(values); ++i) EXPECT_EQ(ini.ReadString("S", "k" + std::to_string(i), "?"), values[i]);
  EXPECT_EQ(ini.ReadString("S", "broken", "?"), "line one  line two");
  EXPECT_EQ(ini.ReadSection("S").size(), std::size(values) + 1);
}

TEST(SafeIniDialect, KeysThatWouldNotReadBackAreRefused) {
  {
    TSafeIni ini(IniPath());
    ini.WriteString("S", "kept", "1");
    for (const char* key : {"a=b", ";x", " x", "x ", "", "[x]", "line\nbreak"}) {
      EXPECT_THROW(ini.WriteString("S", key, "v"), std::invalid_argument) << key;
    }
    ini.WriteString("S", "a.b;c[d] e", "2");
  }
  TSafeIni ini(IniPath());
  EXPECT_EQ(ini.ReadSection("S"), (std::vector<std::string>{"kept", "a.b;c[d] e"}));
  EXPECT_EQ(ini.ReadString("S", "a.b;c[d] e", "?"), "2");
}

TEST(SafeIniDialect, ListsSectionsKeysAndLines) {
  WriteText(IniPath(), "[A]\nx=1\ny=2\n[B]\n");
  TSafeIni ini(IniPath());
  EXPECT_EQ(ini.ReadSections(), (std::vector<std::string>{"A", "B"}));
  EXPECT_EQ(ini.ReadSection("a"), (std::vector<std::string>{"x", "y"}));
  EXPECT_EQ(ini.ReadSectionValues("A"), (std::vector<std::string>{"x=1", "y=2"}));
  EXPECT_TRUE(ini.SectionExists("b"));
  EXPECT_TRUE(ini.ValueExists("A", "Y"));
  EXPECT_FALSE(ini.ValueExists("B", "x"));
}

TEST(SafeIniReads, IntegersAreForgiving) {
  const std::pair<const char*, int32_t> cases[] = {
      {" 42 ", 42},     {"0x1F", 31},          {"0X1f", 31},      {"$1F", 31},       {"-7", -7},
      {"\t12\t", 12},   {"0x", -1},            {"", -1},          {"abc", -1},       {"12abc", -1},
      {"$FFFFFFFF", -1}, {"$003399FF", 0x3399FF}, {"2147483647", 2147483647}, {"2147483648", -1},
      {"-2147483648", INT32_MIN}, {"$123456789", -1},
  };
  TSafeIni ini(IniPath());
  for (const auto& [text, expected] : cases) {
    ini.WriteString("N", "v", text);
    EXPECT_EQ(ini.ReadInteger("N", "v", -1), expected) << "text: '" << text << "'";
  }
  EXPECT_EQ(ini.ReadInteger("N", "missing", 5), 5);
  ini.WriteString("N", "v", "0x10");
  EXPECT_TRUE(ini.ReadBool("N", "v", false));
  ini.WriteBool("N", "v", false);
  EXPECT_EQ(ini.ReadString("N", "v", ""), "0");
  EXPECT_TRUE(ini.ReadBool("N", "bad", true));
}

TEST(SafeIniReads, DatesTimesAndFloatsRoundTripInOneFormat) {
  const QDateTime when(QDate(2026, 12, 27), QTime(16, 1, 40));
  {
    TSafeIni ini(IniPath());
    ini.WriteDateTime("D", "when", when);
    ini.WriteDate("D", "day", when.date());
    ini.WriteTime("D", "time", when.time());
    ini.WriteFloat("D", "f", 0.1);
  }
  TSafeIni ini(IniPath());
  EXPECT_EQ(ini.ReadString("D", "when", ""), "12/27/2026 4:01:40 PM");
  EXPECT_EQ(ini.ReadString("D", "day", ""), "12/27/2026");
  EXPECT_EQ(ini.ReadDateTime("D", "when", {}), when);
  EXPECT_EQ(ini.ReadDate("D", "day", {}), when.date());
  EXPECT_EQ(ini.ReadTime("D", "time", {}), when.time());
  EXPECT_EQ(ini.ReadFloat("D", "f", 0), 0.1);

  const QDateTime def(QDate(2000, 1, 1), QTime(0, 0));
  const std::pair<const char*, QDateTime> texts[] = {
      {"12/27/2026", QDateTime(QDate(2026, 12, 27), QTime(0, 0))},
      {" 1/2/2026 16:01 ", QDateTime(QDate(2026, 1, 2), QTime(16, 1))},
      {"1/2/2026 4:01:40\xE2\x80\xAFPM", QDateTime(QDate(2026, 1, 2), QTime(16, 1, 40))},
      {"2026-01-02T03:04:05", QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5))},
      {"13/45/2026", def},
      {"yesterday", def},
      {"", def},
  };
  for (const auto& [text, expected] : texts) {
    ini.WriteString("D", "t", text);
    EXPECT_EQ(ini.ReadDateTime("D", "t", def), expected) << text;
  }
  ini.WriteString("D", "f", "1,5");
  EXPECT_EQ(ini.ReadFloat("D", "f", -1), -1);
}

TEST(SafeIniSaving, EveryWriteReachesTheFileAtOnce) {
  TSafeIni writer(IniPath());
  writer.WriteInteger("S", "n", 7);
  EXPECT_EQ(TSafeIni(IniPath()).ReadInteger("S", "n", 0), 7);
}

TEST(SafeIniSaving, EraseAndDeleteWaitForTheNextSave) {
  TSafeIni ini(IniPath());
  ini.WriteString("A", "x", "1");
  ini.WriteString("B", "y", "2");
  ini.EraseSection("A");
  ini.DeleteKey("B", "y");
  EXPECT_EQ(TSafeIni(IniPath()).ReadString("A", "x", ""), "1");
  EXPECT_EQ(TSafeIni(IniPath()).ReadString("B", "y", ""), "2");
  ini.UpdateFile();
  EXPECT_EQ(TSafeIni(IniPath()).ReadString("A", "x", "gone"), "gone");
  EXPECT_EQ(TSafeIni(IniPath()).ReadString("B", "y", "gone"), "gone");
}

TEST(SafeIniSaving, SuspendedWritesAreSavedOnceByUpdateFile) {
  TSafeIni ini(IniPath());
  ini.WriteString("S", "before", "1");
  ini.UpdatesSuspended = true;
  for (int i = 0; i < 5; ++i) ini.WriteInteger("S", "k" + std::to_string(i), i);
  EXPECT_EQ(ini.ReadInteger("S", "k4", -1), 4);
  ini.UpdatesSuspended = false;
  EXPECT_FALSE(TSafeIni(IniPath()).ValueExists("S", "k0"));
  struct stat before {};
  ASSERT_EQ(::stat(IniPath().c_str(), &before), 0);
  ini.UpdateFile();
  TSafeIni reread(IniPath());
  for (int i = 0; i < 5; ++i) EXPECT_EQ(reread.ReadInteger("S", "k" + std::to_string(i), -1), i);
}

TEST(SafeIniSaving, AFailedSaveKeepsTheValueInMemoryAndLogsOnce) {
  ASSERT_TRUE(QDir().mkpath(QString::fromStdString(IniPath())));  // a folder where the file should be
  TSafeIni ini(IniPath());
  int slept = 0;
  ini.SetSaveRetrySleep([&](int ms) { slept += ms; });
  EXPECT_NO_THROW(ini.WriteString("S", "k", "kept"));
  EXPECT_EQ(ini.ReadString("S", "k", ""), "kept");
  EXPECT_GE(slept, 1000);  // a file held for a moment gets about a second
  EXPECT_LT(slept, 2000);
  slept = 0;
  ini.WriteString("S", "k2", "also kept");
  EXPECT_EQ(slept, 0);  // a lasting failure does not hold up every later write
  EXPECT_THROW(ini.UpdateFileNow(), std::runtime_error);
  std::string log = ReadText(platform::EventLogPath());
  size_t first = log.find("(NON CRASH)");
  ASSERT_NE(first, std::string::npos);
  EXPECT_NE(log.find(IniPath()), std::string::npos);
  size_t second = log.find("(NON CRASH)", first + 1);
  ASSERT_NE(second, std::string::npos);
  EXPECT_EQ(log.find("(NON CRASH)", second + 1), std::string::npos);  // one line per failed save

  ASSERT_TRUE(QDir().rmdir(QString::fromStdString(IniPath())));
  ini.WriteString("S", "other", "1");
  EXPECT_EQ(TSafeIni(IniPath()).ReadString("S", "k", ""), "kept");
  EXPECT_EQ(TSafeIni(IniPath()).ReadString("S", "k2", ""), "also kept");
}

TEST(SafeIniSaving, AReadOnlyFileIsLeftAloneWithoutAnError) {
  WriteText(IniPath(), "[S]\nk=old\n");
  ASSERT_EQ(::chmod(IniPath().c_str(), 0444), 0);
  if (::access(IniPath().c_str(), W_OK) == 0) GTEST_SKIP() << "running with rights that ignore file modes";
  TSafeIni ini(IniPath());
  EXPECT_NO_THROW(ini.WriteString("S", "k", "new"));
  EXPECT_EQ(ini.ReadString("S", "k", ""), "new");
  EXPECT_EQ(ReadText(IniPath()), "[S]\nk=old\n");
}

TEST(SafeIniSaving, KeepsTheFileModeAndLeavesNoTempFiles) {
  WriteText(IniPath(), "[S]\n");
  ASSERT_EQ(::chmod(IniPath().c_str(), 0640), 0);
  TSafeIni ini(IniPath());
  ini.WriteString("S", "k", "v");
  struct stat st {};
  ASSERT_EQ(::stat(IniPath().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  EXPECT_EQ(QDir(QString::fromStdString(test::TestRoot())).entryList({"state.ini*"}, QDir::Files),
            QStringList{"state.ini"});
}

TEST(SafeIniThreads, ACallFromAnotherThreadFailsAndChangesNothing) {
  TSafeIni ini(IniPath());
  ini.WriteString("S", "k", "mine");
  std::vector<std::string> failures;
  std::thread other([&] {
    auto expectAssertion = [&](auto&& call) {
      try {
        call();
        failures.push_back("no assertion");
      } catch (const AssertionFailure& e) {
        if (e.Source() != "SafeIni" || std::string(e.what()).find("Assertion failure") != 0)
          failures.push_back(e.what());
      }
    };
    expectAssertion([&] { ini.WriteString("S", "k", "theirs"); });
    expectAssertion([&] { ini.ReadString("S", "k", ""); });
    expectAssertion([&] { ini.ReadInteger("S", "k", 0); });
    expectAssertion([&] { ini.EraseSection("S"); });
    expectAssertion([&] { ini.DeleteKey("S", "k"); });
    expectAssertion([&] { ini.UpdateFile(); });
    expectAssertion([&] { ini.UpdateFileNow(); });
  });
  other.join();
  EXPECT_TRUE(failures.empty()) << failures.front();
  EXPECT_EQ(ini.ReadString("S", "k", ""), "mine");
  EXPECT_EQ(TSafeIni(IniPath()).ReadString("S", "k", ""), "mine");
}

}  // namespace
}  // namespace ondo

namespace ondo {
namespace {

TEST(SafeIniSaving, AKilledSaveLeavesTheOldOrTheNewFileWhole) {
  const std::string path = platform::JoinPath(test::TestRoot(), "killed.ini");
  const int keys = 2000;
  for (int attempt = 0; attempt < 8; ++attempt) {
    QProcess writer;
    writer.start(QString::fromStdString(test::HelperPath("ini_rewriter")),
                 {QString::fromStdString(path), QString::number(keys)});
    ASSERT_TRUE(writer.waitForReadyRead(10000));
    std::this_thread::sleep_for(std::chrono::milliseconds(3 + attempt * 7));
    ::kill(static_cast<pid_t>(writer.processId()), SIGKILL);
    writer.waitForFinished(5000);

    TSafeIni ini(path);
    const int round = ini.ReadInteger("Round", "key0", -1);
    ASSERT_GT(round, 0) << "attempt " << attempt;
    ASSERT_EQ(ini.ReadSection("Round").size(), static_cast<size_t>(keys + 1));
    for (int k = 0; k < keys; ++k) ASSERT_EQ(ini.ReadInteger("Round", "key" + std::to_string(k), -1), round);
    EXPECT_EQ(ini.ReadString("Round", "padding", "").size(), static_cast<size_t>(round % 4096));
  }
}

}  // namespace
}  // namespace ondo

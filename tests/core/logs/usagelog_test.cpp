/*
 * Checks the usage log by calling its writers and reading the resulting file back from the test's
 * data folder. The fixture's context supplies the clock, tick count, sleep and portal switch, so
 * the lines are predictable down to the millisecond. Ordinary lines need an open session or the
 * force flag, so a test either forces its lines or calls LogSessionStart() first. Tests that open
 * a session note the body's size and then look only at the lines added after it.
 */
#include "core/logs/usagelog.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "core/retry.h"
#include "core/shell.h"
#include "tests/core/logs/usagelog_test.h"

namespace fs = std::filesystem;
using namespace ondo;
using ondo::test::TestRoot;
using ondo::test::UsageLogFixture;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::StartsWith;

namespace {

class UsageLogTest : public UsageLogFixture {};

TEST_F(UsageLogTest, NothingWithoutSessionOrForce) {
  WriteLogLine("quiet");
  LogFileType("Word", ".doc");
  // A dropped line must not even create the file, as the header would then stand in a log without
  // content.
  EXPECT_FALSE(fs::exists(LogPath()));
  WriteLogLine("forced", true);
  EXPECT_THAT(Body(), ElementsAre("forced"));
}

TEST_F(UsageLogTest, NewFileStartsWithTheHeaderAndTheStoredLogId) {
  WriteLogLine("first", true);
  WriteLogLine("second", true);
  const auto lines = Lines();
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines[0], "Version: 23");
  EXPECT_THAT(lines[1], StartsWith("LogID: "));
  // "LogID: " is seven characters long, so the rest of the line is the number.
  const std::string id = lines[1].substr(7);
  EXPECT_GT(std::stoll(id), 0);
  EXPECT_LT(std::stoll(id), 2000000000);
  // The id is kept as a machine value as well as in the header, so both places and LogId() must
  // agree.
  EXPECT_EQ(CurrentUsageLogContext().readMachineValue("LogID"), id);
  EXPECT_EQ(LogId(), id);
  EXPECT_THAT(lines[2], StartsWith("OS: "));
  EXPECT_THAT(lines[2], HasSubstr(" Service Pack: "));
  EXPECT_EQ(lines[3], "");
  EXPECT_EQ(lines[4], "first");
  EXPECT_EQ(lines[5], "second");
}

TEST_F(UsageLogTest, OtherLogWithoutHeaderStartsWithItsLine) {
  // The fourth argument turns the header off and the fifth the pending scan counts, so the file
  // holds the bare line.
  WriteLogLine("only", true, "sendnow.log", false, false);
  EXPECT_EQ(test::ReadFile(LogPath("sendnow.log")), "only\r\n");
}

TEST_F(UsageLogTest, PortalFeaturesDropUsageLogLinesOnly) {
  portal = true;
  LogSessionStart();
  WriteLogLine("forced", true);
  // The portal switch acts on the usage log alone; lines for another file name still go out.
  WriteLogLine("kept", true, "sendnow.log", false, false);
  EXPECT_FALSE(fs::exists(LogPath()));
  EXPECT_EQ(test::ReadFile(LogPath("sendnow.log")), "kept\r\n");
}

TEST_F(UsageLogTest, RetriesUntilTheFileCanBeWritten) {
  // A folder of that name makes each attempt to open the file fail, whatever rights the test runs
  // with.
  fs::create_directory(LogPath());  // a folder where the log should be
  onSleep = [this] {
    // The folder goes during the third wait. Attempts 1 to 3 have failed by then and the fourth
    // succeeds, which is why the log says "Try #4" ahead of the line itself.
    if (sleeps.size() == 3) fs::remove(LogPath());
  };
  WriteLogLine("late", true);
  EXPECT_EQ(sleeps, std::vector<int>(3, 100));
  EXPECT_THAT(Body(), ElementsAre("Try #4 to write this line.", "late"));
}

TEST_F(UsageLogTest, ElevenFailedAttemptsRaiseAndReleaseTheLock) {
  fs::create_directory(LogPath());
  EXPECT_THROW(WriteLogLine("lost", true), TFileStreamError);
  // Eleven attempts have ten waits between them; after the last failure the error is raised
  // without a further wait.
  EXPECT_EQ(sleeps, std::vector<int>(10, 100));
  // The lock is free again: another log can be written.
  WriteLogLine("next", true, "other.log", false);
  EXPECT_EQ(test::ReadFile(LogPath("other.log")), "next\r\n");
}

TEST_F(UsageLogTest, ScanCountsGoFirstInTheNextLineAndAreCleared) {
  // Starts and stops are counted for each scanner number. Number 11 gets two starts and one stop
  // and is printed as "Files=2,1"; number 1 gives "Outlook=1,0" and number 13 gives "0,1". The
  // line goes by scanner number, not by the order of the calls.
  CountScanStart(11);
  CountScanStart(11);
  CountScanStop(11);
  CountScanStart(1);
  CountScanStop(13);
  CountScanStart(0);   // out of range: ignored
  CountScanStart(14);
  // The false at the end holds the counts back and leaves them pending, so they appear ahead of
  // "with" and are used up by the time of "again".
  WriteLogLine("without", true, kUsageLogName, true, false);
  WriteLogLine("with", true);
  WriteLogLine("again", true);
  EXPECT_THAT(Body(), ElementsAre("without", "Scan Counts: Outlook=1,0 Files=2,1 IMTellan!=0,1 ", "with", "again"));
}

TEST_F(UsageLogTest, TimestampsUseSlashesColonsAndTwelveHourClock) {
  // The clock stands at 14:05:09.042 on 7 March. Month and hour are written without a leading
  // zero, day, minutes and seconds with two digits, milliseconds with three, and hour 14 becomes 2
  // PM.
  EXPECT_EQ(TimestampText(true, false), "3/07/2026");
  EXPECT_EQ(TimestampText(false, false), "3/07/2026 2:05:09 PM");
  EXPECT_EQ(TimestampText(false, true), "3/07/2026 2:05:09:042 PM");
  WriteStampedLogLine("stamped", true);
  EXPECT_THAT(Body(), ElementsAre("3/07/2026 2:05:09:042 PM - stamped"));
}

TEST_F(UsageLogTest, SecretValuesNeverReachALine) {
  // Each row gives a line and what may be written of it. The mask is five stars for "x1" and
  // "hunter2" alike, so it does not give away the length. The address and the session line show
  // that a colon alone does not make a value secret, and an empty value gets no stars.
  struct Case {
    const char* line;
    const char* written;
  } cases[] = {
      {"Password=hunter2", "Password=*****"},
      {"LotusPassword: abc def", "LotusPassword: ***** def"},
      {"user=bob;pwd=x1;host=h", "user=bob;pwd=*****;host=h"},
      {"SecretKey=1,AuthToken=2", "SecretKey=*****,AuthToken=*****"},
      {"Root=https://example.invalid:8080/x", "Root=https://example.invalid:8080/x"},
      {"Session Start: 3/07/2026", "Session Start: 3/07/2026"},
      {"password=", "password="},
  };
  for (const Case& c : cases) EXPECT_EQ(RedactSecrets(c.line), c.written) << c.line;
  WriteLogLine("ProxyPassword=open sesame", true);
  EXPECT_THAT(Body(), ElementsAre("ProxyPassword=***** sesame"));
}

TEST_F(UsageLogTest, TaggedLinesCarryVersionAndStack) {
  // Without a tag in square brackets the text is returned as it is, and even its %s stays.
  EXPECT_EQ(ExpandLogTag("plain %s"), "plain %s");
  // The tag itself is removed, the first %s becomes the version, the second the stack and %% a
  // single percent sign. The stack text begins with a space, so "Stack:%s" comes out as "Stack: ".
  const std::string expanded = ExpandLogTag("[lock]held (Version: %s Stack:%s) 100%%");
  EXPECT_THAT(expanded, StartsWith("held (Version: 1.2.3 Stack: "));
  EXPECT_THAT(expanded, testing::EndsWith(") 100%"));
  // %d is left for the caller to fill in. The two spaces after the version are the one in the text
  // and the one that begins the stack.
  EXPECT_THAT(ExpandLogTag("[remove]%d %s %s %s"), StartsWith("%d 1.2.3  "));

  LogSessionStart();
  const size_t before = Body().size();
  // Removals are logged from 1000 items on, so 999 leaves the body unchanged. The flag is printed
  // as a number, hence "later=1".
  LogLargeRemoval(999, false);
  EXPECT_EQ(Body().size(), before);
  LogLargeRemoval(1000, true);
  ASSERT_EQ(Body().size(), before + 1);
  EXPECT_THAT(Body().back(), StartsWith("Removing 1000(later=1) items! (Version: 1.2.3 Stack: "));
}

TEST_F(UsageLogTest, DirectoryDumpNamesTheFolderByItsEnds) {
  const std::string folder = platform::JoinPath(TestRoot(), "a-folder-with-a-long-name");
  fs::create_directory(folder);
  std::ofstream(platform::JoinPath(folder, "five.txt")) << "12345";
  LogSessionStart();
  const size_t before = Body().size();
  LogDirectoryDump(folder);
  auto body = Body();
  body.erase(body.begin(), body.begin() + static_cast<long>(before));
  // One heading, three entries and one closing line make five.
  ASSERT_EQ(body.size(), 5u);
  // The heading shows only the first and last twelve characters of the path.
  EXPECT_EQ(body.front(), "Directory Dump (" + folder.substr(0, 12) + "..." + folder.substr(folder.size() - 12) + "):");
  // A folder's entries come in no fixed order, so only the heading and the end line are checked by
  // position. The file holds five bytes, which is the second number of its entry.
  EXPECT_THAT(std::vector<std::string>(body.begin() + 1, body.end() - 1),
              testing::UnorderedElementsAre(". (0,0)", ".. (0,0)", "five.txt (0,5)"));
  EXPECT_EQ(body.back(), "End Directory Dump");

  // A relative path, from the test's folder; the working folder comes back
  // afterwards, as the test's folder goes when the test ends.
  const fs::path kept = fs::current_path();
  ASSERT_EQ(::chdir(TestRoot().c_str()), 0);
  fs::create_directory("abcde");
  LogDirectoryDump("abcde");
  fs::current_path(kept);
  // The first dump took five lines, so the second heading is at before + 5. A name shorter than
  // twelve characters is its own beginning and end, so "abcde" appears twice.
  EXPECT_EQ(Body()[before + 5], "Directory Dump (abcde...abcde):");
}

TEST_F(UsageLogTest, SessionStartAndEndFrameTheSession) {
  tick = 90061001;  // 1 day, 1 hour, 1 minute, 1 second, 1 ms
  // The context is copied, changed and set again, so the fixture's clock, folder and other hooks
  // stay in place.
  UsageLogContext context = CurrentUsageLogContext();
  context.writeUserValue("OndoSystrayLog", "tray says hello");
  // A TDateTime counts days, so this is three and a half days ago; the log gives whole days and
  // drops the half.
  TDateTime installed = now - 3.5;
  context.writeUserValue("InitialInstallTime", std::to_string(installed));
  context.writeGeneral("InitiallyIndexedFiles", "1");
  context.writeGeneral("Reinstalled", "1");
  // Only the first two buttons get a count; the names after them are still listed, with 0.
  context.clickCounts = [] { return std::vector<int>{4, 2}; };
  SetUsageLogContext(context);

  EXPECT_FALSE(UsageSessionOn());
  LogSessionStart();
  EXPECT_TRUE(UsageSessionOn());
  // The start of the session uses up the tray's message: it becomes the first line and is then
  // emptied, so that the next session does not repeat it. The Reinstalled mark is set back in the
  // same way.
  EXPECT_EQ(CurrentUsageLogContext().readUserValue("OndoSystrayLog"), "");
  EXPECT_EQ(CurrentUsageLogContext().readGeneral("Reinstalled", ""), "0");
  EXPECT_THAT(Body(), ElementsAre("tray says hello", "Session Start: 3/07/2026 2:05:09 PM  Ver: 1.2.3",
                                  "TickCount: 90061001 (1 days, 1 hours, 1 minutes, 1 seconds, 1 milliseconds",
                                  "App Kind: Vantrel", "3 Days since initial install", "InitiallyIndexedFiles: 1",
                                  "InitiallyIndexedOutlook: 0", "InitiallyIndexedOE: 0",
                                  "InitiallyIndexedEudora: 0", "InitiallyIndexedMozilla: 0", "Channel: internal"));
  LogStartTime();
  EXPECT_EQ(Body().back(), "StartTime=90061001");

  const size_t before = Body().size();
  LogSessionEnd();
  EXPECT_FALSE(UsageSessionOn());
  auto body = Body();
  body.erase(body.begin(), body.begin() + static_cast<long>(before));
  // The smallest body is the metrics heading, the 22 lines of the click block, the end line and a
  // blank one, 25 in all.
  ASSERT_GE(body.size(), 25u);
  EXPECT_EQ(body.front(), "<Metrics>");
  // The block is searched for because the number of metrics lines ahead of it is left open. From
  // its heading, entries 1 to 20 are the buttons and 21 is the end mark.
  const auto clicks = std::find(body.begin(), body.end(), "<Click Counts>");
  ASSERT_NE(clicks, body.end());
  EXPECT_EQ(clicks[1], "Go Button: 4");
  EXPECT_EQ(clicks[2], "Stop Button: 2");
  EXPECT_EQ(clicks[20], "Stellent Viewer: 0");
  EXPECT_EQ(clicks[21], "<End Click Counts>");
  EXPECT_EQ(body[body.size() - 2], "Session End: 3/07/2026 2:05:09 PM");
  EXPECT_EQ(body.back(), "");

  // The session is closed and the line is not forced, so the blank line that ended the session
  // stays last.
  WriteLogLine("after the session");
  EXPECT_EQ(Body().back(), "");
}

TEST_F(UsageLogTest, SmallLines) {
  LogSessionStart();
  const size_t before = Body().size();
  LogFileType("Word Document", "doc");
  // An empty name with an empty extension stands for a folder.
  LogFileType("", "");
  // The semicolon in front of the comment is not written to the log.
  LogUserComment(";nice tool");
  LogNewDay();
  LogUninstalled();
  auto body = Body();
  body.erase(body.begin(), body.begin() + static_cast<long>(before));
  EXPECT_EQ(body[0], "File type: Word Document (doc)");
  EXPECT_EQ(body[1], "File type: Folder");
  EXPECT_EQ(body[2], "User Comment: nice tool");
  EXPECT_EQ(body[3], "<Click Counts>");
  // LogNewDay writes the click block first. It fills the 22 entries from 3 to 24, so the date line
  // is entry 25.
  EXPECT_EQ(body[25], "New Day: 3/07/2026");
  EXPECT_EQ(body[26], "Uninstalled version 1.2.3. 3/07/2026 2:05:09 PM");
  EXPECT_EQ(body[27], "App Kind: Vantrel");
}

// A source with three databases: the one for everything, a loaded tab and a tab that is not
// loaded.
class FakeCounts : public TIndexedCountSource {
 public:
  int DatabaseCount() override { return 3; }
  int DatabaseId(int index) override { return index == 0 ? kAllDatabaseId : 200 + index; }
  std::string DatabaseCaption(int index) override { return index == 0 ? "All" : "Tab" + std::to_string(index); }
  bool DatabaseLoaded(int index) override { return index != 2; }
  int AllScannerCount() override { return 2; }
  std::string ScannerName(int databaseId, int clientIndex) override {
    return databaseId == kAllDatabaseId ? (clientIndex == 1 ? "Outlook" : "Files") : "";
  }
  // The result encodes its arguments, so each logged number shows which pair was asked for: 2 is
  // database 0 with scanner 2, and 100 is database 1 with client index 0.
  std::int64_t ItemCount(int index, int clientIndex) override { return index * 100 + clientIndex; }
};

TEST_F(UsageLogTest, IndexedCountsPerDatabaseAndScanner) {
  LogSessionStart();
  const size_t before = Body().size();
  FakeCounts counts;
  LogIndexedCounts(counts);
  auto body = Body();
  body.erase(body.begin(), body.begin() + static_cast<long>(before));
  // The database for everything is listed by scanner, with client indexes from 1, the others by
  // one total. Tab2 is not loaded, so "(unknown)" appears in place of a number.
  EXPECT_THAT(body, ElementsAre("CurrentlyIndexedAllOutlook: 1", "CurrentlyIndexedAllFiles: 2",
                                "CurrentlyIndexedTab1: 100", "CurrentlyIndexedTab2: (unknown)"));
}

TEST_F(UsageLogTest, InstalledUsageLogTakesTheShellsLaunchLines) {
  // Connects the shell's launch lines to the usage log; without it LogAppLaunch would leave no
  // line here.
  InstallUsageLog();
  LogSessionStart();
  LogAppLaunch(platform::JoinPath(TestRoot(), "nothing.unknown-type"));
  EXPECT_EQ(Body().back(), "App Launch: No associated exe");
  // The sink belongs to the process, so it is taken out again for the tests that follow.
  SetUsageLineSink({});
}

// Search engagement: the lines a sequence of user actions gives.
TEST_F(UsageLogTest, SearchEngagementWritesEachLevelOncePerVisit) {
  // Collects the tab kind at each countTabUse call. One call goes with each line written: three
  // for kind 0, two for kind 2 and two for kind 7.
  std::vector<int> counted;
  UsageLogContext context = CurrentUsageLogContext();
  // Kinds 0 and 2 come out as "Disk" and "Email" all the same; of the kinds used here only 7 takes
  // its name from this hook.
  context.tabName = [](int kind) { return "Kind" + std::to_string(kind); };
  context.countTabUse = [&counted](int kind) { counted.push_back(kind); };
  SetUsageLogContext(context);
  LogSessionStart();
  const size_t before = Body().size();

  BeginTabSession(0, true);        // Disk Entry
  NoteListPaneEntered();           // Disk Active
  NoteListPaneEntered();           // nothing: Active already written
  NoteSearchActivity(true, 5);     // level 3, no line yet
  LogSessionLevel();               // Disk Search
  LogSessionLevel();               // nothing: written
  BeginTabSession(2, false);       // level 0, nothing
  NoteSearchActivity(true, 5);     // nothing at level 0
  BeginTabSession(2, true);        // Email Entry
  // The visit began at tick 0. At 500 the typing is too early to count; at 1500 the 1000 ms have
  // passed and it makes the visit active.
  tick += 500;
  NoteSearchActivity(false, 1);    // typed within 1000 ms: nothing
  tick += 1000;
  NoteSearchActivity(false, 1);    // level 3 via Email Active; typed after Active
  NoteSearchActivity(true, 1);     // typed after Active: level 3 again, no line
  BeginTabSession(7, true);        // Kind7 Entry
  NoteSearchActivity(true, 1);     // Kind7 Active

  auto body = Body();
  body.erase(body.begin(), body.begin() + static_cast<long>(before));
  EXPECT_THAT(body, ElementsAre("Disk Entry", "Disk Active", "Disk Search", "Email Entry", "Email Active",
                                "Kind7 Entry", "Kind7 Active"));
  EXPECT_THAT(counted, ElementsAre(0, 0, 0, 2, 2, 7, 7));
}

}  // namespace

// The text-extraction client against a scripted stand-in process.
#include "scanning/extraction/textaccess.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <QProcess>

#include <fstream>
#include <sstream>

#include "tests/scanning/textaccess_fixture.h"

namespace ondo {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using test::TextAccessFixture;

// The class adds nothing to the fixture, which supplies the client, the recording index, the clock
// and the scripting helpers; it only gives the suite its name.
class TextAccessTest : public TextAccessFixture {};

TEST_F(TextAccessTest, DeliversPiecesCutAtWordsAndTheRestAtTheEnd) {
  Start({"piece hello world", "piece s and more", "end"});
  ASSERT_TRUE(Request("/docs/a.txt", 4));
  ASSERT_TRUE(PumpUntilDone());
  EXPECT_THAT(index.Texts(), ElementsAre("hello", "worlds and", "more"));
  EXPECT_TRUE(index.deliveries.back().last);
  EXPECT_EQ(index.deliveries.front().item, 4);
  EXPECT_EQ(access->FilesCompleted(), 1);
  // The one request line gives the code, the path and the content list.
  EXPECT_THAT(Requests(), ElementsAre("256 /docs/a.txt *"));
  EXPECT_FALSE(access->IsBusy());
}

// Cuts of single pieces, each followed by the end of the text.
TEST_F(TextAccessTest, CutsOfOnePiece) {
  // With the end following directly, the first text is what the cut lets through and the second is
  // what was held back. Without a separator the last character stays behind: "abc" gives "ab" and
  // "c", and a two-byte character is held as a whole. When the cut falls on the final blank
  // nothing is left over, yet the closing delivery still comes, with empty text.
  struct Case {
    std::string name;
    std::string piece;
    std::vector<std::string> texts;
  } cases[] = {
      {"two words", "piece hello world", {"hello", "world"}},
      {"a full piece without separator keeps its last byte",
       "fill x 20480",
       {std::string(20479, 'x'), "x"}},
      {"a short piece without separator", "piece abc", {"ab", "c"}},
      {"a cut never splits a character", "piece a\\xc3\\xa9", {"a", "\xc3\xa9"}},
      {"the blank at the end is dropped", "piece word ", {"word", ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Restart has to leave no deliveries of the previous case behind, since the comparison below
    // covers the whole list.
    Restart({c.piece, "end"});
    ASSERT_TRUE(Request("/docs/cut.txt", 1));
    ASSERT_TRUE(PumpUntilDone());
    EXPECT_EQ(index.Texts(), c.texts);
  }
}

TEST_F(TextAccessTest, ALongRunWithoutSeparatorsIsDeliveredWhole) {
  // The run is 20480 + 20480 + 2 = 40962 bytes long and spans three pieces. Joining all deliveries
  // must give it back without a lost or doubled byte; only the blank before "end" disappears, as
  // the place of a cut.
  Start({"fill y 20480", "fill y 20480", "piece yy end", "end"});
  ASSERT_TRUE(Request("/docs/long.txt", 1));
  ASSERT_TRUE(PumpUntilDone());
  std::string all;
  for (const auto& t : index.Texts()) {
    EXPECT_LE(t.size(), kTextDeliverySize - 1);
    all += t;
  }
  EXPECT_EQ(all, std::string(40962, 'y') + "end");
}

TEST_F(TextAccessTest, APieceAboveTheLimitIsIgnored) {
  // 20480 bytes is the largest piece the other tests send, and this one has a single byte more.
  // The client neither delivers it nor asks for the next piece, so one reply stays the only one
  // sent and the request remains outstanding.
  Start({"fill z 20481", "piece kept", "end"});
  ASSERT_TRUE(Request("/docs/big.txt", 1));
  ASSERT_TRUE(Pump([&] { return Sent().size() == 1; }));
  EXPECT_TRUE(index.deliveries.empty());
  EXPECT_TRUE(access->IsBusy());
}

TEST_F(TextAccessTest, SendsTheContentListAndTheRequestCodes) {
  Start({"end", "end", "end"});
  // The last argument decides between the content list and "*". The three calls also differ in the
  // sixth argument (1, 0, 1), and the third has another requester and a true flag before the last;
  // its code 2147483904 is 256 with the top bit of 32 set.
  ASSERT_TRUE(access->RequestText(0, 0, 7, "/a.doc", 1, 1, {}, {}, {}, false, true));
  ASSERT_TRUE(PumpUntilDone());
  ASSERT_TRUE(access->RequestText(0, 0, 7, "/b.log", 2, 0, {}, {}, {}, false, false));
  ASSERT_TRUE(PumpUntilDone());
  ASSERT_TRUE(access->RequestText(0, 3, 7, "/c.tmp", 3, 1, {}, {}, {}, true, false));
  ASSERT_TRUE(PumpUntilDone());
  EXPECT_THAT(Requests(), ElementsAre("256 /a.doc .doc|.txt|", "262 /b.log *", "2147483904 /c.tmp *"));
}

TEST_F(TextAccessTest, DeathMidFileIsReportedAndTheNextRequestRestarts) {
  Start({"piece some text", "die"});
  std::vector<std::string> errors;
  ASSERT_TRUE(Request("/docs/crash.pdf", 9, &errors));
  // Taken while the process lives, because ProcessId() falls to 0 once the death is noticed.
  const pid_t first = access->ProcessId();
  ASSERT_TRUE(Pump([&] { return !errors.empty(); }));
  // An error line holds the item, the extractor's code and the message. The code is 0 here because
  // the failure did not come from an error reply.
  EXPECT_THAT(errors, ElementsAre("9 0 TextAccess process died while parsing file"));
  EXPECT_EQ(access->Failures(), 1);
  EXPECT_EQ(access->ProcessId(), 0);
  EXPECT_THAT(ScanLog(), HasSubstr("TextAccess: Process died while parsing file \"/docs/crash.pdf\""));

  WriteScript({"piece fine", "end"});
  ASSERT_TRUE(Request("/docs/next.txt", 10));
  EXPECT_NE(access->ProcessId(), first);
  ASSERT_TRUE(PumpUntilDone());
  // "some" went out before the crash. The held back "text" is dropped with the failed file and
  // must not run into the next one, whose only piece is cut into "fin" and "e".
  EXPECT_THAT(index.Texts(), ElementsAre("some", "fin", "e"));
}

TEST_F(TextAccessTest, ASilentProcessPastTheDeadlineDisablesTheClientAndIsEnded) {
  Start({"silent"});
  std::vector<std::string> errors;
  ASSERT_TRUE(Request("/docs/a.txt", 2, &errors));
  const pid_t pid = access->ProcessId();
  EXPECT_TRUE(access->IsBusy());
  // The deadline lies between 19000 and 21000 on the test's clock. Nothing is pumped between the
  // steps, so the timeout takes effect without any message from the process.
  clock.Advance(19000);
  EXPECT_TRUE(access->IsBusy());
  clock.Advance(2000);
  EXPECT_FALSE(access->IsBusy());
  // A process that never announced itself switches the client off, whereas one that hangs after
  // its announcement leaves it enabled, as the next test shows.
  EXPECT_FALSE(access->Enabled());
  EXPECT_FALSE(platform::ProcessAlive(pid));
  EXPECT_THAT(errors, ElementsAre("2 0 TextAccess process died while parsing file"));
  EXPECT_THAT(ScanLog(), HasSubstr("TextAccess: Process did not respond with TSP_INIT"));
  // The count is read first because the refused request below is a failure of its own and must add
  // exactly one.
  const int failures = access->Failures();
  EXPECT_FALSE(Request("/docs/b.txt", 3));
  EXPECT_EQ(access->Failures(), failures + 1);
}

TEST_F(TextAccessTest, AHungProcessPastTheDeadlineIsKilledAndTheTextClosed) {
  Start({"piece partial text", "ignore"});
  // No error callback: the text is closed with what arrived.
  ASSERT_TRUE(access->RequestText(0, 0, 7, "/docs/hang.txt", 5, 1, {}, {}, {}, false, false));
  // The first delivery proves that the process has announced itself and replied. Moving the clock
  // before that would test the start-up deadline instead.
  ASSERT_TRUE(Pump([&] { return index.deliveries.size() == 1; }));
  const pid_t pid = access->ProcessId();
  clock.Advance(21000);
  EXPECT_FALSE(access->IsBusy());
  EXPECT_FALSE(platform::ProcessAlive(pid));
  // "text" was held back as a possibly unfinished word. At the deadline it goes out as the last
  // delivery, so the item is closed even though the process never sent an end.
  EXPECT_THAT(index.Texts(), ElementsAre("partial", "text"));
  EXPECT_TRUE(index.deliveries.back().last);
  EXPECT_TRUE(access->Enabled());
}

TEST_F(TextAccessTest, ErrorRepliesKillTheProcessOnlyForFatalCodes) {
  Start({"error 7", "error 18"});
  std::vector<std::string> errors;
  ASSERT_TRUE(Request("/docs/locked.doc", 1, &errors));
  ASSERT_TRUE(Pump([&] { return !errors.empty(); }));
  EXPECT_THAT(errors, ElementsAre("1 7 Stellent returned error FILEOPENFAILED"));
  const pid_t pid = access->ProcessId();
  // Code 7 ends the file but not the process, which goes on to serve the next request with the
  // second line of the same script.
  EXPECT_NE(pid, 0);
  EXPECT_FALSE(access->IsBusy());

  // Without this the wait below would end at once on the error of the first file.
  errors.clear();
  ASSERT_TRUE(Request("/docs/bad.doc", 2, &errors));
  ASSERT_TRUE(Pump([&] { return !errors.empty(); }));
  EXPECT_THAT(errors, ElementsAre("2 18 Stellent returned error UNKNOWN"));
  EXPECT_EQ(access->ProcessId(), 0);
  EXPECT_FALSE(platform::ProcessAlive(pid));
  // Both replies count as failures, whether or not the process survived them.
  EXPECT_EQ(access->Failures(), 2);
}

TEST_F(TextAccessTest, ARefusedRequestKillsTheProcess) {
  Start({"accept 0"});
  std::vector<std::string> errors;
  // The request itself still succeeds. The refusal becomes known only while messages are pumped,
  // and it arrives through the error callback.
  ASSERT_TRUE(Request("/docs/a.txt", 1, &errors));
  ASSERT_TRUE(Pump([&] { return !errors.empty(); }));
  EXPECT_THAT(errors, ElementsAre("1 0 SendMessage failed"));
  EXPECT_EQ(access->ProcessId(), 0);
  EXPECT_THAT(ScanLog(), HasSubstr("TextAccess: SendMessage returned 0"));
}

TEST_F(TextAccessTest, MembersBecomeItemsAndARefusedMemberIsParked) {
  // 2021-03-04 05:06:08 packed, then a date with month 0.
  const std::uint32_t packed = (41u << 25) | (3u << 21) | (4u << 16) | (5u << 11) | (6u << 5) | 4u;
  Start({"piece zip", "member " + std::to_string(packed) + " 120 /a.zip/one.txt", "piece first",
         "member 0 7 /a.zip/two.bin", "piece second", "end"});
  std::vector<std::string> members;
  bool refuseTwo = true;
  std::int32_t nextItem = 100;
  auto memberCallback = [&](const std::string& path, std::uint32_t size, bool indexable, TDateTime date,
                            std::int32_t& item) {
    // Refusing before anything is recorded leaves `members` and `nextItem` untouched, so the later
    // retry of the same member gets number 101 as if it were the first call.
    if (refuseTwo && path == "/a.zip/two.bin") return false;
    std::ostringstream line;
    line << path << " " << size << " " << indexable << " "
         << (date == 0 ? std::string("0") : FormatDateTime("yyyy-mm-dd hh:nn:ss", date));
    members.push_back(line.str());
    item = nextItem++;
    return true;
  };
  auto filter = [](const std::string& top) { return top == "/a.zip"; };
  ASSERT_TRUE(access->RequestText(0, 0, 7, "/a.zip", 50, 1, filter, memberCallback, {}, false, true));
  // A refused member parks the client: Deadline() gives the marker kParked instead of a time, and
  // the client stays busy and takes no other request.
  ASSERT_TRUE(Pump([&] { return access->Deadline() == TTextAccess::kParked; }));
  EXPECT_TRUE(access->IsBusy());
  EXPECT_FALSE(Request("/docs/other.txt", 1));
  // Each ProcessReply offers the parked member again. This one is refused once more, so the list
  // still holds one entry.
  access->ProcessReply();
  EXPECT_EQ(members.size(), 1u);
  refuseTwo = false;
  access->ProcessReply();
  ASSERT_TRUE(PumpUntilDone());
  // The packed date is in DOS form: 41 years after 1980, month 3, day 4, 05:06 and 4 units of two
  // seconds, hence 2021-03-04 05:06:08. A date that cannot be valid reaches the callback as 0. The
  // third column is the flag for wanted content: 1 for the .txt and 0 for the .bin, whose text is
  // delivered all the same.
  EXPECT_THAT(members, ElementsAre("/a.zip/one.txt 120 1 2021-03-04 05:06:08", "/a.zip/two.bin 7 0 0"));
  EXPECT_THAT(index.Texts(), ElementsAre("zi", "p", "firs", "t", "secon", "d"));
  std::vector<std::int32_t> items;
  for (const auto& d : index.deliveries) items.push_back(d.item);
  // A member line closes the item before it. "p" is therefore the last text of the container 50
  // and "t" that of member 100, and only the end of the script closes 101. Members do not add to
  // the completed files.
  EXPECT_THAT(items, ElementsAre(50, 50, 100, 100, 101, 101));
  EXPECT_TRUE(index.deliveries[1].last && index.deliveries[3].last && index.deliveries[5].last);
  EXPECT_EQ(access->FilesCompleted(), 1);
}

TEST_F(TextAccessTest, MembersOfAnUnwantedContainerGoToTheContainer) {
  Start({"member 0 5 /a.zip/one.txt", "piece inner text", "end"});
  auto memberCallback = [](const std::string&, std::uint32_t, bool, TDateTime, std::int32_t&) { return true; };
  // The filter is asked about the container. When it says no, the member gets no item of its own
  // and its text runs on under the container's item 8.
  auto filter = [](const std::string&) { return false; };
  ASSERT_TRUE(access->RequestText(0, 0, 7, "/a.zip", 8, 1, filter, memberCallback, {}, false, false));
  ASSERT_TRUE(PumpUntilDone());
  EXPECT_THAT(index.Texts(), ElementsAre("inner", "text"));
  EXPECT_EQ(index.deliveries.back().item, 8);
}

TEST_F(TextAccessTest, NoWriterParksTheDeliveryUntilALaterCall) {
  Start({"piece one two", "end"});
  index.noWriter = true;
  ASSERT_TRUE(Request("/docs/a.txt", 1));
  ASSERT_TRUE(Pump([&] { return access->Deadline() == TTextAccess::kParked; }));
  // With the index still without a writer, this retry changes nothing and the text stays parked
  // rather than lost.
  access->ProcessReply();
  EXPECT_TRUE(index.deliveries.empty());
  index.noWriter = false;
  access->ProcessReply();
  ASSERT_TRUE(PumpUntilDone());
  EXPECT_THAT(index.Texts(), ElementsAre("one", "two"));
}

// Pieces that come together in one reply are delivered as single ones would
// be; the next reply is asked for only after the last of them, and not at all
// when the reply ends the text. A delivery the index cannot take yet holds
// back the pieces after it; a full body drops them.
TEST_F(TextAccessTest, PiecesOfOneReplyAreDeliveredInTurn) {
  // In the scripts "|" separates the pieces of one reply, and the word before them says whether
  // the text ends with it. A cut works across pieces as it does across replies: "one two" leaves
  // "two", which joins "three four" to give "twothree" and "four". Pieces that end in a blank
  // leave nothing over, hence the empty closing text of the second case.
  struct Case {
    std::string name;
    std::vector<std::string> script;
    std::vector<std::string> texts;
    std::vector<std::string> sent;  // reply lines the stand-in answered
    std::size_t bodyLimit = 0;
    bool parkFirst = false;
  } cases[] = {
      {"one reply ends the text",
       {"pieces end hello world|s and more", "piece never asked"},
       {"hello", "worlds and", "more"},
       {"pieces"}},
      {"a reply without the end asks for the next one",
       {"pieces more one two |three ", "pieces end four |five ", "piece never asked"},
       {"one two", "three", "four", "five", ""},
       {"pieces", "pieces"}},
      {"a parked delivery holds back the rest",
       {"pieces end one two|three four", "piece never asked"},
       {"one", "twothree", "four"},
       {"pieces"},
       0,
       true},
      {"a full body drops the rest",
       {"pieces more alpha beta|gamma delta|epsilon", "piece never asked"},
       {"alpha", ""},
       {"pieces"},
       5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Restart(c.script);
    // Sent() reads this file, so lines of the previous case would otherwise count for this one.
    std::filesystem::remove(scriptPath + ".sent");
    index.bodyLimit = c.bodyLimit;
    index.noWriter = c.parkFirst;
    ASSERT_TRUE(Request("/docs/a.txt", 2));
    if (c.parkFirst) {
      ASSERT_TRUE(Pump([&] { return access->Deadline() == TTextAccess::kParked; }));
      EXPECT_TRUE(index.deliveries.empty());
      index.noWriter = false;
      access->ProcessReply();
    }
    ASSERT_TRUE(PumpUntilDone());
    EXPECT_EQ(index.Texts(), c.texts);
    EXPECT_TRUE(index.deliveries.back().last);
    EXPECT_EQ(access->FilesCompleted(), 1);
    // Time for a wrongly asked reply to arrive.
    Pump([] { return false; }, 200);
    // The predicate above never holds, so the pump runs its whole 200. A further request for text
    // would show here as an additional "piece" entry.
    EXPECT_EQ(Sent(), c.sent);
    EXPECT_EQ(index.deliveries.size(), c.texts.size());
  }
}

// Once the index says the body is full, the item is closed with an empty last
// delivery and no further piece is asked for; the file counts as done.
TEST_F(TextAccessTest, AFullBodyEndsTheDocument) {
  Start({"piece alpha beta", "piece gamma delta", "piece never asked", "end"});
  // "alpha" fills the five bytes exactly. The held back "beta" is dropped, and the closing
  // delivery is empty.
  index.bodyLimit = 5;
  ASSERT_TRUE(Request("/docs/a.txt", 3));
  ASSERT_TRUE(PumpUntilDone());
  ASSERT_EQ(index.deliveries.size(), 2u);
  EXPECT_EQ(index.deliveries[0].text, "alpha");
  EXPECT_FALSE(index.deliveries[0].last);
  EXPECT_EQ(index.deliveries[1].text, "");
  EXPECT_TRUE(index.deliveries[1].last);
  EXPECT_EQ(access->FilesCompleted(), 1);
  EXPECT_EQ(access->TakeLastNotTaken(), "");
  // No second piece was asked for: the next request gets it.
  ASSERT_TRUE(Request("/docs/b.txt", 4));
  ASSERT_TRUE(PumpUntilDone());
  ASSERT_EQ(index.deliveries.size(), 4u);
  EXPECT_EQ(index.deliveries[2].item, 4);
  EXPECT_EQ(index.deliveries[2].text, "gamma");
}

// A document's last delivery waits for the next request, so that the process
// reads the next document meanwhile; without one it goes in at the second
// ProcessReply, and a stop hands it in at once.
TEST_F(TextAccessTest, TheLastDeliveryGoesInOnceTheNextRequestIsOut) {
  Start({"piece one two", "end", "piece three four", "end", "piece five six", "end"});
  TTextAccessHooks hooks = Hooks();
  // The hooks are taken from the fixture and changed in this one point, before the first request
  // starts a process.
  hooks.holdLastDelivery = true;
  access->SetHooks(hooks);
  const auto last = [&] { return index.deliveries.back().text + (index.deliveries.back().last ? " last" : ""); };
  ASSERT_TRUE(Request("/docs/a.txt", 1));
  ASSERT_TRUE(PumpUntilDone());
  EXPECT_THAT(index.Texts(), ElementsAre("one"));
  // The file counts as done when its end arrives, although "two" is still held.
  EXPECT_EQ(access->FilesCompleted(), 1);
  ASSERT_TRUE(Request("/docs/b.txt", 2));
  ASSERT_EQ(index.deliveries.size(), 2u) << "handed in right after the request went out";
  EXPECT_EQ(index.deliveries[1].item, 1);
  EXPECT_EQ(last(), "two last");
  ASSERT_TRUE(PumpUntilDone());
  ASSERT_EQ(index.deliveries.size(), 3u);
  EXPECT_EQ(last(), "three");
  // The first call without a new request leaves "four" waiting, and the second hands it in. A
  // caller that sends its next request between the two still gets the overlap.
  access->ProcessReply();
  EXPECT_EQ(index.deliveries.size(), 3u);
  access->ProcessReply();
  ASSERT_EQ(index.deliveries.size(), 4u);
  EXPECT_EQ(last(), "four last");
  ASSERT_TRUE(Request("/docs/c.txt", 3));
  ASSERT_TRUE(PumpUntilDone());
  // "five" was the fifth delivery and "six" is held. The stop must not lose it, so it goes in
  // within this call.
  access->CancelRequest();
  ASSERT_EQ(index.deliveries.size(), 6u);
  EXPECT_EQ(last(), "six last");
  EXPECT_EQ(access->FilesCompleted(), 3);
}

TEST_F(TextAccessTest, ClaimAbandonsTheOutstandingRequestOfAnotherRequester) {
  Start({"ignore"});
  std::vector<std::string> abandoned;
  access->SetAbandonCallback(0, [&](std::int32_t item, const std::string& path) {
    abandoned.push_back(std::to_string(item) + " " + path);
  });
  access->Claim(3);  // nothing outstanding: only a reset
  EXPECT_TRUE(abandoned.empty());
  access->Claim(0);
  ASSERT_TRUE(Request("/docs/a.txt", 6));
  // The window is known only after the announcement, so the claims below meet a request that has a
  // live process behind it.
  ASSERT_TRUE(Pump([&] { return access->ExtractorWindow() != 0; }));
  // A claim by the requester that already holds the client leaves its own request alone.
  access->Claim(0);
  EXPECT_TRUE(abandoned.empty());
  access->Claim(3);
  EXPECT_THAT(abandoned, ElementsAre("6 /docs/a.txt"));
  EXPECT_TRUE(access->CurrentPath().empty());
  EXPECT_FALSE(access->IsBusy());
  EXPECT_EQ(access->CurrentRequester(), 3);
}

TEST_F(TextAccessTest, AReplyFromAnotherProcessIsIgnored) {
  Start({"ignore"});
  ASSERT_TRUE(Request("/docs/a.txt", 1));
  ASSERT_TRUE(Pump([&] { return access->ExtractorWindow() != 0; }));
  QProcess sender;
  sender.start(QString::fromStdString(test::HelperPath("copydata_sender")),
               {"TPUtilWindow", "TextAccessTest", "257", "injected text"});
  // Pump keeps this process handling messages while the sender runs. The sender prints the answer
  // it got, and 0 means that its text was not accepted.
  ASSERT_TRUE(Pump([&] { return sender.state() == QProcess::NotRunning; }));
  EXPECT_EQ(sender.readAllStandardOutput().trimmed().toStdString(), "0");
  EXPECT_TRUE(index.deliveries.empty());
}

TEST_F(TextAccessTest, OnlyTheFirstAnnouncementCounts) {
  Start({"reannounce", "end"});
  ASSERT_TRUE(Request("/docs/a.txt", 1));
  ASSERT_TRUE(Pump([&] { return access->ExtractorWindow() != 0; }));
  const platform::HWND first = access->ExtractorWindow();
  ASSERT_TRUE(PumpUntilDone());
  EXPECT_EQ(access->ExtractorWindow(), first);
  // The second announcement came with the request outstanding: it is sent again.
  EXPECT_THAT(Requests(), ElementsAre("256 /docs/a.txt *", "256 /docs/a.txt *"));
  // An announcement with a window of another process is ignored.
  platform::Msg msg;
  // The message carries the right process id but a window that belongs to the test itself. Both
  // have to fit before an announcement is taken.
  msg.message = WM_TEXT_READY;
  msg.senderPid = access->ProcessId();
  msg.lParam = static_cast<platform::LPARAM>(scanner->Handle());
  access->HandleReady(msg);
  EXPECT_EQ(access->ExtractorWindow(), first);
}

// What an uninstaller ends along with the running copy: the extractor that
// copy started, found by its published window.
TEST_F(TextAccessTest, TheRunningCopysExtractorIsFoundByItsWindow) {
  TTextAccessHooks hooks = Hooks();
  hooks.program = test::BuildPath("lib/ondo/ondo-textextractor");
  hooks.extraArguments.clear();
  access->SetHooks(hooks);
  const std::string file = platform::JoinPath(test::TestRoot(), "a.txt");
  std::ofstream(file) << "some words";
  ASSERT_TRUE(Request(file, 1));
  ASSERT_TRUE(Pump([&] { return access->ExtractorWindow() != 0; }));
  EXPECT_EQ(FindRunningCopyExtractor(getpid()), access->ProcessId());
  EXPECT_EQ(FindRunningCopyExtractor(getppid()), 0) << "another copy started none";
  EXPECT_EQ(FindRunningCopyExtractor(0), 0);
  // The request is brought to its end so that the extractor is not left in the middle of a file.
  EXPECT_TRUE(PumpUntilDone());
}

TEST_F(TextAccessTest, AMissingProgramDisablesTheClient) {
  TTextAccessHooks hooks = Hooks();
  hooks.program = platform::JoinPath(test::TestRoot(), "no-such-extractor");
  access->SetHooks(hooks);
  std::vector<std::string> errors;
  // The failure is reported inside the call: the callback has already run when Request returns
  // false, with no pumping needed.
  EXPECT_FALSE(Request("/docs/a.txt", 1, &errors));
  EXPECT_FALSE(access->Enabled());
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_THAT(errors[0], HasSubstr("TextAccess: Could not create process: "));
  EXPECT_THAT(ScanLog(), HasSubstr("TextAccess: Could not create process: "));
}

TEST(ExtractorErrorNames, KnownCodesByNameOthersAsNumbers) {
  // A code without a name is given as its decimal number, as 49 is.
  EXPECT_EQ(ExtractorErrorName(0), "OK");
  EXPECT_EQ(ExtractorErrorName(7), "FILEOPENFAILED");
  EXPECT_EQ(ExtractorErrorName(977), "EXCEPT_UNKNOWN");
  EXPECT_EQ(ExtractorErrorName(2304), "NOCHARSETMAPBINFILE");
  EXPECT_EQ(ExtractorErrorName(49), "49");
  // The codes in the second list lie directly beside fatal ones, 7 and 9 around 8 or 959 next to
  // 960, so a range that is off by one fails here.
  for (std::uint32_t code : {8u, 18u, 39u, 41u, 960u, 977u, 0xC0000005u}) EXPECT_TRUE(IsFatalExtractorError(code));
  for (std::uint32_t code : {7u, 9u, 38u, 42u, 959u, 978u}) EXPECT_FALSE(IsFatalExtractorError(code));
}

}  // namespace
}  // namespace ondo

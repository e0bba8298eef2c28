// The external-scanner channel over the real index library: a client
// program (another process with its window published) talks to the running
// scanner thread; the cases about the file source's paused pass and the
// access words call the channel directly on a thread acting as the scanner
// thread.
#include <gtest/gtest.h>

#include <QProcess>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "core/settings/buildidentity.h"
#include "platform/winbus.h"
#include "scanning/tabs/externalscanner.h"
#include "scanning/files/fileitem.h"
#include "scanning/scannerthread.h"
#include "scanning/extraction/textaccess.h"
#include "tests/core/loopback_http.h"
#include "tests/scanning/filescanner_fixture.h"
#include "tests/support/hextext.h"

namespace ondo::test {
namespace {

// One entry of a submitted record: a field number with two strings. The tests put a body in
// `value`; a body given in `text` is refused.
struct ExtField {
  std::int32_t id;
  std::string text;
  std::string value;
};

// A fixed block of 32 bytes: a length byte and 31 for the name, zeros after a shorter one. The
// payload offsets below count on this size.
std::string Name(const std::string& source) {
  std::string bytes;
  AppendShortString(bytes, source);
  return bytes;
}

// Layout: name at 0, key field at 32, entry count at 36, then 12 bytes for each entry (field
// number, offset of the text, offset of the value) and last the strings. With the one field {2,
// "x", "x"} the strings begin at 40 + 12 = 52, the text is at 52, the value at 54, and the record
// is 56 bytes long.
std::string Record(const std::string& source, std::int32_t key, const std::vector<ExtField>& fields) {
  std::string bytes = Name(source);
  AppendInt32(bytes, key);
  AppendInt32(bytes, static_cast<std::int32_t>(fields.size()));
  std::string texts;
  // Offsets count from the start of the payload, not of the string area, so the size of the whole
  // entry table has to be known before the first entry is written.
  const std::int32_t base = 40 + 12 * static_cast<std::int32_t>(fields.size());
  for (const ExtField& f : fields) {
    AppendInt32(bytes, f.id);
    AppendInt32(bytes, base + static_cast<std::int32_t>(texts.size()));
    // The ending zero is counted before the next offset is taken, so even an empty string takes a
    // byte of its own.
    texts += f.text + '\0';
    AppendInt32(bytes, base + static_cast<std::int32_t>(texts.size()));
    texts += f.value + '\0';
  }
  return bytes + texts;
}

// Serves both mark messages, 292 (unseen) and 293 (seen). The tests send field 0 with an empty
// value to mark a source without picking out an item.
std::string Mark(const std::string& source, std::int32_t field, const std::string& value) {
  std::string bytes = Name(source);
  AppendInt32(bytes, field);
  return bytes + value + '\0';
}

// The item is found by `value` in `field`, and the reply carries its field `result`: (5, 0, 2,
// "a") asks for field 5 of the item whose field 2 is "a".
std::string Lookup(const std::string& source, std::int32_t result, std::int32_t markSeen, std::int32_t field,
                   const std::string& value) {
  std::string bytes = Name(source);
  AppendInt32(bytes, result);
  AppendInt32(bytes, markSeen);
  AppendInt32(bytes, field);
  return bytes + value + '\0';
}

// The client reads "-" as no bytes.
std::string Hex(const std::string& bytes) { return bytes.empty() ? "-" : test::ToHex(bytes); }

// The client program, one command line at a time.
class Client {
 public:
  Client() {
    process_.start(QString::fromStdString(HelperPath("ext_scanner_client")), {});
    EXPECT_TRUE(process_.waitForStarted(10000));
  }
  // Closing the input as well lets a client that missed "quit" see the end of its commands; one
  // that still hangs after ten seconds is killed.
  ~Client() {
    process_.write("quit\n");
    process_.closeWriteChannel();
    if (!process_.waitForFinished(10000)) process_.kill();
  }
  // One line out, one line back, which keeps commands and answers paired. The 30 seconds count for
  // each wait for more output; after that "no answer" is returned, which matches no expected
  // result and so fails the caller's comparison.
  std::string Ask(const std::string& line) {
    process_.write((line + "\n").c_str());
    while (!process_.canReadLine()) {
      if (!process_.waitForReadyRead(30000)) return "no answer";
    }
    return process_.readLine().trimmed().toStdString();
  }
  std::string Send(std::uint64_t id, const std::string& bytes) {
    return Ask("send " + std::to_string(id) + " " + Hex(bytes));
  }
  // The next reply with the id ("" when none came).
  std::string Await(std::uint64_t id) {
    // The prefix is six characters long and the rest is hex. A reply that holds an empty string
    // still has its zero byte, so it differs from the "" returned here for no reply.
    const std::string line = Ask("await " + std::to_string(id));
    return line.rfind("reply ", 0) == 0 ? test::FromHex(line.substr(6)) : "";
  }
  // Message 296 asks and 297 brings the count as a 4-byte number. Without such a reply the result
  // is -1, which no real count equals.
  std::int32_t Count(const std::string& source) {
    Send(296, Name(source));
    const std::string reply = Await(297);
    return reply.size() == 4 ? *ReadInt32(reply, 0) : -1;
  }

 private:
  QProcess process_;
};

class ExternalScannerTest : public FileScannerTest {
 protected:
  // The thread goes first, because it uses the channel and the text client freed after it. A test
  // that stops the thread itself sets `thread` to null, so that it is not stopped twice. The build
  // flags outlive a test and are put back for the next one.
  void TearDown() override {
    if (thread) {
      EXPECT_TRUE(thread->Stop(kStopAtEndLimitMs, true));
      FreeScannerThread();
      thread = nullptr;
    }
    FreeExternalScanner();
    FreeTextAccess();
    ApplyBuildFlags({});
    FileScannerTest::TearDown();
  }

  // The real scanner thread with the channel and the run's text client,
  // which runs the built extractor.
  void StartThread() {
    // The extractor's start and reply limits run in real time here.
    SetScanClock(nullptr);
    // Channel and text client are in place before the thread is created, so it finds them from its
    // first step. The links are read, changed in one member and set again, which keeps the others.
    InstallExternalScanner();
    TScanningLinks links = ScanningLinks();
    links.textClient = &CreateTextAccess();
    SetScanningLinks(links);
    TTextAccessHooks hooks;
    hooks.program = BuildPath("lib/ondo/ondo-textextractor");
    TextAccess()->SetHooks(hooks);
    thread = &CreateScannerThread();
    thread->Resume();
    thread->WaitUntilReady();
    thread->SignalUIReady();
  }

  // (On the test's thread: the scanner thread may be running.)
  std::vector<std::int32_t> ItemsOf(const std::string& source) {
    return FindExternalItems(*database, 0, 0, "", source);
  }

  std::string LogText(const std::string& source) {
    return ondo::test::ReadAll(platform::JoinPath(dataFolder, source + "scan.log"));
  }

  // Waits (real time) until `done` holds.
  static bool WaitFor(const std::function<bool()>& done) {
    // The condition is called until it first holds and not again. Tests rely on this when the
    // condition itself sends a record: refused tries are repeated, and the one that is taken ends
    // the loop, so the record goes in once.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!done()) {
      if (std::chrono::steady_clock::now() > until) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
  }

  TScannerThread* thread = nullptr;
};

TEST_F(ExternalScannerTest, AClientReadsFieldsSubmitsLooksUpCountsAndRunsAnIncrementalScan) {
  StartThread();
  Client client;
  ASSERT_EQ(client.Send(288, Name("Notes")), "result 1");
  const std::string list = client.Await(289);
  // After a head of 8 bytes each entry takes 36, a number and a 32-byte name: 8 + 36 * 84 = 3032.
  // The entry of field 82 starts at 8 + 36 * 82 = 2960 and its name at 2964.
  ASSERT_EQ(list.size(), 3032u);
  EXPECT_EQ(*ReadInt32(list, 0), 4);
  EXPECT_EQ(*ReadInt32(list, 4), 83);
  EXPECT_EQ(*ReadInt32(list, 8), 0);
  EXPECT_EQ(ReadShortString(list.substr(12)).value(), "src");
  EXPECT_EQ(*ReadInt32(list, 8 + 36 * 82), 82);
  EXPECT_EQ(ReadShortString(list.substr(12 + 36 * 82)).value(), "cols");

  // Key 2 makes field 2 the identity of the record, so the versions v1 and v2 of "a" end up as one
  // item.
  const auto note = [](const std::string& name, const std::string& version) {
    return Record("Notes", 2, {{0, "Notes", ""}, {2, name, name}, {5, version, ""}, {7, "", "body " + version}});
  };
  EXPECT_EQ(client.Send(295, note("a", "v1")), "result 1");
  EXPECT_EQ(client.Send(295, note("a", "v2")), "result 1");
  EXPECT_EQ(client.Count("Notes"), 1);
  // The key field 60 is not among the fields sent, so there is no value to match an older item by,
  // and the record becomes a new one.
  EXPECT_EQ(client.Send(295, Record("Notes", 60, {{2, "keyless", "keyless"}})), "result 1");
  EXPECT_EQ(client.Count("Notes"), 2);

  client.Send(290, Lookup("Notes", 5, 0, 2, "a"));
  EXPECT_EQ(client.Await(291), std::string("v2") + '\0');
  // A value that matches nothing still gets a reply, a single zero byte.
  client.Send(290, Lookup("Notes", 5, 0, 2, "nobody"));
  EXPECT_EQ(client.Await(291), std::string(1, '\0'));

  // The order matters: clear the marks, mark what is still there, then delete the rest. "a" is
  // marked and stays, the keyless item is not and goes, so the count falls from 2 to 1.
  EXPECT_EQ(client.Send(292, Mark("Notes", 0, "")), "result 1");
  EXPECT_EQ(client.Send(293, Mark("Notes", 2, "a")), "result 1");
  EXPECT_EQ(client.Send(294, Name("Notes")), "result 1");
  EXPECT_EQ(client.Count("Notes"), 1);
  const std::vector<std::int32_t> left = ItemsOf("Notes");
  ASSERT_EQ(left.size(), 1u);
  EXPECT_EQ(database->GetFieldText(2, left[0]), "a");
  EXPECT_NE(LogText("Notes").find("MarkAsUnseen \r\n"), std::string::npos);
  EXPECT_NE(LogText("Notes").find("MarkAsSeen a\r\n"), std::string::npos);
  EXPECT_NE(LogText("Notes").find("DeleteUnseen\r\n"), std::string::npos);
}

TEST_F(ExternalScannerTest, MalformedPayloadsAreRefusedAndChangeNothing) {
  StartThread();
  Client client;
  // The one good record is the measure: after all the refused payloads the count must still be 1.
  ASSERT_EQ(client.Send(295, Record("Web", 2, {{2, "kept", "kept"}})), "result 1");
  std::string hugeCount = Record("Web", 2, {{2, "x", "x"}});
  // Bytes 36 to 39 hold the entry count, which becomes 2147483647; a table of that many 12-byte
  // entries cannot lie in a 56-byte record.
  hugeCount[36] = hugeCount[37] = hugeCount[38] = '\xff';
  hugeCount[39] = '\x7f';
  std::string pastEnd = Record("Web", 2, {{2, "x", "x"}});
  // Byte 44 begins the text offset of the first entry. It becomes 112, past the 56 bytes of the
  // record.
  pastEnd[44] = '\x70';
  std::string noNul = Record("Web", 2, {{2, "x", "x"}});
  // The value's offset, 54, still lies inside the record, but no zero byte follows to end the
  // string.
  noNul.pop_back();
  std::string longName = Record("Web", 2, {{2, "y", "y"}});
  longName[0] = '\xff';  // cut to 31: the name then runs into zero bytes
  const struct {
    const char* what;
    std::uint64_t id;
    std::string bytes;
  } cases[] = {
      {"short header", 295, Name("Web").substr(0, 20)},
      {"no entry count", 295, Name("Web") + "\x02\0\0\0"},
      {"huge N", 295, hugeCount},
      {"offset past the end", 295, pastEnd},
      {"text without NUL", 295, noNul},
      {"empty source submit", 295, Record("", 2, {{2, "z", "z"}})},
      {"empty source mark", 292, Mark("", 0, "")},
      {"empty source delete", 294, Name("")},
      {"mark value without NUL", 292, Name("Web") + std::string("\0\0\0\0abc", 7)},
      {"lookup without value", 290, Name("Web") + std::string(12, '\0')},
      {"name only count", 296, Name("").substr(0, 10)},
  };
  for (const auto& c : cases) EXPECT_EQ(client.Send(c.id, c.bytes), "result 0") << c.what;
  EXPECT_EQ(client.Count("Web"), 1);
  // A length byte above 31 counts as 31; the name ends at its first zero byte.
  EXPECT_EQ(client.Send(295, longName), "result 1");
  EXPECT_EQ(client.Count("Web"), 2);
  // A body belongs in the second string of its entry. One in the first is refused, and unlike the
  // cases above the test also expects a line in the source's log.
  EXPECT_EQ(client.Send(295, Record("Web", 2, {{7, "text in the body", ""}})), "result 0");
  EXPECT_NE(LogText("Web").find("External scanner submitted a non-nil value for the \"body\" field."),
            std::string::npos);
  EXPECT_EQ(client.Count("Web"), 2);
}

TEST_F(ExternalScannerTest, DocumentsAreFetchedExtractedAndIndexed) {
  // Set by the test while the server's handler reads it on another thread, hence atomic. As long
  // as it is false, slow.txt stays pending.
  std::atomic<bool> release{false};
  LoopbackHttpServer server([&](const HttpSeen& seen) {
    HttpAnswer answer;
    if (seen.path == "/docs/a.txt?id=7") {
      answer.body = "zebraweb words";
    } else if (seen.path == "/slow.txt") {
      while (!release.load()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
      answer.body = "late";
    } else {
      answer.status = 404;
    }
    return answer;
  });
  const std::string local = disk + "local.txt";
  std::ofstream(local) << "quokkalocal words";
  StartThread();
  Client client;
  // The marker in place of a body has the channel get the text itself, from the address made of
  // field 3 followed by field 2.
  const auto document = [](const std::string& folder, const std::string& name) {
    return Record("Web", 2, {{2, name, name}, {3, folder, folder}, {7, "", kFetchBodyMarker}});
  };
  const std::string site = server.Url("/");
  ASSERT_EQ(client.Send(295, document(site + "docs/", "a.txt?id=7")), "result 1");
  ASSERT_TRUE(WaitFor([&] { return server.CountFor("/docs/a.txt?id=7") == 1; }));
  // The next record waits for the document; a resubmission is taken then.
  ASSERT_TRUE(WaitFor([&] { return client.Send(295, document(disk, "local.txt")) == "result 1"; }));
  ASSERT_TRUE(WaitFor([&] { return client.Send(295, document(site, "missing.txt")) == "result 1"; }));
  ASSERT_TRUE(WaitFor([&] { return LogText("Web").find("download failure") != std::string::npos; }));
  const std::vector<std::int32_t> items = ItemsOf("Web");
  // A failed download keeps its item, so there are three, in the order sent, and items[2] is the
  // one the log line has to name.
  ASSERT_EQ(items.size(), 3u);
  EXPECT_NE(LogText("Web").find("Content indexer reports error 0 (" + std::to_string(items[2]) +
                                ",download failure (" + site + "missing.txt))"),
            std::string::npos);
  ASSERT_TRUE(WaitFor([&] { return client.Send(295, document(site, "slow.txt")) == "result 1"; }));
  // Only one document can be pending: while slow.txt is held, the next record is refused. The
  // record taken after the release shows that the wait is over.
  EXPECT_EQ(client.Send(295, document(site, "other.txt")), "result 0");
  release.store(true);
  ASSERT_TRUE(WaitFor([&] { return client.Send(295, Record("Web", 2, {{2, "last", "last"}})) == "result 1"; }));
  EXPECT_TRUE(thread->Stop(kStopAtEndLimitMs, true));
  FreeScannerThread();
  thread = nullptr;
  EXPECT_EQ(FindInBody("zebraweb"), std::vector<std::int32_t>{items[0]}) << LogText("Web") << LogText("TextAccess");
  EXPECT_EQ(FindInBody("quokkalocal"), std::vector<std::int32_t>{items[1]});
}

// The last document of a run of fetches is closed and committed when its
// text ends, with no further fetch to push it in; one still being fetched
// when the program ends is closed then, so that the next start keeps it.
TEST_F(ExternalScannerTest, TheLastFetchedDocumentIsFinishedAndOneInFlightIsClosedAtExit) {
  std::atomic<bool> release{false};
  LoopbackHttpServer server([&](const HttpSeen& seen) {
    HttpAnswer answer;
    if (seen.path == "/last.txt") {
      answer.body = "okapilast words";
    } else if (seen.path == "/held.txt") {
      while (!release.load()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
      answer.body = "held";
    } else {
      answer.status = 404;
    }
    return answer;
  });
  StartThread();
  Client client;
  const auto document = [&](const std::string& name) {
    const std::string site = server.Url("/");
    return Record("Web", 2, {{2, name, name}, {3, site, site}, {7, "", kFetchBodyMarker}});
  };
  ASSERT_EQ(client.Send(295, document("last.txt")), "result 1");
  // The item is in the index as soon as its record is taken; only its text has to be waited for.
  const std::vector<std::int32_t> items = ItemsOf("Web");
  ASSERT_EQ(items.size(), 1u);
  EXPECT_TRUE(WaitFor([&] { return FindInBody("okapilast") == std::vector<std::int32_t>{items[0]}; }))
      << LogText("Web") << LogText("TextAccess");

  ASSERT_TRUE(WaitFor([&] { return client.Send(295, document("held.txt")) == "result 1"; }));
  // The request must have reached the server before the stop, or the document would not surely be
  // in flight.
  ASSERT_TRUE(WaitFor([&] { return server.CountFor("/held.txt") == 1; }));
  // The answer is still held back, so the stop has to succeed without it. Releasing it earlier
  // could let the document finish, and the closing at exit would not be tested.
  EXPECT_TRUE(thread->Stop(kStopAtEndLimitMs, true));
  FreeScannerThread();
  thread = nullptr;
  release.store(true);
  FreeTextAccess();
  // The old object lets go of the folder before a new one loads it, as at the next start of the
  // program.
  database.reset();
  database = std::make_unique<TAllDatabase>(100, "All", "all", dataFolder);
  WaitForDatabaseLoad(database.get(), IndexCore());
  database->Load();
  EXPECT_EQ(ItemsOf("Web").size(), 2u) << LogText("Web");
  EXPECT_NE(LogText("Web").find("Document not read before the end, item closed without its text (" +
                                server.Url("/") + "held.txt)"),
            std::string::npos)
      << LogText("Web");
  EXPECT_EQ(FindInBody("okapilast"), std::vector<std::int32_t>{items[0]});
}

}  // namespace
}  // namespace ondo::test

namespace ondo::test {
namespace {

// An external source's full mark-and-delete while the file source's own full
// pass is paused half-way leaves the file source's marks: the item of a file
// deleted meanwhile still goes at the end of that pass.
TEST_F(ExternalScannerTest, AnExternalDeleteUnseenKeepsThePausedFilePassMarks) {
  for (const char* name : {"a.bin", "b.bin", "c.bin", "d.bin"}) MakeFile(std::string("f/") + name);
  RunScan();
  ASSERT_EQ(Items().count(disk + "f/b.bin"), 1u);
  std::filesystem::remove(disk + "f/b.bin");
  int steps = 0;
  // The pass is stopped at the fourth call, before its end, when it would drop the item of the
  // removed b.bin.
  RunScanUntil([&](TFileScanner&) { return ++steps > 3; });
  WithScanner([](TFileScanner& scanner) {
    scanner.PauseScan();
    ASSERT_EQ(scanner.GetState().GetState(), kScanPaused);
  });
  OnScanner([&] {
    TExternalScanner channel;
    ASSERT_TRUE(channel.HandleCopyData(0, 295, Record("Ext", 2, {{2, "x", "x"}})));
    ASSERT_TRUE(channel.HandleCopyData(0, 295, Record("Ext", 2, {{2, "y", "y"}})));
    ASSERT_TRUE(channel.HandleCopyData(0, 292, Mark("Ext", 0, "")));
    ASSERT_TRUE(channel.HandleCopyData(0, 293, Mark("Ext", 2, "x")));
    ASSERT_TRUE(channel.HandleCopyData(0, 294, Name("Ext")));
  });
  ASSERT_EQ(ItemsOf("Ext").size(), 1u);
  // Takes the paused pass to its end. Had its marks been disturbed, b.bin could remain or a living
  // file be missing, and the two path lists would differ.
  RunScan();
  EXPECT_EQ(Difference(IndexedPaths(), DiskPaths()), "");
}

// In the workgroup-server edition a fetched document that is a file of this
// computer gets the file's own access words, whatever the record sent.
TEST_F(ExternalScannerTest, AFetchedLocalFileGetsItsOwnAccessWordsOnAServer) {
  BuildFlags flags;
  flags.edition = kEditionWorkgroupServer;
  ApplyBuildFlags(flags);
  const std::string file = MakeFile("private.txt");
  ASSERT_EQ(::chmod(file.c_str(), 0600), 0);
  TFileRecord expected;
  expected.FillAcl(file);
  // The words sent must differ from the file's own, or the check of field 66 would pass whichever
  // was stored.
  ASSERT_NE(expected.Allow(), "Sx1x1x0 ");
  const std::vector<ExtField> fields{{2, "private.txt", "private.txt"}, {3, disk, disk}, {66, "Sx1x1x0 ", "Sx1x1x0 "},
                                  {7, "", kFetchBodyMarker}};
  // The counterpart: an http address is no file of this computer, so the words sent are kept.
  const std::vector<ExtField> web{{2, "w.txt", "w.txt"}, {3, "http://127.0.0.1:1/", ""}, {66, "Sx1x1x0 ", ""},
                               {7, "", kFetchBodyMarker}};
  OnScanner([&] {
    TExternalScanner channel;
    ASSERT_TRUE(channel.HandleCopyData(0, 295, Record("Share", 2, fields)));
    // No scanner thread finishes the first document here, so the test ends it with an error; while
    // it is pending, the second record would be refused.
    channel.ExternalTextError(database->LastAddedItem(), 0, "test");
    channel.FinishPendingExternalText();
    ASSERT_TRUE(channel.HandleCopyData(0, 295, Record("Share", 2, web)));
  });
  const std::vector<std::int32_t> items = ItemsOf("Share");
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(database->GetFieldText(66, items[0]), expected.Allow());
  EXPECT_EQ(database->GetFieldText(67, items[0]), expected.Deny());
  EXPECT_EQ(database->GetFieldText(66, items[1]), "Sx1x1x0 ");
}

}  // namespace
}  // namespace ondo::test

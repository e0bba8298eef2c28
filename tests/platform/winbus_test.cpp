/*
 * Exercises window messaging within one thread, between threads and between processes.
 * RecordingWindow stores what reaches the test's thread, LoopThread owns a window on a second
 * thread, and Peer runs a helper process whose window is found by class and title. Posted messages
 * are handled only when the owning thread pumps, so tests post first and then call PumpUntil;
 * sends return after the handler has answered or the limit has passed. Handlers compute their
 * results from the input, which lets a test tell a real answer from a default one.
 */
#include "platform/winbus.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <thread>
#include <vector>

#include "platform/eventlog.h"
#include "platform/folders.h"
#include "platform/process.h"
#include "tests/platform/open_bus_folder.h"
#include "tests/support/test_env.h"

namespace fs = std::filesystem;
using namespace ondo::platform;

namespace {

using Clock = std::chrono::steady_clock;

// Handles this thread's messages until `done` holds or the limit passes.
template <class Pred>
bool PumpUntil(Pred done, int limitMs = 10000) {
  const auto deadline = Clock::now() + std::chrono::milliseconds(limitMs);
  // The condition is tested before the deadline, so a condition that already holds succeeds even
  // with a limit of zero.
  while (!done()) {
    if (Clock::now() > deadline) return false;
    // The wait is kept to 20 ms so that conditions not tied to a message, such as a process ending
    // or a log line appearing, are also noticed.
    WaitThreadMessage(20);
    PumpThreadMessages();
    QCoreApplication::processEvents();
  }
  return true;
}

struct Received {
  std::uint32_t message;
  WPARAM wParam;
  LPARAM lParam;
};

// A window of the calling thread that records what it receives.
class RecordingWindow {
 public:
  RecordingWindow() : window_([this](Msg& m) { return Record(m); }) {}
  RecordingWindow(const std::string& cls, const std::string& title)
      : window_(cls, title, [this](Msg& m) { return Record(m); }) {}
  HWND Handle() const { return window_.Handle(); }
  bool Published() const { return window_.Published(); }
  std::vector<Received> got;
  std::vector<std::string> copyData;
  std::thread::id lastThread;

 private:
  bool Record(Msg& m) {
    lastThread = std::this_thread::get_id();
    if (m.message == WM_COPYDATA) {
      const auto* cds = reinterpret_cast<const COPYDATASTRUCT*>(m.lParam);
      // The length is passed explicitly, so zero bytes inside the data are kept, and the copy
      // stays valid after the handler returns.
      copyData.emplace_back(static_cast<const char*>(cds->lpData), cds->cbData);
      m.result = static_cast<LRESULT>(cds->dwData);
      return true;
    }
    got.push_back({m.message, m.wParam, m.lParam});
    // Doubling lParam gives senders an answer they can check: 21 comes back as 42.
    m.result = m.lParam * 2;
    return true;
  }
  // Declared last, so the vectors its handler writes to are built before the window and destroyed
  // after it.
  MessageWindow window_;
};

// A payload that reports its own destruction through a flag. The flag belongs to the test and must
// outlive the record.
class Record : public MessagePayload {
 public:
  explicit Record(bool* freed) : freed_(freed) {}
  ~Record() override { *freed_ = true; }

 private:
  bool* freed_;
};

// A helper process serving a published window; ends it on destruction.
class Peer {
 public:
  // Returns once the helper's window can be found or the helper has ended. In the second case the
  // handle stays 0, which is why tests assert that Handle() is nonzero before using it.
  explicit Peer(const std::string& title) : title_(title) {
    std::string error;
    proc_ = StartProcess(ondo::test::HelperPath("winbus_peer"), {"serve", title}, {}, &error);
    EXPECT_TRUE(proc_.Valid()) << error;
    // The assignment inside the condition stores the handle on the same pass that finds it.
    // Pumping while waiting also lets this thread serve messages that arrive during the helper's
    // start.
    PumpUntil([&] { return (hwnd_ = FindWindow("OndoTestPeer", title)) != 0 || proc_.Wait(0); });
  }
  ~Peer() {
    // A process that a test has already ended and waited for is left alone, so its old pid is not
    // signalled again.
    if (proc_.Valid() && !proc_.Finished()) {
      kill(proc_.Pid(), SIGCONT);
      kill(proc_.Pid(), SIGKILL);
      proc_.Wait(5000);
    }
  }
  HWND Handle() const { return hwnd_; }
  ProcessHandle& Process() { return proc_; }

 private:
  std::string title_;
  ProcessHandle proc_;
  HWND hwnd_ = 0;
};

std::string ReadFile(const std::string& path) {
  return ondo::test::ReadAll(path);
}

}  // namespace

// ---------------------------------------------------------------------------
// Windows of this process

TEST(WinBusLocal, PostsArriveInOrderOnTheOwnerThread) {
  RecordingWindow window;
  std::thread poster([&] {
    for (int i = 0; i < 300; ++i) EXPECT_TRUE(PostMessage(window.Handle(), WM_USER + 5, 1, i));
  });
  // Joining before pumping means that all 300 posts are made before the first one is handled; the
  // order then comes from the queue and not from the timing of the two threads.
  poster.join();
  ASSERT_TRUE(PumpUntil([&] { return window.got.size() == 300; }));
  for (int i = 0; i < 300; ++i) {
    EXPECT_EQ(window.got[i].message, WM_USER + 5);
    EXPECT_EQ(window.got[i].lParam, i);
  }
  EXPECT_EQ(window.lastThread, std::this_thread::get_id());
}

// Follows one record through each way a post can end. It must be destroyed exactly when nobody
// holds it any more: after the handler returns, when the post fails, or when the window goes away
// with the message still queued. A handler that moves the payload out becomes its owner.
TEST(WinBusLocal, RecordsAreFreedByTheReceivingSide) {
  struct Case {
    const char* name;
    bool take;           // the handler keeps the record
    bool goneBeforePost; // the window is gone when posting
    bool goneBeforeRun;  // the window is gone before its messages run
    bool posted, handled;
  };
  const Case cases[] = {
      {"handler leaves it", false, false, false, true, true},
      {"handler takes it", true, false, false, true, true},
      {"window gone before the post", false, true, false, false, false},
      {"window gone before delivery", false, false, true, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    bool freed = false, handled = false;
    std::unique_ptr<MessagePayload> kept;
    auto window = std::make_unique<MessageWindow>([&](Msg& m) {
      handled = true;
      // lParam carries the record's address as a number, while payload carries its ownership; both
      // must name the same object.
      EXPECT_EQ(reinterpret_cast<MessagePayload*>(m.lParam), m.payload.get());
      if (c.take) kept = std::move(m.payload);
      return true;
    });
    const HWND hwnd = window->Handle();
    if (c.goneBeforePost) window.reset();
    auto record = std::make_unique<Record>(&freed);
    // The address is taken in a separate statement because the order in which call arguments are
    // evaluated is not fixed: reading it inside the call could happen after the move and give
    // null.
    const auto address = reinterpret_cast<LPARAM>(record.get());
    EXPECT_EQ(PostMessage(hwnd, WM_USER + 7, 0, address, std::move(record)), c.posted);
    if (c.goneBeforeRun) window.reset();
    PumpThreadMessages();
    EXPECT_EQ(handled, c.handled);
    EXPECT_EQ(freed, !c.take);
    // Releases the record in the case where the handler took it; in the other cases kept is
    // already empty.
    kept.reset();
    EXPECT_TRUE(freed);
  }
}

TEST(WinBusLocal, PlainPostsFailForGoneWindowsAndCopyData) {
  HWND gone;
  {
    RecordingWindow window;
    gone = window.Handle();
    // Copy data cannot go through a plain post, even to a live window; PostCopyData is the call
    // that carries the bytes along.
    EXPECT_FALSE(PostMessage(window.Handle(), WM_COPYDATA, 0, 0));
  }
  EXPECT_FALSE(PostMessage(gone, WM_USER, 0, 0));
  EXPECT_FALSE(PostMessage(0, WM_USER, 0, 0));
  EXPECT_FALSE(IsWindow(gone));
  // Starts at a nonzero value so that the check for 0 proves that a failed send clears the result.
  LRESULT r = 5;
  EXPECT_FALSE(SendMessageTimeout(gone, WM_USER, 0, 0, 100, &r));
  EXPECT_EQ(r, 0);
}

// A thread that owns a window and drives its own message loop.
class LoopThread {
 public:
  explicit LoopThread(MessageWindow::Handler handler) {
    // Started in the body and not in the initialiser list: thread_ is declared before hwnd_ and
    // stop_, so a thread started there could use them before they are initialised.
    thread_ = std::thread([this, handler] {
      MessageWindow window(handler);
      hwnd_ = window.Handle();
      while (!stop_) {
        // The limit bounds how long the destructor waits, since setting stop_ sends no message to
        // wake the loop.
        WaitThreadMessage(20);
        PumpThreadMessages();
      }
    });
    while (hwnd_ == 0) std::this_thread::yield();
  }
  ~LoopThread() {
    stop_ = true;
    thread_.join();
  }
  HWND Handle() const { return hwnd_; }

 private:
  std::thread thread_;
  std::atomic<HWND> hwnd_{0};
  std::atomic<bool> stop_{false};
};

// A thread waiting for its messages wakes as soon as a message sent to it
// has been handled, as it does for a posted one.
TEST(WinBusLocal, AWaitEndsOnceASentMessageIsHandled) {
  RecordingWindow mine;
  const HWND window = mine.Handle();
  std::atomic<bool> answered{false};
  std::thread sender([&] {
    LRESULT r = 0;
    answered = SendMessageTimeout(window, WM_USER + 7, 0, 5, 60000, &r) && r == 10;
  });
  const auto start = Clock::now();
  // Nothing pumps in this test, so the sent message has to be handled inside the wait itself. One
  // wait may last 60 seconds, so finishing in under 30 shows that the message ended it and not the
  // limit.
  bool woke = false;
  while (!woke && Clock::now() - start < std::chrono::seconds(60)) woke = WaitThreadMessage(60000);
  sender.join();
  EXPECT_TRUE(woke);
  EXPECT_TRUE(answered);
  EXPECT_LT(Clock::now() - start, std::chrono::seconds(30)) << "not woken by the sent message";
  ASSERT_EQ(mine.got.size(), 1u);
  EXPECT_EQ(mine.got[0].message, WM_USER + 7);
}

TEST(WinBusLocal, SendIsADirectCallOnTheSameThreadAndQueuedFromAnother) {
  RecordingWindow mine;
  EXPECT_EQ(SendMessage(mine.Handle(), WM_USER + 1, 0, 21), 42);
  ASSERT_EQ(mine.got.size(), 1u);  // handled before SendMessage returned

  std::thread::id ranOn;
  LoopThread other([&](Msg& m) {
    ranOn = std::this_thread::get_id();
    m.result = m.lParam + 1;
    return true;
  });
  // The handler adds one, so 41 gives 42. The send returns only after the handler has run, so
  // ranOn is already set when it is read below.
  EXPECT_EQ(SendMessage(other.Handle(), WM_USER + 1, 0, 41), 42);
  EXPECT_NE(ranOn, std::this_thread::get_id());

  // A copy-data record sent across threads arrives whole.
  std::string seen;
  LoopThread copier([&](Msg& m) {
    // Declines everything except copy data, so the bytes in seen can only come from the record
    // sent below.
    if (m.message != WM_COPYDATA) return false;
    const auto* cds = reinterpret_cast<const COPYDATASTRUCT*>(m.lParam);
    seen.assign(static_cast<const char*>(cds->lpData), cds->cbData);
    m.result = static_cast<LRESULT>(cds->dwData);
    return true;
  });
  LRESULT r = 0;
  // The explicit length of 3 keeps the zero byte and the letter after it; building the string from
  // the literal alone would stop at "a".
  EXPECT_TRUE(SendCopyData(copier.Handle(), mine.Handle(), 129, std::string("a\0b", 3), 5000, &r));
  EXPECT_EQ(r, 129);
  EXPECT_EQ(seen, std::string("a\0b", 3));
}

TEST(WinBusLocal, AThreadsQtEventLoopDeliversItsMessages) {
  std::atomic<HWND> hwnd{0};
  std::atomic<int> posts{0};
  std::unique_ptr<QThread> thread(QThread::create([&] {
    // Created before the window because the handler calls quit() on it; it is also destroyed after
    // the window. No call here pumps messages by hand, so delivery depends on this loop alone.
    QEventLoop own;
    MessageWindow window([&](Msg& m) {
      if (m.message == WM_USER + 1) ++posts;
      if (m.message == WM_CLOSE) own.quit();
      m.result = 5;
      return true;
    });
    hwnd = window.Handle();
    own.exec();
  }));
  thread->start();
  while (hwnd == 0) std::this_thread::yield();
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(PostMessage(hwnd, WM_USER + 1, 0, i));
  EXPECT_EQ(SendMessage(hwnd, WM_USER + 2, 0, 0), 5);
  // Posted last, so the three counted posts are handled before the loop is told to quit. The count
  // is read after the thread has ended.
  EXPECT_TRUE(PostMessage(hwnd, WM_CLOSE, 0, 0));
  ASSERT_TRUE(thread->wait(10000));
  EXPECT_EQ(posts, 3);
}

TEST(WinBusLocal, SendersHandleMessagesSentToThemWhileTheyWait) {
  // The other thread answers a send by sending back to the sender's window
  // before it returns: the waiting sender must handle that meanwhile.
  RecordingWindow mine;
  LoopThread other([&](Msg& m) {
    m.result = SendMessage(mine.Handle(), WM_USER + 3, 0, m.lParam) + 1;
    return true;
  });
  // The other thread passes 10 back to this window, which doubles it to 20, and then adds 1,
  // giving 21. If the waiting sender did not handle that inner call, each thread would wait for
  // the other.
  EXPECT_EQ(SendMessage(other.Handle(), WM_USER + 2, 0, 10), 21);
  ASSERT_EQ(mine.got.size(), 1u);
  EXPECT_EQ(mine.got[0].message, WM_USER + 3u);
}

TEST(WinBusLocal, SendToABusyThreadTimesOut) {
  std::mutex m;
  std::condition_variable cv;
  bool release = false;
  std::atomic<HWND> hwnd{0};
  std::thread busy([&] {
    MessageWindow window([](Msg& msg) {
      msg.result = 9;
      return true;
    });
    // Once the handle is visible the main thread may send, while this thread goes on to block
    // without pumping.
    hwnd = window.Handle();
    std::unique_lock<std::mutex> lock(m);
    cv.wait(lock, [&] { return release; });  // handles nothing meanwhile
    PumpThreadMessages();                     // the late call still runs, unharmed
  });
  while (hwnd == 0) std::this_thread::yield();
  LRESULT r = 1;
  // The handler would answer 9, so a result of 0 shows that the send gave up without taking an
  // answer. The queued call still runs later, when the sender no longer waits for it.
  EXPECT_FALSE(SendMessageTimeout(hwnd, WM_USER, 0, 0, 100, &r));
  EXPECT_EQ(r, 0);
  {
    std::lock_guard<std::mutex> lock(m);
    // Set under the mutex so that the change cannot fall between the waiter's check of the flag
    // and its going to sleep, which would lose the wake-up.
    release = true;
  }
  cv.notify_all();
  busy.join();
}

TEST(WinBusLocal, WindowsOfAnEndedThreadAreGone) {
  HWND hwnd = 0;
  std::thread([&] {
    // The object is deliberately not deleted, so its destructor cannot be what removes the window;
    // the end of the thread has to do it.
    auto* leaked = new MessageWindow([](Msg&) { return true; });  // never unregistered
    hwnd = leaked->Handle();
  }).join();
  EXPECT_FALSE(IsWindow(hwnd));
  EXPECT_FALSE(PostMessage(hwnd, WM_USER, 0, 0));
  EXPECT_FALSE(SendMessageTimeout(hwnd, WM_USER, 0, 0, 100, nullptr));
}

// ---------------------------------------------------------------------------
// Registered messages and the directory

TEST(WinBusRegistry, NamesGetStableNumbersFromTheUserTable) {
  const std::uint32_t a = RegisterWindowMessage("WM_ONDO_ACTIVATE");
  const std::uint32_t b = RegisterWindowMessage("WM_ONDO_DESKBAND");
  EXPECT_GE(a, kFirstRegisteredMessage);
  EXPECT_LE(a, kLastRegisteredMessage);
  EXPECT_NE(a, b);
  EXPECT_EQ(RegisterWindowMessage("WM_ONDO_ACTIVATE"), a);
  // The table holds one name per line, so a line break in a name would corrupt it. Such names, and
  // the empty one, get 0, which lies outside the registered range.
  for (const char* bad : {"", "two\nlines", "cr\r"}) EXPECT_EQ(RegisterWindowMessage(bad), 0u) << bad;
  // The table is the shared record: its lines name both messages.
  const std::string table = ReadFile(JoinPath(WinBusFolder(), "messages"));
  EXPECT_NE(table.find("WM_ONDO_ACTIVATE\n"), std::string::npos);
  EXPECT_NE(table.find("WM_ONDO_DESKBAND\n"), std::string::npos);
}

TEST(WinBusRegistry, ATableCutShortStillTakesNewNames) {
  const std::string folder = WinBusFolder();
  ASSERT_FALSE(folder.empty());
  { std::ofstream(JoinPath(folder, "messages")) << "c000 WM_FIRST\nc001 WM_CUT"; }
  // The last line of the table has no line break, yet its name must count. WM_NEXT then gets C002,
  // and asking for WM_CUT again shows that the new entry was not glued onto the unfinished line.
  EXPECT_EQ(RegisterWindowMessage("WM_FIRST"), 0xC000u);
  EXPECT_EQ(RegisterWindowMessage("WM_CUT"), 0xC001u);
  EXPECT_EQ(RegisterWindowMessage("WM_NEXT"), 0xC002u);
  EXPECT_EQ(RegisterWindowMessage("WM_CUT"), 0xC001u);
}

TEST(WinBusDirectory, PublishedWindowsAreFoundByClassAndTitle) {
  RecordingWindow main("TDesktopMainForm", "Ondo - Search");
  RecordingWindow band("OndoDeskBandWorker", "band");
  RecordingWindow hidden;  // not published
  ASSERT_TRUE(main.Published());
  ASSERT_TRUE(band.Published());
  // An empty class or title matches anything. With both empty the first published window is
  // expected, which is main; a class and a title that belong to different windows match nothing.
  struct Case {
    std::string cls, title;
    HWND expected;
  } cases[] = {
      {"TDesktopMainForm", "", main.Handle()},      {"", "band", band.Handle()},
      {"OndoDeskBandWorker", "band", band.Handle()}, {"OndoDeskBandWorker", "Ondo - Search", 0},
      {"NoSuchClass", "", 0},                        {"", "", main.Handle()},
  };
  for (const auto& c : cases) EXPECT_EQ(FindWindow(c.cls, c.title), c.expected) << c.cls << "/" << c.title;

  auto all = EnumWindows();
  // The unpublished window is not listed, though IsWindow still knows it. The published ones come
  // in the order they were created, so band is at index 1.
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[1].className, "OndoDeskBandWorker");
  EXPECT_EQ(WindowProcessId(band.Handle()), getpid());
  EXPECT_EQ(WindowClassName(main.Handle()), "TDesktopMainForm");
  EXPECT_TRUE(IsWindow(hidden.Handle()));

  // Titles with line breaks survive, and changes are seen by finders.
  ASSERT_TRUE(SetWindowTitle(main.Handle(), "Ondo\nline two\\"));
  // The title holds a line break and ends in a single backslash, so both must come back unchanged,
  // in the search as well as in the title read back.
  EXPECT_EQ(FindWindow("", "Ondo\nline two\\"), main.Handle());
  EXPECT_EQ(WindowTitle(main.Handle()), "Ondo\nline two\\");
}

TEST(WinBusDirectory, TheFolderIsPrivate) {
  RecordingWindow w("C", "T");
  ASSERT_TRUE(w.Published());
  struct stat st {};
  ASSERT_EQ(stat(WinBusFolder().c_str(), &st), 0);
  // The mask drops the file type bits; 0700 leaves group and others without access.
  EXPECT_EQ(st.st_mode & 0777, 0700u);
}

// ---------------------------------------------------------------------------
// Other processes

TEST(WinBusProcesses, PostedAndRegisteredMessagesTravelBothWays) {
  RecordingWindow mine("OndoTestWindow", "posts");
  Peer peer("posts");
  ASSERT_NE(peer.Handle(), 0u);
  EXPECT_EQ(WindowProcessId(peer.Handle()), peer.Process().Pid());

  const std::uint32_t ping = RegisterWindowMessage("WM_ONDO_TEST_PING");
  // wParam tells the peer which window to answer, and in its reply the peer puts its own handle
  // there.
  ASSERT_TRUE(PostMessage(peer.Handle(), ping, mine.Handle(), 77));
  ASSERT_TRUE(PumpUntil([&] { return !mine.got.empty(); }));
  // The peer answered with the number it registered for the same name.
  EXPECT_EQ(mine.got[0].message, ping);
  EXPECT_EQ(mine.got[0].wParam, peer.Handle());
  EXPECT_EQ(mine.got[0].lParam, 77);

  mine.got.clear();
  for (int i = 0; i < 500; ++i) ASSERT_TRUE(PostMessage(peer.Handle(), WM_USER + 1, mine.Handle(), i));
  ASSERT_TRUE(PumpUntil([&] { return mine.got.size() == 500; }));
  // Each number makes the trip to the peer and back, so a swap in either direction shows up here.
  // The assertion stops at the first one instead of reporting hundreds.
  for (int i = 0; i < 500; ++i) ASSERT_EQ(mine.got[i].lParam, i) << "out of order at " << i;
}

TEST(WinBusProcesses, CopyDataIsAnsweredSynchronously) {
  RecordingWindow mine("OndoTestWindow", "copydata");
  Peer peer("copydata");
  ASSERT_NE(peer.Handle(), 0u);
  // Covers no bytes, plain text, an embedded zero byte and a block of 300003 bytes.
  const std::string cases[] = {"", "hello", std::string("bin\0ary", 7), std::string(300000, 'x') + "end"};
  for (const auto& bytes : cases) {
    mine.copyData.clear();
    LRESULT r = 0;
    ASSERT_TRUE(SendCopyData(peer.Handle(), mine.Handle(), 288, bytes, 10000, &r)) << bytes.size();
    // The peer builds its answer from the record's number and the byte count, so "hello" gives
    // 288005 and the large block 588003. This shows that both reached it.
    EXPECT_EQ(r, static_cast<LRESULT>(288 * 1000 + bytes.size()));
    // The peer's own send back to us was handled while we waited.
    ASSERT_EQ(mine.copyData.size(), 1u);
    EXPECT_EQ(mine.copyData[0], std::string(bytes.rbegin(), bytes.rend()));
  }
  // A send for a window that the peer does not publish fails.
  EXPECT_FALSE(SendMessageTimeout(peer.Handle() + 1000, WM_USER, 0, 0, 2000, nullptr));
}

// Posted copy data keeps its bytes, in this process and across to another one (whose handler sends the bytes
// back reversed).
TEST(WinBusProcesses, PostedCopyDataArrivesWholeAndInOrder) {
  RecordingWindow mine("OndoTestWindow", "postedcopy");
  ASSERT_TRUE(PostMessage(mine.Handle(), WM_USER + 1, 0, 1));
  // The sender handle may be 0 for a posted record.
  ASSERT_TRUE(PostCopyData(mine.Handle(), 0, 264, std::string("lo\0cal", 6)));
  ASSERT_TRUE(PostMessage(mine.Handle(), WM_USER + 1, 0, 2));
  ASSERT_TRUE(PumpUntil([&] { return mine.got.size() == 2 && mine.copyData.size() == 1; }));
  EXPECT_EQ(mine.got[0].lParam, 1);
  EXPECT_EQ(mine.got[1].lParam, 2);
  EXPECT_EQ(mine.copyData, std::vector<std::string>{std::string("lo\0cal", 6)});

  Peer peer("postedcopy");
  ASSERT_NE(peer.Handle(), 0u);
  const std::string cases[] = {"", "hello", std::string(300000, 'x') + "end"};
  mine.copyData.clear();
  for (const auto& bytes : cases) ASSERT_TRUE(PostCopyData(peer.Handle(), mine.Handle(), 288, bytes));
  ASSERT_TRUE(PumpUntil([&] { return mine.copyData.size() == 3; }));
  // The peer returns each record reversed, so "hello" comes back as "olleh". Comparing by index
  // also checks that the large record did not change places with the small ones.
  for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(mine.copyData[i], std::string(cases[i].rbegin(), cases[i].rend()));
  EXPECT_FALSE(PostCopyData(0, mine.Handle(), 288, "x"));
}

TEST(WinBusProcesses, SendsToAHungOrGonePeerFail) {
  RecordingWindow mine("OndoTestWindow", "hung");
  Peer peer("hung");
  ASSERT_NE(peer.Handle(), 0u);
  const pid_t pid = peer.Process().Pid();

  // A stopped process still exists and keeps its window published, but cannot answer, so only the
  // time limit can end the send.
  ASSERT_EQ(kill(pid, SIGSTOP), 0);
  LRESULT r = 3;
  const auto start = Clock::now();
  EXPECT_FALSE(SendCopyData(peer.Handle(), mine.Handle(), 300, "x", 300, &r));
  // Shows that the send waited out its limit and did not fail at once for some other reason.
  EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(300));
  EXPECT_EQ(r, 0);

  kill(pid, SIGCONT);
  kill(pid, SIGKILL);
  // Waiting for the end makes the next checks concern a process that is really gone, and not one
  // still shutting down.
  ASSERT_TRUE(peer.Process().Wait(5000));
  EXPECT_FALSE(SendCopyData(peer.Handle(), mine.Handle(), 300, "x", 300, &r));
  EXPECT_FALSE(PostMessage(peer.Handle(), WM_USER + 1, mine.Handle(), 1));
  EXPECT_FALSE(IsWindow(peer.Handle()));
  // The dead process's entry is gone from the directory.
  EXPECT_EQ(FindWindow("OndoTestPeer", ""), 0u);
  for (auto& e : fs::directory_iterator(WinBusFolder())) {
    EXPECT_EQ(e.path().filename().string().find("p-" + std::to_string(pid)), std::string::npos) << e.path();
  }
}

TEST(WinBusProcesses, PeersOfAnotherUserAreRefused) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to run a peer as another user";
  // Must come before the window is created, because the window's socket is expected in this
  // folder.
  ondo::test::OpenBusFolder open;
  if (!ondo::test::NobodyCanReach(ondo::test::HelperPath("winbus_peer"), open.Path())) {
    GTEST_SKIP() << "user nobody cannot reach the helper program or the test folder";
  }

  RecordingWindow mine("OndoTestWindow", "refuse");
  ASSERT_TRUE(mine.Published());
  const std::string socket = JoinPath(open.Path(), "p-" + std::to_string(getpid()) + ".sock");
  // Lets other users connect to the socket, so that a refusal has to come from the receiver's
  // check of the user id and not from file permissions.
  ASSERT_EQ(chmod(socket.c_str(), 0666), 0);
  char hex[32];
  std::snprintf(hex, sizeof hex, "%llx", static_cast<unsigned long long>(mine.Handle()));
  const std::string helper = ondo::test::HelperPath("winbus_peer");

  // With an empty prefix the helper is run directly. Otherwise program is a launcher, and the
  // prefix and the helper's path go before the same raw-post arguments.
  auto runPost = [&](std::vector<std::string> prefix, const std::string& program, const char* message) {
    std::vector<std::string> args = prefix;
    if (!prefix.empty()) args.push_back(helper);
    for (const char* a : {"raw-post", socket.c_str(), static_cast<const char*>(hex), message}) args.push_back(a);
    std::string error;
    ProcessHandle p = StartProcess(program, args, {}, &error);
    EXPECT_TRUE(p.Valid()) << error;
    EXPECT_TRUE(p.Wait(10000));
    return p.ExitCode();
  };

  // Same user: the raw post is taken.
  ASSERT_EQ(runPost({}, helper, "0x0500"), 0);
  ASSERT_TRUE(PumpUntil([&] { return !mine.got.empty(); }));
  EXPECT_EQ(mine.got[0].message, 0x500u);

  // Another user connects, and is refused and logged.
  mine.got.clear();
  // The helper exits with 0 here too, so its exit code does not reveal the refusal; the log entry
  // and the empty list of received messages do.
  ASSERT_EQ(runPost({std::begin(ondo::test::kNobody), std::end(ondo::test::kNobody)}, "setpriv", "0x0501"), 0);
  ASSERT_TRUE(PumpUntil([&] { return ReadFile(EventLogPath()).find("Refused") != std::string::npos; }));
  const std::string log = ReadFile(EventLogPath());
  EXPECT_NE(log.find("of user id 65534"), std::string::npos) << log;
  // One more pass after the log entry has appeared, so that a message queued despite the refusal
  // would be delivered before the check.
  PumpThreadMessages();
  EXPECT_TRUE(mine.got.empty());
}

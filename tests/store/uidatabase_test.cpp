/*
 * Runs index searches and frees tab databases under a fake window and a fake scanner thread, with
 * the real library doing the indexing. The fakes are installed process-wide by small guard
 * objects, and they decide by thread id who counts as the user-interface or scanner thread. The
 * search tests check the return value, the result and the two interrupt flags, which must be down
 * again after each run. The freeing tests compare a recorded list of events, because the order of
 * queued work, scanner shutdown and destruction is what matters there.
 */
#include "store/uidatabase.h"

#include <deque>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

#include "store/alldatabase.h"
#include "store/scannerlinks.h"
#include "tests/store/index_test_util.h"

namespace ondo::test {
namespace {

using platform::ComPtr;

// The main window as the databases see it: the test's thread is the
// user-interface thread; whether the user is typing is up to the test.
class FakeWindow : public TWindowServices {
 public:
  // By default the thread that creates the window is the user-interface thread. A default-built id
  // matches no running thread, which puts every caller off it.
  explicit FakeWindow(std::thread::id ui = std::this_thread::get_id()) : ui_(ui) {}
  bool OnUIThread() override { return std::this_thread::get_id() == ui_; }
  bool ProgramClosing() override { return false; }
  bool UserActivityPending() override {
    // Counts how often the search code asks, so a test can tell "asked and was told no" from
    // "never asked".
    ++asked;
    return typing;
  }
  bool typing = false;
  int asked = 0;

 private:
  std::thread::id ui_;
};

// Must be declared after the window it installs, so that it is destroyed first and the global
// pointer never outlives the window. It puts back null and not an earlier window, so two of them
// should not be nested.
class WindowInstalled {
 public:
  explicit WindowInstalled(TWindowServices* window) { SetWindowServices(window); }
  ~WindowInstalled() { SetWindowServices(nullptr); }
};

// A search whose run the test decides: it records the flags it sees and then
// raises or fails.
class ScriptedSearch : public platform::ComObject<IOndoSearch> {
 public:
  explicit ScriptedSearch(bool raise) : raise_(raise) {}
  HRESULT SetDatabase(IOndoDatabase*) override { return platform::S_OK; }
  HRESULT SetTerms(std::string_view, int32_t) override { return platform::S_OK; }
  HRESULT GetTerms(std::string*) override { return platform::E_FAIL; }
  HRESULT FindItemCount(int32_t*) override { return platform::E_FAIL; }
  HRESULT GetFindItem(int32_t, OndoFindItemsParams*) override { return platform::E_FAIL; }
  HRESULT Run(IOndoItemResult**) override {
    // Read inside the run, because the flag is up just for its duration; afterwards
    // ExpectFlagsDown wants it lowered.
    allowedDuringRun = SearchInterruptAllowed();
    if (raise_) throw std::runtime_error("run failed");
    return platform::E_FAIL;
  }
  HRESULT ExportQuery(std::string_view, std::string*) override { return platform::E_FAIL; }
  bool allowedDuringRun = false;

 private:
  bool raise_;
};

class RunIndexSearchTest : public IndexLibraryTest {
 protected:
  // Large enough that the library asks about typing before it has found everything: the
  // interrupted run must end with fewer than this. A much smaller number could let it finish
  // first.
  static constexpr int kMatching = 400;

  void SetUp() override {
    IndexLibraryTest::SetUp();
    db_ = std::make_unique<TAllDatabase>(100, "All", "all", Folder());
    Writer writer = db_->GetWriter();
    ASSERT_TRUE(writer);
    for (int i = 0; i < kMatching; ++i) {
      TestItem item({{2, "n" + std::to_string(i)}, {6, "apple pie number " + std::to_string(i)}});
      ASSERT_EQ(db_->AddItem(writer, item, false), kTaken);
    }
    // One item of the 401 does not hold "apple", so a count of 400 shows that the search filtered
    // and did not just return everything.
    TestItem other({{2, "other"}, {6, "pear"}});
    ASSERT_EQ(db_->AddItem(writer, other, false), kTaken);
  }

  // Makes the search through the library's own class factory, as a COM client would, and ties it
  // to db_. The checks are EXPECT because ASSERT cannot be used in a function that returns a
  // value.
  ComPtr<IOndoSearch> Search(const std::string& text) {
    ComPtr<platform::IClassFactory> factory;
    EXPECT_TRUE(platform::Succeeded(IndexLibraryClassObject()(&kClsidOndoSearch, &platform::IClassFactory::kIid,
                                                              factory.ReleaseAndGetVoidAddress())));
    ComPtr<IOndoSearch> search;
    EXPECT_TRUE(platform::Succeeded(factory->CreateInstance(nullptr, IOndoSearch::kIid,
                                                            search.ReleaseAndGetVoidAddress())));
    search->SetDatabase(db_->Library());
    search->SetTerms(text, -1);
    return search;
  }

  // Both flags are global, so one left up by a finished run would affect the next search.
  static void ExpectFlagsDown() {
    EXPECT_FALSE(SearchInterruptAllowed());
    EXPECT_FALSE(SearchInterrupted());
  }

  std::unique_ptr<TAllDatabase> db_;
};

TEST_F(RunIndexSearchTest, FindsTheMatchingItemsWhenTheUserIsIdle) {
  FakeWindow window;
  WindowInstalled installed(&window);
  for (const bool interruptible : {true, false}) {
    std::shared_ptr<IItemResults> results;
    // The temporary smart pointer lives until the end of the full expression, so the raw pointer
    // from Get stays valid for the whole run.
    EXPECT_TRUE(RunIndexSearch(Search("apple").Get(), results, interruptible)) << interruptible;
    ASSERT_TRUE(results) << interruptible;
    EXPECT_EQ(results->Count(), kMatching) << interruptible;
    ExpectFlagsDown();
  }
  EXPECT_GT(window.asked, 0);  // the interruptible run did ask
}

TEST_F(RunIndexSearchTest, TypingInterruptsWithThePartialResult) {
  FakeWindow window;
  window.typing = true;
  WindowInstalled installed(&window);
  std::shared_ptr<IItemResults> results;
  // False means interrupted, and the result is still handed over: a caller must look at the return
  // value to know that the list is incomplete.
  EXPECT_FALSE(RunIndexSearch(Search("apple").Get(), results, true));
  ASSERT_TRUE(results);  // the library's run succeeded with what it had found
  EXPECT_LT(results->Count(), kMatching);
  ExpectFlagsDown();
}

TEST_F(RunIndexSearchTest, AnUninterruptibleRunIgnoresTyping) {
  FakeWindow window;
  window.typing = true;
  WindowInstalled installed(&window);
  std::shared_ptr<IItemResults> results;
  EXPECT_TRUE(RunIndexSearch(Search("apple").Get(), results, false));
  ASSERT_TRUE(results);
  EXPECT_EQ(results->Count(), kMatching);
  // Typing is not even asked about when the run may not be interrupted, so the full count does not
  // depend on timing.
  EXPECT_EQ(window.asked, 0);
  ExpectFlagsDown();
}

TEST_F(RunIndexSearchTest, TheInterruptorSaysNoOffTheUserInterfaceThread) {
  FakeWindow window(std::thread::id{});  // no thread is the user-interface thread
  window.typing = true;
  WindowInstalled installed(&window);
  // Starts as true so that the false below has to be written by the interruptor. As typing is also
  // true, the refusal can come only from the thread check.
  bool interrupt = true;
  ASSERT_TRUE(Interruptor());
  EXPECT_TRUE(platform::Succeeded(Interruptor()->ShouldInterrupt(&interrupt)));
  EXPECT_FALSE(interrupt);
  EXPECT_FALSE(SearchInterrupted());
}

TEST_F(RunIndexSearchTest, FailedOrRaisingRunsClearTheResultAndTheFlags) {
  FakeWindow window;
  WindowInstalled installed(&window);
  for (const bool raise : {false, true}) {
    ComPtr<ScriptedSearch> search(new ScriptedSearch(raise));
    // A real result goes in first, so the null afterwards shows that the run cleared it.
    std::shared_ptr<IItemResults> results = db_->FindByField(kFindAll, "", -1);
    ASSERT_TRUE(results);
    if (raise) {
      // The exception reaches the caller, yet the result and the flags are cleaned up on the way
      // out, as the checks after the branch require.
      EXPECT_THROW(RunIndexSearch(search.Get(), results, true), std::runtime_error);
    } else {
      EXPECT_TRUE(RunIndexSearch(search.Get(), results, true));  // failed, not interrupted
    }
    EXPECT_TRUE(search->allowedDuringRun) << raise;
    EXPECT_FALSE(results) << raise;
    ExpectFlagsDown();
  }
}

// ---- Freeing a tab database ----------------------------------------------------------

// A scanner thread that runs queued work in order when the test lets it, and
// records the shutdowns asked of it.
class FakeScannerThread : public TScannerServices {
 public:
  int32_t ScannerCount(int32_t) override { return 0; }
  TScanner* FindScanner(int32_t, int32_t) override { return nullptr; }
  bool AnyOtherScannerScanningOrPaused(TScanner*, int32_t) override { return false; }
  void ShutdownScanners(int32_t databaseId) override { Record("shutdown " + std::to_string(databaseId)); }
  // Until RunQueued starts its worker, thread_ holds the id of no thread, so the answer is false
  // everywhere.
  bool OnScannerThread() override { return std::this_thread::get_id() == thread_; }
  void QueueToScannerThread(std::function<void()> work) override {
    std::lock_guard lock(mutex_);
    queue_.push_back(std::move(work));
  }
  // Runs everything queued so far on a thread of its own.
  void RunQueued() {
    std::thread worker([this] {
      thread_ = std::this_thread::get_id();
      for (;;) {
        // Work is taken under the lock but run without it: Record and QueueToScannerThread lock
        // the same mutex, which is not recursive, so a call from inside the work would deadlock.
        // Work queued meanwhile is picked up by a later turn of the loop.
        std::function<void()> work;
        {
          std::lock_guard lock(mutex_);
          if (queue_.empty()) break;
          work = std::move(queue_.front());
          queue_.pop_front();
        }
        work();
      }
    });
    worker.join();
  }
  void Record(const std::string& event) {
    std::lock_guard lock(mutex_);
    events_.push_back(event);
  }
  std::vector<std::string> Events() {
    std::lock_guard lock(mutex_);
    return events_;
  }

 private:
  std::mutex mutex_;
  std::deque<std::function<void()>> queue_;
  std::vector<std::string> events_;
  std::thread::id thread_;
};

class ScannersInstalled {
 public:
  explicit ScannersInstalled(TScannerServices* scanners) { SetScannerServices(scanners); }
  ~ScannersInstalled() { SetScannerServices(nullptr); }
};

class RecordedDatabase : public TUIDatabase {
 public:
  RecordedDatabase(int32_t id, const std::string& folder, FakeScannerThread& scanners)
      : TUIDatabase(id, "Notes", "notes", folder), scanners_(scanners) {}
  // Runs before the base class destructor, so "freed" marks the start of destruction. A shutdown
  // recorded ahead of it therefore happened while the database was still whole. The recorder must
  // outlive the database.
  ~RecordedDatabase() override { scanners_.Record("freed"); }

 private:
  FakeScannerThread& scanners_;
};

using FreeUIDatabaseTest = IndexLibraryTest;

TEST_F(FreeUIDatabaseTest, FromTheUserInterfaceThreadItIsFreedOnTheScannerThreadAfterItsWork) {
  FakeWindow window;
  WindowInstalled windowInstalled(&window);
  FakeScannerThread scanners;
  ScannersInstalled scannersInstalled(&scanners);
  auto* db = new RecordedDatabase(8, Folder(), scanners);
  // This work uses db after FreeUIDatabase has been called. That holds because the deletion is
  // queued behind it.
  scanners.QueueToScannerThread([&scanners, db] { scanners.Record("queued work on " + std::to_string(db->GetId())); });
  // Takes over ownership of the raw pointer; the test must not delete it.
  FreeUIDatabase(db);
  EXPECT_EQ(FindDatabase(8), nullptr);  // gone from the registry at once
  EXPECT_EQ(DatabaseCount(), 0);
  EXPECT_TRUE(scanners.Events().empty());  // nothing freed yet
  scanners.RunQueued();
  EXPECT_EQ(scanners.Events(), (std::vector<std::string>{"queued work on 8", "shutdown 8", "freed"}));
}

TEST_F(FreeUIDatabaseTest, ElsewhereItsScannersShutDownAndItIsFreedAtOnce) {
  FakeWindow window(std::thread::id{});  // the caller is not the user-interface thread
  WindowInstalled windowInstalled(&window);
  FakeScannerThread scanners;
  ScannersInstalled scannersInstalled(&scanners);
  FreeUIDatabase(new RecordedDatabase(9, Folder(), scanners));
  // RunQueued is never called here, so both events must have happened inside the call.
  EXPECT_EQ(scanners.Events(), (std::vector<std::string>{"shutdown 9", "freed"}));
  EXPECT_EQ(FindDatabase(9), nullptr);
}

}  // namespace
}  // namespace ondo::test

#pragma once
// TWebResultsFetch: the window's web result pages and the worker that
// fetches the web search engine's result page into them. Start runs one GET
// on a worker thread over THttpClient; the page (or nothing, on failure) is
// stored under the fetch's own lock and `onArrived` then runs on the thread
// of `receiver` (its event loop), unless the receiver is gone or a newer
// Start replaced the fetch; the receiver must outlive the fetch (its owner).
// Start, Cancel and the destructor are for the user-interface thread; Pages
// may run anywhere.
//
// FillWebResults turns the fetched pages into the web tab's rows.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class QObject;

namespace ondo {

class TListPaneState;
class TUserSearch;
class TWebSearch;
struct GoogleResult;

class TWebResultsFetch {
 public:
  TWebResultsFetch() = default;
  ~TWebResultsFetch();
  TWebResultsFetch(const TWebResultsFetch&) = delete;
  TWebResultsFetch& operator=(const TWebResultsFetch&) = delete;

  // Ends a running fetch (waits for its thread), empties the pages and
  // fetches `address`. A failed request (no answer, not status 200, cut
  // short) leaves the pages empty; `onArrived` runs either way.
  void Start(const std::string& address, QObject* receiver, std::function<void()> onArrived);
  // Stops a running fetch; its completion never runs.
  void Cancel();
  bool Running() const { return running_; }
  // The pages fetched so far, copied out under the lock.
  std::vector<std::string> Pages() const;

  // When set, replaces the scheme and host of every address started (e.g.
  // "http://127.0.0.1:8080"); the path and query stay. The header sets it
  // from [WebSearch] "EngineAddress" (empty: the engine's own host) before
  // each search.
  std::string baseOverride;

 private:
  std::string Address(const std::string& address) const;

  mutable std::mutex mutex_;
  std::vector<std::string> pages_;
  std::thread worker_;
  std::atomic<bool> cancel_{false};
  std::atomic<bool> running_{false};
  std::uint64_t generation_ = 0;
};

// The engine reads every page into one list of records; the pane gets their
// count (SetWebResultCount). With records, the search holds that many web
// rows and each row's previous record is disposed of and replaced by the new
// one, state 0 (not loaded) and progress 0; a page without records leaves
// the rows' records as they were. Returns the index of the first ordinary
// (kind 0) record, 0 when none is. With `list`, the records are appended to
// it too. Parse failures of the engine propagate (nothing is stored then).
int32_t FillWebResults(const TWebSearch& engine, const std::vector<std::string>& pages, TUserSearch& search,
                       TListPaneState& pane, std::vector<std::shared_ptr<GoogleResult>>* list);

}  // namespace ondo

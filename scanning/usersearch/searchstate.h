#pragma once
// The user's search and the record of its last run, as the search var
// conduit carries them between threads and as the main window and the
// search server run them.
//
// TUserSearch: search terms bound to the database of one tab, plus the rows
// of the web tab. Run decides against a TSearchLastState whether anything
// that can change the result has changed (database, sort keys, terms text,
// the database's change count, the re-run flag) and only then asks the
// index library, or the server-search client for a server-search database,
// for a new result set; the result comes back sorted as an item list.
//
// Neither class locks: their owners (the search var conduit, the main
// window's search path under the UI database access lock, the search
// server) serialise access. Local searches run on the user-interface thread
// only (RunIndexSearch asserts it).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/text/sortorder.h"
#include "scanning/usersearch/searchterms.h"
#include "store/itemresults.h"

namespace ondo {

class TDatabase;
struct GoogleResult;  // a parsed web result (the web search engine's)

// Modes of TUserSearch::Run.
inline constexpr int32_t kSearchIncremental = 0;  // may be interrupted; a list only when changed
inline constexpr int32_t kSearchForced = 1;       // never interrupted; always a sorted list

// The record of the last run. A new one: database id -1, result count 0, no
// sort keys, change count 0, no text, re-run flag clear.
class TSearchLastState {
 public:
  TSearchLastState() = default;
  TSearchLastState(const TSearchLastState&) = delete;
  TSearchLastState& operator=(const TSearchLastState&) = delete;

  // Copies all six fields of `source`; the sort keys as a deep copy.
  void Assign(const TSearchLastState& source);
  // Drops the held sort keys, then holds a deep copy of `spec` (null: none).
  void SetSortSpec(const TSortSpec* spec);

  std::int32_t databaseId = -1;
  std::int32_t resultCount = 0;
  std::unique_ptr<TSortSpec> sortSpec;  // null: none
  std::int32_t changeCount = 0;
  std::string termsText;
  // Forces the next run: set when a local search was interrupted, and by
  // callers that want a run whatever else changed.
  bool rerun = false;
};

// One row of the web tab. An empty row has no record and state and
// progress -1.
struct TWebRow {
  std::shared_ptr<GoogleResult> record;
  std::int32_t state = -1;
  std::int32_t progress = -1;
};

class TUserSearch {
 public:
  // The terms (see TSearchTerms: the process ends when the library cannot
  // make them), then web rows for [General] MaxWebResults (default 30),
  // which the growth rule makes 1024. Off the scanner thread the setting is
  // read; on it (which may not read settings) the default is taken.
  TUserSearch();
  TUserSearch(const TUserSearch&) = delete;
  TUserSearch& operator=(const TUserSearch&) = delete;

  TSearchTerms& GetTerms() { return *terms_; }
  // Binds the terms to the open database with that id (none: unbound) and
  // returns them.
  TSearchTerms& SelectTab(std::int32_t databaseId);

  // Grows the rows to the next capacity (GrowCapacity) when fewer than
  // `count` are held; new rows are empty. Never shrinks. Returns `count`.
  std::int32_t EnsureWebRows(std::int32_t count);
  std::int32_t WebRowCount() const { return static_cast<std::int32_t>(webRows_.size()); }
  // std::out_of_range outside the rows.
  TWebRow& WebRow(std::int32_t index) { return webRows_.at(static_cast<std::size_t>(index)); }

  // Takes the other search's terms: its text form "<id>: <text>" binds this
  // search to database <id> and sets <text> as the main term. A text
  // without ":" (or with it first) changes nothing; a text whose part before
  // ":" is no number raises EConvertError (core/numbers.h).
  void CopyFrom(TUserSearch& other);

  // Runs the search (mode kSearchIncremental or kSearchForced) against `db`
  // (a tab database or a server-search database) with the sort keys (null:
  // the library's order), comparing with and updating `lastState`. firstRow,
  // rowCount and selectedItem matter only for a server-search database
  // (callers pass -1 otherwise). `changed`: the result may differ from the
  // last one. `items`: the sorted list, or null (nothing changed in mode 0,
  // no database, not loaded, or a failed search; the caller keeps its list).
  // A database that is null or not loaded reports changed and leaves
  // `lastState` untouched.
  void Run(std::int32_t mode, TDatabase* db, const TSortSpec* sortSpec, TSearchLastState& lastState,
           std::int32_t firstRow, std::int32_t rowCount, std::int32_t selectedItem, bool& changed,
           std::shared_ptr<IItemList>& items);

 private:
  std::unique_ptr<TSearchTerms> terms_;
  std::vector<TWebRow> webRows_;
};

// The branch between a local and a remote search (TUserSearch::Run's step):
// clears the re-run flag; a server-search database asks the installed
// client for a page and posts its refusals to the main window; otherwise,
// when `changed` or in mode kSearchForced, runs the library search
// (interruptible in mode kSearchIncremental) and sets the re-run flag when it
// was interrupted. Null when nothing ran or the search failed.
std::shared_ptr<IItemResults> RunTermsSearch(TSearchTerms& terms, std::int32_t mode, TDatabase* db,
                                             const TSortSpec* sortSpec, TSearchLastState& lastState,
                                             bool changed, std::int32_t firstRow, std::int32_t rowCount,
                                             std::int32_t selectedItem);

}  // namespace ondo

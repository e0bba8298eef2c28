#pragma once
// The commands of the search server, as the connection layer
// (search/server/server.h) calls them. The server owns one object; every call runs
// on the user-interface thread, never re-entered (requests that arrive while
// a command runs wait behind it).
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "search/server/serverconversions.h"
#include "search/server/serverrequest.h"
#include "store/tabs/tabtable.h"

namespace ondo {

class TClient;
class TDatabase;
class TSearchState;
class TServer;

class TServerCommands {
 public:
  virtual ~TServerCommands() = default;
  // Answers (or deliberately does not answer) the command `path`, one of
  // kServerCommandNames; the client's identity is set. "wait" reaches it only
  // from a socket client.
  virtual void Handle(TServer& server, TClient& client, const std::string& path, const TCommand& command,
                      const std::vector<std::string>& headerLines) = 0;
  // The file behind a static name (already checked, "/"-separated) that
  // lies in a live conversion folder this client's identity may read; ""
  // for none.
  virtual std::string ConversionFile(const TClient& /*client*/, const std::string& /*name*/) { return {}; }
  // The idle tick (not called while a request is being handled).
  virtual void Poll(TServer& /*server*/) {}
  // A socket connection closed: nothing may refer to it afterwards.
  virtual void ClientClosed(TClient* /*client*/) {}
};

}  // namespace ondo

namespace ondo {

// A served search: a saved search of the favourites tree named by its
// caption, with the tab it searches.
struct TServedSearch {
  std::unique_ptr<TSearchState> state;
  TabInfoPtr tab;
  TDatabase* database = nullptr;
};

// The saved state of the served search of that name (a copy the caller
// owns); null when there is none. The favourites tree installs its look-up;
// until then no search is served.
using TServedSearchLookup = std::function<std::unique_ptr<TSearchState>(const std::string& name)>;
void SetServedSearchLookup(TServedSearchLookup lookup);
// The state and its tab (looked up by the state's tab name, ignoring case)
// with the tab's database, which is first made to finish loading; false
// when the search or its tab is missing.
bool FindServedSearchState(const std::string& name, TServedSearch& served);
// Told of each e-mail or personal-information item whose page the
// "contents" command sent (the window inside the mail client selects it
// there too); none until the main window installs it.
void SetServedItemHook(std::function<void(int32_t item)> hook);

// The main window's deletion of one item (with the field of its path, -1
// none); returns how many items it deleted at once. Until the window
// installs one, the item is queued for deletion and 0 is returned.
using TServerItemDeleter = std::function<int(TDatabase& database, int item, int pathField)>;
void SetServerItemDeleter(TServerItemDeleter deleter);

// One published search of the favourites tree.
struct TPublishedSearch {
  std::string name;
  std::string uid;      // decimal text
  std::string version;  // decimal text
  std::string filePath;
};
// The published list for a reader with these access words (all published
// searches for none); the favourites tree installs it; until then the list
// is empty.
using TPublishedListLookup = std::function<std::vector<TPublishedSearch>(const std::vector<std::string>& words)>;
void SetPublishedListLookup(TPublishedListLookup lookup);

// The daily scan time of a tab's source as a fraction of the day (the scan
// schedule installs its settings; until then the time reads 0 and a change
// is not kept).
struct TDailyScanTimeAccess {
  std::function<double(int tab, int source)> get;
  std::function<void(int tab, int source, double dayFraction)> set;
};
void SetDailyScanTimeAccess(TDailyScanTimeAccess access);

// The file an All-database item stands for: its folder (field 3) and, for
// a file, its name (field 2).
std::string ResolvePreviewFile(TDatabase& database, int item);

// The default search name of a tab: 0 "Files", 2 "Email", 3 "Attachments",
// 6 "Contacts", else "".
std::string DefaultTabSearchName(int tabId);

// The commands of the server: the search page, "results" in every format,
// "publishednames", "publishedsearches" (read without touching the tab
// table), for administrators "removeitem" and "scanopt" ("stop" pauses the
// scanner), "contents" of an item of any tab with document conversion of
// files (search/server/serverconversions.h) and the conversion's "wait". An
// All-database item a user's words may not read (fields 66/67, and for a
// file the file's own access) is answered as a missing item, never with its
// path. Anonymous requests get nothing of the All database (403
// "Unauthorized search " + name); echoed text is HTML-escaped. A "results"
// search runs within kServerSearchBudget (the window's own searches wait
// behind it on the same thread): one that needs longer is stopped and
// answered 503 "Search too long"; each search text is read for its first
// terms only (indexlib/searchquery.h kMaxQueryTerms).
inline constexpr std::chrono::milliseconds kServerSearchBudget{40};

class TSearchServerCommands : public TServerCommands {
 public:
  explicit TSearchServerCommands(TConversionSettings conversions = {}) : conversions_(std::move(conversions)) {}
  // The time a "results" search may take (kServerSearchBudget unless set).
  void SetSearchBudget(std::chrono::milliseconds budget) { searchBudget_ = budget; }
  void Handle(TServer& server, TClient& client, const std::string& path, const TCommand& command,
              const std::vector<std::string>& headerLines) override;
  std::string ConversionFile(const TClient& client, const std::string& name) override;
  // The conversion monitor, skipped while the server is busy.
  void Poll(TServer& server) override;
  void ClientClosed(TClient* client) override;
  TDocumentConversions& Conversions() { return conversions_; }

 private:
  std::chrono::milliseconds searchBudget_ = kServerSearchBudget;
  void HandleSearchPage(TServer& server, TClient& client, const TCommand& command);
  void HandleResults(TServer& server, TClient& client, const TCommand& command);
  void HandlePublishedNames(TClient& client, const TCommand& command);
  void HandlePublishedSearches(TClient& client, const TCommand& command);
  void HandleRemoveItem(TClient& client, const TCommand& command);
  void HandleScanOptions(TClient& client, const TCommand& command);
  void HandleContents(TServer& server, TClient& client, const TCommand& command);

  int sessionCounter_ = 0;
  TDocumentConversions conversions_;
};

}  // namespace ondo

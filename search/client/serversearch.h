#pragma once
// TServerSearch: the one client of other search servers. A server-search
// tab's pages of results, a server's published names and searches (for the
// server folders of the searches tree) and the removal of a server's item
// are requested one at a time on the worker (search/client/serversearchthread.h)
// and polled from the user-interface thread: each call either starts a
// request when its inputs changed, or collects the answer of the running
// one once the worker has finished. Request kinds: 0 none, 1 results, 2
// published names, 3 published searches, 4 remove item; a call of another
// kind than the running one answers "busy" (-1) or, for results, does
// nothing. The names, searches and remove requests start anew only when
// the request id differs from the last one.
//
// Replies are text from another machine and change nothing but the rows and
// lists they fill (search/client/serversearchreplies.h). Requests go only to a
// host name or IP address with a plain root and command; https checks the
// server's certificate with the system's checks, never turned off. A 401
// asks the user once (the credentials prompt) and sends again with Basic
// credentials, kept in memory per server for the run and never written or
// logged; they are sent only over https or to a loopback host, never after
// a redirect (none is followed). A 407, or a 401 that may not be answered,
// is a failure.
//
// Everything here runs on the user-interface thread.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/text/sortorder.h"
#include "scanning/usersearch/serversearchlink.h"
#include "search/client/serversearchreplies.h"
#include "search/client/serversearchthread.h"

namespace ondo {

class TServerSearchDatabase;
struct TTabInfo;

inline constexpr int kServerRequestNone = 0;
inline constexpr int kServerRequestResults = 1;
inline constexpr int kServerRequestNames = 2;
inline constexpr int kServerRequestSearches = 3;
inline constexpr int kServerRequestRemove = 4;

// Published searches are fetched at most this many per request.
inline constexpr int kPublishedSearchBatch = 20;
// A changed search text is held back this long after the last request.
inline constexpr uint32_t kServerHoldBackMs = 500;

// Where a request goes. Empty root and command take "/Ondo" and
// "ondoproxy.dll" (the proxy); root "/" with command "ondo" reaches a
// server directly.
struct TServerTarget {
  std::string host;
  int port = 80;
  std::string root;
  std::string command;
  bool ssl = false;
};

// The server of a server-search tab (its tab data's location, port, root,
// command and TLS flag); port 0 when the port text is no port number.
TServerTarget TargetOfTab(const TTabInfo& tab);

// The address of a request: scheme, host, port, root + "/", command + "?",
// the query + "&v=1". False (and nothing set) when the host is no host
// name or IP address, the port is outside 1..65535, or root or command
// hold a blank, a control character, "#", "\" (or "?" in the root).
bool ServerRequestUrl(const TServerTarget& target, const std::string& query, std::string& url);

// Whether Basic credentials may go to the target: over https, or to a
// loopback host ("localhost", 127.x.x.x, ::1).
bool MayAnswerWithCredentials(const TServerTarget& target);

// Asks the user for a server's user name and password; false when
// cancelled. The default (none set) cancels.
using TCredentialsPrompt =
    std::function<bool(const std::string& server, std::string& user, std::string& password)>;
void SetCredentialsPrompt(TCredentialsPrompt prompt);

class TServerSearch : public IServerSearchClient {
 public:
  TServerSearch();
  // Stops the running request.
  ~TServerSearch() override;
  TServerSearch(const TServerSearch&) = delete;
  TServerSearch& operator=(const TServerSearch&) = delete;

  // Milliseconds of a steady clock (tests inject theirs).
  void SetClock(std::function<uint32_t()> clock) { clock_ = std::move(clock); }
  // How long a stop waits for the worker (1000 ms).
  void SetStopWait(int ms) { stopWaitMs_ = ms; }

  // A page of results for a server-search database (anything else gets an
  // empty reply): the main box text goes as `term`, each column box as
  // `term`n (n the column's place among the served search's visible
  // columns). Of a reply's rows at most the row count asked for and one
  // more (the selected item's) are kept.
  TServerSearchReply RequestResults(TDatabase* database, const std::string& termsText,
                                    const std::map<int32_t, std::string>& boxTexts, const TSortSpec* sortSpec,
                                    int32_t firstRow, int32_t rowCount, int32_t selectedItem) override;
  // Forgets the last search text and request time and drops a running
  // results request (the tab changed); a server-search database's rows are
  // emptied.
  void ResetResults(TDatabase* database);

  // -1 while busy or pending, else the number of names (0 on failure).
  int32_t RequestPublishedNames(const TServerTarget& target, const std::string& uid, bool withUids,
                                int32_t requestId);
  void CancelPublishedNames();
  std::string GetPublishedName(int32_t index) const;
  uint32_t GetPublishedUid(int32_t index) const;
  uint32_t GetPublishedVersion(int32_t index) const;

  // Indices into the published names; to the server of the last names
  // request that succeeded. -1 while busy or pending, else the number of
  // XML texts (0 on failure).
  int32_t RequestPublishedSearches(const std::vector<int32_t>& indices, int32_t requestId);
  void CancelPublishedSearches();
  std::string GetPublishedSearchXml(int32_t index) const;

  // -1 while busy or pending, else the first reply line (0 on failure).
  int32_t RemoveItem(const TServerTarget& target, int32_t requestId, const std::string& searchName,
                     const std::string& pathColumn, int32_t item);
  int32_t GetRemoveErrorCode() const { return removeError_; }

  int RequestKind() const { return kind_; }
  bool LastSuccess() const { return lastSuccess_; }
  // Whether credentials are held for the target (for tests).
  bool HasCredentials(const TServerTarget& target) const;
  void ForgetCredentials();

 private:
  // Stops the worker (logging a worker left running) and clears the reply.
  void StopRequest();
  // Stops a request of that kind and makes the client idle; false (nothing
  // done) when the running kind is another.
  bool CancelRequestOf(int kind);
  // Checks and prepares the request; false when it cannot be made.
  bool OpenRequest(const TServerTarget& target, const std::string& query);
  void StartRequest(int kind);
  // The reply once the worker has finished; false while pending (a 401
  // answered by the user was sent again meanwhile).
  bool CollectReply(TServerReply& reply);
  void SendCurrent();
  void Log(const std::string& line) const;
  int32_t StartSearchesBatch();
  void CollectResults(TServerSearchDatabase& db, TServerSearchReply& reply);

  std::function<uint32_t()> clock_;
  int stopWaitMs_ = 1000;
  // Results.
  std::string lastText_;
  bool textRecorded_ = false;
  int64_t lastRequestTime_ = -1;
  std::unique_ptr<TSortSpec> lastSort_;
  int32_t lastFirstRow_ = -1, lastRowCount_ = -1, lastSelected_ = -1;
  std::map<int32_t, std::map<std::string, int32_t>> columnPlaces_;  // by database id: caption -> place
  // The request.
  TServerSearchThread worker_;
  TServerTarget target_;
  std::string url_;
  bool askedCredentials_ = false;
  int kind_ = kServerRequestNone;
  int32_t lastRequestId_ = -1;
  bool lastSuccess_ = true;
  // Published names and searches.
  TServerTarget namesTarget_;
  bool withUids_ = false;
  std::vector<TPublishedName> names_;
  std::vector<std::string> searchTexts_;
  std::vector<int32_t> pending_;
  bool firstBatch_ = false;
  int32_t removeError_ = 0;
  std::map<std::string, std::string> credentials_;  // server key -> Basic value
};

// The program's client (made at first use) and its end at shutdown.
TServerSearch& ServerSearch();
void FreeServerSearch();
// ServerSearch().ResetResults(database); database may be null.
void ResetServerSearchResults(TDatabase* database);
// Installs the client behind the user search (SetServerSearchClient).
void InstallServerSearchClient();

}  // namespace ondo

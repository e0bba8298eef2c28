/*
 * Runs one request at a time against other search servers and turns the replies into rows, names,
 * search texts or a removal result. A caller polls with the same call: the first one builds the
 * address in OpenRequest and hands it to the worker through StartRequest, later ones ask
 * CollectReply until it yields an answer to parse. kind_ tells which request holds the worker and
 * goes back to none once its answer is parsed, so a caller that stops polling must cancel or the
 * other kinds stay busy. Published searches use the list and server of the last names request.
 */
#include "search/client/serversearch.h"

#include <QByteArray>
#include <QHostAddress>

#include <chrono>
#include <exception>

#include "core/logs/usagelog.h"
#include "core/settings/buildidentity.h"
#include "core/text/htmlscanner.h"
#include "search/saved/savedsearch.h"
#include "search/saved/savedsearchtab.h"
#include "search/client/serversearchdatabase.h"
#include "search/server/serverrequest.h"
#include "search/tree/treedialogs.h"
#include "store/tabs/columntable.h"
#include "store/tabs/tabdata.h"
#include "store/tabs/tabtable.h"

namespace ondo {
namespace {

TCredentialsPrompt& Prompt() {
  static TCredentialsPrompt prompt;
  return prompt;
}

// The 32-bit count wraps after about 49.7 days, so times may only be compared by unsigned
// difference.
uint32_t SteadyMs() {
  return static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                   std::chrono::steady_clock::now().time_since_epoch())
                                   .count());
}

bool PlainPathText(const std::string& text, bool questionAllowed) {
  for (char c : text) {
    // Without the cast, bytes above 0x7F could be negative and be refused as control characters;
    // as it is they pass.
    const auto byte = static_cast<unsigned char>(c);
    if (byte <= 0x20 || byte == 0x7F || c == '#' || c == '\\' || (c == '?' && !questionAllowed)) return false;
  }
  return true;
}

// Credentials are filed under scheme, lower-cased host and port: two spellings of a host share
// them, while http and https, or two ports, do not. The root is not part of the key.
std::string ServerKey(const TServerTarget& target) {
  return std::string(target.ssl ? "https://" : "http://") + QString::fromStdString(target.host).toLower().toStdString() +
         ":" + std::to_string(target.port);
}

// The tab of a database in the desktop window, with its server settings.
TabInfoPtr TabOfDatabase(int32_t databaseId) {
  std::lock_guard lock(TabTableLock());
  for (const TabInfoPtr& tab : TabTable(0))
    if (tab && tab->DatabaseId == databaseId) return tab;
  return nullptr;
}


// The places of the served search's visible columns, by caption, from the
// tab's saved-search file; empty when it does not read.
std::map<std::string, int32_t> ReadColumnPlaces(const TTabInfo& tab) {
  std::map<std::string, int32_t> places;
  std::string path;
  {
    // The lock covers only the copy of the path; the file is read after it is released.
    std::lock_guard lock(TabTableLock());
    if (tab.TabData) path = tab.TabData->DataFile;
  }
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return places;
  try {
    TSearchState state;
    state.SetFolder(path.substr(0, slash));
    state.SetFileName(path.substr(slash + 1));
    TSearchReadOptions options;
    options.createServerTab = false;
    if (!state.LoadFromFile(options)) return places;
    int32_t place = 0;
    for (int32_t i = 0; i < state.ColStateCount(); ++i) {
      const TColSearchState* column = state.GetColState(i);
      // Hidden columns take no number: with Name, Size (hidden) and Date, Name is 0 and Date is 1.
      // A repeated caption keeps its first place but still uses up a number.
      if (column && column->Visible) places.emplace(column->Name, place++);
    }
  } catch (const std::exception&) {
    places.clear();
  }
  return places;
}

}  // namespace

TServerTarget TargetOfTab(const TTabInfo& tab) {
  TServerTarget target;
  std::lock_guard lock(TabTableLock());
  if (!tab.TabData) return target;
  const TTabData& data = *tab.TabData;
  target.host = data.Location;
  int64_t port = 0;
  // "8080" gives 8080 and an empty text 80; other text gives 0, which ServerRequestUrl refuses, so
  // a bad port never turns into the default one.
  target.port = ReadReplyNumber(data.Port, 1, 65535, port) ? static_cast<int>(port) : (data.Port.empty() ? 80 : 0);
  target.root = data.ServerTexts[kServerTextRoot];
  target.command = data.ServerTexts[kServerTextCommand];
  target.ssl = data.Flags[0] != 0;
  return target;
}

bool ServerRequestUrl(const TServerTarget& target, const std::string& query, std::string& url) {
  if (!IsServerHostName(target.host) || target.port < 1 || target.port > 65535) return false;
  std::string root = target.root.empty() ? "/Ondo" : target.root;
  if (root.front() != '/') root.insert(0, "/");
  if (root.back() != '/') root += '/';
  std::string command = target.command.empty() ? kDefaultServerCommand : target.command;
  while (!command.empty() && command.front() == '/') command.erase(0, 1);
  if (command.empty() || command.back() != '?') command += '?';
  // The closing "?" is left out of the check because it was put there on purpose; another one
  // inside the command is refused.
  if (!PlainPathText(root, false) || !PlainPathText(command.substr(0, command.size() - 1), false)) return false;
  const std::string host = target.host.find(':') != std::string::npos ? "[" + target.host + "]" : target.host;
  url = std::string(target.ssl ? "https://" : "http://") + host + ":" + std::to_string(target.port) + root + command +
        (query.empty() ? "v=1" : query + "&v=1");
  return true;
}

bool MayAnswerWithCredentials(const TServerTarget& target) {
  if (target.ssl) return true;
  if (QString::fromStdString(target.host).compare("localhost", Qt::CaseInsensitive) == 0) return true;
  // Only a literal address parses here and no name is looked up, so a host name other than
  // "localhost" is refused over http even if it leads to this machine.
  const QHostAddress address(QString::fromStdString(target.host));
  return !address.isNull() && address.isLoopback();
}

void SetCredentialsPrompt(TCredentialsPrompt prompt) { Prompt() = std::move(prompt); }

TServerSearch::TServerSearch() : clock_(SteadyMs) {}

// The worker is stopped while the other members still exist, waiting up to stopWaitMs_.
TServerSearch::~TServerSearch() { worker_.Stop(stopWaitMs_); }

void TServerSearch::Log(const std::string& line) const { WriteForcedLogLine(line); }

// Leaves kind_ as it is: the caller must then start another request or set the kind to none
// itself.
void TServerSearch::StopRequest() {
  if (!worker_.Busy()) return;
  if (!worker_.Stop(stopWaitMs_)) Log("Server search (" + std::to_string(kind_) + ") terminated thread: 0");
}

bool TServerSearch::CancelRequestOf(int kind) {
  if (kind_ != kind) return false;
  StopRequest();
  kind_ = kServerRequestNone;
  return true;
}

bool TServerSearch::OpenRequest(const TServerTarget& target, const std::string& query) {
  std::string url;
  if (!ServerRequestUrl(target, query, url)) return false;
  target_ = target;
  url_ = url;
  // Each newly opened request may prompt once; the repeat after a 401 does not pass through here,
  // so it cannot prompt again.
  askedCredentials_ = false;
  return true;
}

void TServerSearch::SendCurrent() {
  THttpRequest request;
  request.url = url_;
  request.userAgent = "serversearch";
  request.followRedirects = false;
  request.headers.emplace_back("Connection", "keep-alive");
  // A removal changes the server's index: the server takes it only with
  // the write-guard header, which pages of other sites cannot send.
  if (kind_ == kServerRequestRemove) request.headers.emplace_back(kWriteGuardHeader, "1");
  // Looked up at each send, so the repeat after a prompt picks up what was just stored, and later
  // requests to the same server carry it from the start.
  const auto held = credentials_.find(ServerKey(target_));
  if (held != credentials_.end() && MayAnswerWithCredentials(target_))
    request.headers.emplace_back("Authorization", held->second);
  worker_.Start(std::move(request));
}

void TServerSearch::StartRequest(int kind) {
  // The kind must be set before sending, because SendCurrent decides on the write-guard header by
  // it.
  kind_ = kind;
  SendCurrent();
}

// False means "poll again", either because the worker is still running or because the request has
// just been sent a second time. True hands over a finished reply, which may still be a failure.
bool TServerSearch::CollectReply(TServerReply& reply) {
  if (!worker_.Finished()) return false;
  reply = worker_.TakeReply();
  if (reply.sent && reply.status == 401 && MayAnswerWithCredentials(target_)) {
    if (!askedCredentials_ && Prompt()) {
      // Set before the prompt, so a cancelled prompt counts too; the 401 reply then goes on to the
      // caller.
      askedCredentials_ = true;
      std::string user, password;
      if (Prompt()(target_.host, user, password)) {
        credentials_[ServerKey(target_)] =
            "Basic " + QByteArray::fromStdString(user + ":" + password).toBase64().toStdString();
        password.assign(password.size(), '\0');
        // kind_, url_ and target_ are unchanged, so the same request goes out again, now with the
        // header.
        SendCurrent();
        return false;
      }
    }
  } else if (reply.sent && (reply.status == 401 || reply.status == 407)) {
    // Credentials may not go there, or a proxy on the way wants its own.
    reply.sent = false;
    // With sent false and no body, the collecting methods take their failure branch whatever the
    // server wrote.
    reply.body.clear();
  }
  if (!reply.protocolError.empty()) {
    Log("Server search: server returned a protocol error (" + reply.protocolError + ")");
    reply.body.clear();
    reply.sent = false;
  }
  return true;
}

// --- results ---

TServerSearchReply TServerSearch::RequestResults(TDatabase* database, const std::string& termsText,
                                                 const std::map<int32_t, std::string>& boxTexts,
                                                 const TSortSpec* sortSpec, int32_t firstRow, int32_t rowCount,
                                                 int32_t selectedItem) {
  TServerSearchReply reply;
  auto* db = dynamic_cast<TServerSearchDatabase*>(database);
  if (!db) return reply;
  // Set before the busy check, so a caller with a server-search database gets a results object
  // even when nothing is sent.
  reply.results = std::make_shared<TServerSearchItemResults>(*db);
  if (kind_ != kServerRequestNone && kind_ != kServerRequestResults) return reply;

  bool changed = false;
  const uint32_t now = clock_();
  // termsText serves only to notice a change; the texts sent come from boxTexts. A caller must
  // therefore pass a different termsText when a box changes, or no new request is made.
  if (!textRecorded_ || termsText != lastText_) {
    // After a request at 1000 ms, a new text at 1300 is held back and one at 1500 is sent. The
    // unsigned difference also holds across the wrap: from 4294967200 to 100 is 196 ms. A last
    // time of -1 means no request yet and holds nothing back.
    if (lastRequestTime_ >= 0 && now - static_cast<uint32_t>(lastRequestTime_) < kServerHoldBackMs) {
      // Held back: the text is not recorded, so the next call after the
      // hold-back sends whatever the text is then.
      StopRequest();
      textRecorded_ = false;
      return reply;
    }
    lastText_ = termsText;
    textRecorded_ = true;
    changed = true;
  }
  // The first test catches a sort order that appeared or went away; past it both are set or both
  // are null, so SameAs compares two real orders.
  if (!sortSpec != !lastSort_ || (sortSpec && !sortSpec->SameAs(lastSort_.get()))) {
    lastSort_ = sortSpec ? TSortSpec::CreateCopy(sortSpec) : nullptr;
    changed = true;
  }
  firstRow = std::max(firstRow, 0);
  rowCount = std::max(rowCount, 0);
  if (firstRow != lastFirstRow_) {
    lastFirstRow_ = firstRow;
    changed = true;
  }
  if (rowCount != lastRowCount_) {
    lastRowCount_ = rowCount;
    changed = true;
  }
  if (selectedItem != lastSelected_) {
    lastSelected_ = selectedItem;
    // Selecting a row already held needs no request; one that is not among the held rows does.
    if (!changed && !db->ContainsItem(selectedItem)) changed = true;
  }

  if (changed) {
    if (NoNetBuild()) {
      kind_ = kServerRequestNone;
      lastSuccess_ = false;
      return reply;
    }
    // The newest inputs win: an older results request still running is dropped, never collected.
    StopRequest();
    const TabInfoPtr tab = TabOfDatabase(db->GetId());
    std::string query;
    TServerTarget target;
    if (tab) {
      std::string sortText, origin;
      {
        std::lock_guard lock(TabTableLock());
        if (tab->TabData) origin = tab->TabData->ServerTexts[kServerTextOrigin];
        // Sorting by Name and then by Date backward gives "Name+" and "Date-" on two lines. A
        // field without a column still adds its bare sign.
        for (int32_t k = 0; sortSpec && k < sortSpec->Count(); ++k) {
          const TFieldSortInfo* key = sortSpec->GetSortInfo(k);
          if (!key) continue;
          const int32_t column = ColumnIndexOfField(key->FieldNumber(), *tab);
          if (!sortText.empty()) sortText += "\r\n";
          if (column >= 0) sortText += tab->Columns[static_cast<size_t>(column)].Caption;
          sortText += key->Backward() ? "-" : "+";
        }
      }
      // Key -1 holds the main box; keys from 0 up are field numbers of the column boxes, handled
      // below.
      const auto main = boxTexts.find(-1);
      query = "cmd=results&format=serversearch&search=" + UrlEncode(origin) + "&firstRow=" +
              std::to_string(firstRow) + "&count=" + std::to_string(rowCount) +
              "&selnum=" + std::to_string(selectedItem) +
              "&term=" + UrlEncode(main == boxTexts.end() ? std::string() : main->second) +
              "&sort=" + UrlEncode(sortText);
      auto places = columnPlaces_.find(db->GetId());
      // The file is read once per database id and the result kept, even an empty one, so later
      // changes to the visible columns are not noticed.
      if (places == columnPlaces_.end()) places = columnPlaces_.emplace(db->GetId(), ReadColumnPlaces(*tab)).first;
      for (const auto& [field, text] : boxTexts) {
        if (field < 0 || text.empty()) continue;
        std::string caption;
        {
          std::lock_guard lock(TabTableLock());
          const int32_t column = ColumnIndexOfField(field, *tab);
          if (column >= 0) caption = tab->Columns[static_cast<size_t>(column)].Caption;
        }
        // The caption links the local column to the server's numbering: text in a box whose
        // caption has place 2 goes as "term2". Without a place the text is not sent.
        const auto place = places->second.find(caption);
        if (place != places->second.end())
          query += "&term" + std::to_string(place->second) + "=" + UrlEncode(text);
      }
      target = TargetOfTab(*tab);
    }
    if (tab && OpenRequest(target, query)) {
      // Only a request that could be opened starts the hold-back time.
      lastRequestTime_ = now;
      StartRequest(kServerRequestResults);
      SetServerSearchReason(db->GetId(), ServerSearchReasonText(kServerReasonSearching));
    } else {
      Log("Server search (results) connection error: 0, port " + std::to_string(target.port));
      // The inputs stay recorded, so the same call repeated does not try again; a changed input or
      // ResetResults does.
      kind_ = kServerRequestNone;
      lastSuccess_ = false;
      SetServerSearchReason(db->GetId(), ServerSearchReasonText(kServerReasonNoConnection));
    }
    return reply;
  }
  if (kind_ == kServerRequestResults) CollectResults(*db, reply);
  return reply;
}

void TServerSearch::CollectResults(TServerSearchDatabase& db, TServerSearchReply& reply) {
  TServerReply answer;
  if (!CollectReply(answer)) return;
  const TResultsReply parsed = ParseResultsReply(answer.body);
  // Both flags are passed on before success is judged, so the caller can tell these cases from a
  // plain failure.
  reply.unpublished = parsed.unpublished;
  reply.unauthorized = parsed.unauthorized;
  const bool success = answer.sent && parsed.ok;
  if (success) {
    // A header caption with no column in the tab, or a tab that has gone, leaves -1 and its fields
    // are skipped.
    std::vector<int32_t> columnOfField(parsed.header.size(), -1);
    {
      std::lock_guard lock(TabTableLock());
      const TabInfoPtr tab = TabOfDatabase(db.GetId());
      for (std::size_t k = 0; tab && k < parsed.header.size(); ++k)
        columnOfField[k] = ColumnIndexOfCaption(*tab, std::string(parsed.header[k]));
    }
    // The page asked for and the selected item's row: a server cannot make
    // the client hold more.
    const std::size_t kept = std::min(parsed.rows.size(), static_cast<std::size_t>(std::max(lastRowCount_, 0)) + 1);
    db.SetRows(static_cast<int32_t>(kept), parsed.total);
    for (std::size_t row = 0; row < kept; ++row) {
      const TResultsRow& r = parsed.rows[row];
      const auto index = static_cast<int32_t>(row);
      db.ClearRow(index);
      int32_t filled = 0;
      // Rows may have fewer or more fields than the header, so both lengths bound the loop, and no
      // row gets more cells than the database has columns.
      for (std::size_t k = 0; k < r.fields.size() && k < columnOfField.size() && filled < db.ColumnCount(); ++k) {
        if (columnOfField[k] < 0) continue;
        db.SetCell(index, columnOfField[k], std::string(r.fields[k]), r.position, r.item);
        ++filled;
      }
    }
    SetServerSearchReason(db.GetId(), ServerSearchReasonText(kServerReasonReady));
  } else {
    Log("Server search (results) data error: " + std::to_string(answer.status) + ", port " +
        std::to_string(target_.port));
    SetServerSearchReason(db.GetId(), ServerSearchReasonText(kServerReasonFailed));
    db.SetRows(0, 0);
  }
  kind_ = kServerRequestNone;
  lastSuccess_ = success;
}

void TServerSearch::ResetResults(TDatabase* database) {
  // The rows asked for belong to the tab left: nobody collects them now,
  // and a request left running would keep every other kind waiting.
  CancelRequestOf(kServerRequestResults);
  // Makes the next call send a request even when its text, sort order and page are the same as
  // before; the cleared time below lets it go out at once.
  textRecorded_ = false;
  lastText_.clear();
  lastRequestTime_ = -1;
  if (auto* db = dynamic_cast<TServerSearchDatabase*>(database)) db->SetRows(0, 0);
}

// --- published names ---

int32_t TServerSearch::RequestPublishedNames(const TServerTarget& target, const std::string& uid, bool withUids,
                                             int32_t requestId) {
  if (kind_ != kServerRequestNone && kind_ != kServerRequestNames) return -1;
  // The id is shared by names, searches and removals, so each new request of any of them needs an
  // id different from the last one used. -1 is the starting value and would not start a first
  // request.
  if (requestId != lastRequestId_) {
    lastRequestId_ = requestId;
    if (!NoNetBuild()) {
      StopRequest();
      withUids_ = withUids;
      if (OpenRequest(target, "cmd=publishednames&uids=" + std::string(withUids ? "1" : "0") + "&uid=" + UrlEncode(uid))) {
        StartRequest(kServerRequestNames);
        return -1;
      }
      Log("Server search (names) connection error: 0, port " + std::to_string(target.port));
    }
    kind_ = kServerRequestNone;
    lastSuccess_ = false;
    return 0;
  }
  if (kind_ != kServerRequestNames) return static_cast<int32_t>(names_.size());
  TServerReply answer;
  if (!CollectReply(answer)) return -1;
  // The reply is read with the flag stored at the start, not with the argument of the polling
  // call.
  const bool success = answer.sent && ParseNamesReply(answer.body, withUids_, names_);
  if (success) {
    // Indices into names_ make sense only on this server, so StartSearchesBatch sends there
    // whatever target is used in between.
    namesTarget_ = target_;
  } else {
    Log("Server search (names) data error: " + std::to_string(answer.status) + ", port " +
        std::to_string(target_.port));
    names_.clear();
  }
  kind_ = kServerRequestNone;
  lastSuccess_ = success;
  return static_cast<int32_t>(names_.size());
}

void TServerSearch::CancelPublishedNames() { CancelRequestOf(kServerRequestNames); }

std::string TServerSearch::GetPublishedName(int32_t index) const {
  return index >= 0 && static_cast<size_t>(index) < names_.size() ? names_[static_cast<size_t>(index)].name : "";
}

uint32_t TServerSearch::GetPublishedUid(int32_t index) const {
  return index >= 0 && static_cast<size_t>(index) < names_.size() ? names_[static_cast<size_t>(index)].uid : 0;
}

uint32_t TServerSearch::GetPublishedVersion(int32_t index) const {
  return index >= 0 && static_cast<size_t>(index) < names_.size() ? names_[static_cast<size_t>(index)].version : 0;
}

// --- published searches ---

int32_t TServerSearch::StartSearchesBatch() {
  StopRequest();
  // The first name decides for the whole list: uid 0 there means that names are sent instead of
  // uids.
  const bool byUid = !names_.empty() && names_.front().uid != 0;
  std::string list;
  std::size_t taken = 0;
  // 45 indices go out as batches of 20, 20 and 5.
  for (; taken < pending_.size() && taken < static_cast<std::size_t>(kPublishedSearchBatch); ++taken) {
    const int32_t index = pending_[taken];
    if (!list.empty()) list += "\r\n";
    list += byUid ? std::to_string(GetPublishedUid(index)) : GetPublishedName(index);
  }
  // Taken out before sending, so pending_ holds just what is left and an empty one ends the chain.
  pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(taken));
  if (OpenRequest(namesTarget_, "cmd=publishedsearches&" + std::string(byUid ? "uids" : "names") + "=" + UrlEncode(list))) {
    StartRequest(kServerRequestSearches);
    return -1;
  }
  Log("Server search (searches) connection error: 0, port " + std::to_string(namesTarget_.port));
  pending_.clear();
  kind_ = kServerRequestNone;
  lastSuccess_ = false;
  return 0;
}

int32_t TServerSearch::RequestPublishedSearches(const std::vector<int32_t>& indices, int32_t requestId) {
  if (kind_ != kServerRequestNone && kind_ != kServerRequestSearches) return -1;
  if (requestId != lastRequestId_) {
    lastRequestId_ = requestId;
    if (NoNetBuild()) {
      kind_ = kServerRequestNone;
      lastSuccess_ = false;
      return 0;
    }
    pending_ = indices;
    firstBatch_ = true;
    return StartSearchesBatch();
  }
  if (kind_ != kServerRequestSearches) return static_cast<int32_t>(searchTexts_.size());
  TServerReply answer;
  if (!CollectReply(answer)) return -1;
  // The texts of an earlier request stay readable until the first batch is answered; later batches
  // leave the list in place.
  if (firstBatch_) searchTexts_.clear();
  firstBatch_ = false;
  const bool success = answer.sent && ParseSearchesReply(answer.body, searchTexts_);
  if (!success) {
    Log("Server search (searches) data error: " + std::to_string(answer.status) + ", port " +
        std::to_string(target_.port));
    // One failed batch gives up the whole request, including the texts already received.
    searchTexts_.clear();
    pending_.clear();
  }
  kind_ = kServerRequestNone;
  lastSuccess_ = success;
  // Returns -1 again when another batch was started, so the caller sees a count only after the
  // last one.
  if (!pending_.empty()) return StartSearchesBatch();
  return static_cast<int32_t>(searchTexts_.size());
}

void TServerSearch::CancelPublishedSearches() {
  // Batches still waiting are dropped only when this kind was the current one.
  if (CancelRequestOf(kServerRequestSearches)) pending_.clear();
}

std::string TServerSearch::GetPublishedSearchXml(int32_t index) const {
  return index >= 0 && static_cast<size_t>(index) < searchTexts_.size() ? searchTexts_[static_cast<size_t>(index)]
                                                                         : "";
}

// --- remove item ---

int32_t TServerSearch::RemoveItem(const TServerTarget& target, int32_t requestId, const std::string& searchName,
                                  const std::string& pathColumn, int32_t item) {
  if (kind_ != kServerRequestNone && kind_ != kServerRequestRemove) return -1;
  if (requestId != lastRequestId_) {
    lastRequestId_ = requestId;
    if (!NoNetBuild()) {
      StopRequest();
      if (OpenRequest(target, "cmd=removeitem&itemnum=" + std::to_string(item) + "&pathcol=" + UrlEncode(pathColumn) +
                                  "&search=" + UrlEncode(searchName))) {
        StartRequest(kServerRequestRemove);
        return -1;
      }
      Log("Server search (remove) connection error: 0, port " + std::to_string(target.port));
    }
    kind_ = kServerRequestNone;
    lastSuccess_ = false;
    return 0;
  }
  // The result is handed over once: a further poll with the same id gives 0.
  if (kind_ != kServerRequestRemove) return 0;
  TServerReply answer;
  if (!CollectReply(answer)) return -1;
  int32_t result = 0;
  uint32_t code = 0;
  const bool success = answer.sent && ParseRemoveReply(answer.body, result, code);
  if (success) {
    removeError_ = static_cast<int32_t>(code);
  } else {
    Log("Server search (remove) data error: " + std::to_string(answer.status) + ", port " +
        std::to_string(target_.port));
    // -1 marks a reply that failed or did not parse, as opposed to a code sent by the server.
    removeError_ = -1;
    result = 0;
  }
  kind_ = kServerRequestNone;
  lastSuccess_ = success;
  return result;
}

bool TServerSearch::HasCredentials(const TServerTarget& target) const {
  return credentials_.count(ServerKey(target)) != 0;
}

void TServerSearch::ForgetCredentials() {
  for (auto& [key, value] : credentials_) value.assign(value.size(), '\0');
  credentials_.clear();
}

// --- the program's client ---

namespace {

std::unique_ptr<TServerSearch>& Instance() {
  static std::unique_ptr<TServerSearch> instance;
  return instance;
}

}  // namespace

TServerSearch& ServerSearch() {
  if (!Instance()) Instance() = std::make_unique<TServerSearch>();
  return *Instance();
}

void FreeServerSearch() {
  // The link must let go of the client before it is destroyed, or it would keep a dangling
  // pointer. A different client installed there is left alone.
  if (ServerSearchClient() == Instance().get()) SetServerSearchClient(nullptr);
  if (Instance()) Instance()->ForgetCredentials();
  Instance().reset();
}

void ResetServerSearchResults(TDatabase* database) {
  // Goes through Instance() so that a reset does not create a client; without one nothing happens,
  // and the rows stay too.
  if (Instance()) Instance()->ResetResults(database);
}

// Creates the client if needed; the link gets a plain pointer, and ownership stays with
// Instance().
void InstallServerSearchClient() { SetServerSearchClient(&ServerSearch()); }

}  // namespace ondo

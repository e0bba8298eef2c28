/*
 * Answers the search server's requests. Handle picks a handler by path; most handlers resolve a
 * search name through FindServedSearchState, lay out its columns with ColumnsOf, and send one
 * reply built as text. What the handlers need from the rest of the program comes through the
 * functions installed by the Set... calls, which are held in function-local statics and tested
 * before use. Access is decided from the client's identity: some commands need an administrator,
 * the All database needs a trusted request, and All results are narrowed by the user's access
 * words. Conversions, their waiting clients and their exports are passed on to conversions_.
 */
#include "search/server/servercommands.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <charconv>
#include <optional>

#include "core/settings/adminini.h"
#include "core/text/htmlscanner.h"
#include "scanning/usersearch/searchstate.h"
#include "search/saved/savedsearch.h"
#include "platform/folders.h"
#include "scanning/conduitsettings.h"
#include "scanning/curscanstate.h"
#include "scanning/files/indexedfolders.h"
#include "scanning/scanschedule.h"
#include "scanning/scannermanager.h"
#include "scanning/varconduit.h"
#include "search/server/server.h"
#include "search/server/serveraccess.h"
#include "search/server/serverhtml.h"
#include "store/uidatabase.h"
#include "store/tabs/columntable.h"
#include "store/database.h"
#include "store/fieldformat.h"
#include "store/indexbinding.h"
#include "store/tabs/tabdata.h"

namespace ondo {
namespace {

constexpr int32_t kAllDatabase = 100;
constexpr int kMaxRows = 1000;

// Made on first use, so SetServedSearchLookup may run at any point of start-up. Until a function
// is installed it tests false and FindServedSearchState finds no search.
TServedSearchLookup& Lookup() {
  static TServedSearchLookup lookup;
  return lookup;
}

TPublishedListLookup& PublishedLookup() {
  static TPublishedListLookup lookup;
  return lookup;
}

// The published list a request may see: its own words when trusted; for an
// anonymous request only what everyone may read.
std::vector<TPublishedSearch> PublishedFor(const TRequestIdentity& identity) {
  // Without an installed lookup there is simply nothing published, which the page and the name
  // list show as zero entries.
  if (!PublishedLookup()) return {};
  if (!identity.Trusted()) return PublishedLookup()({kEveryoneWord});
  return PublishedLookup()(identity.words);
}

// Reads a file of the "server" folder anew on each call, so a changed template shows at the next
// request. A file that cannot be opened and an empty one both give empty text, which the callers
// take as missing.
std::string ReadServerFile(const std::string& programFolder, const std::string& name) {
  QFile file(QString::fromStdString(platform::JoinPath(platform::JoinPath(programFolder, "server"), name)));
  if (!file.open(QIODevice::ReadOnly)) return {};
  return file.readAll().toStdString();
}

void ReplaceFirst(std::string& text, const std::string& placeholder, const std::string& value) {
  const std::size_t at = text.find(placeholder);
  if (at != std::string::npos) text.replace(at, placeholder.size(), value);
}

void ReplaceAll(std::string& text, const std::string& placeholder, const std::string& value) {
  // The search goes on behind the inserted value, so a value that itself contains the placeholder
  // is not replaced again and the loop ends.
  for (std::size_t at = text.find(placeholder); at != std::string::npos; at = text.find(placeholder, at + value.size()))
    text.replace(at, placeholder.size(), value);
}

std::string Quoted(const std::string& text) { return "\"" + JsEscapeText(text) + "\""; }

TDailyScanTimeAccess& DailyTime() {
  static TDailyScanTimeAccess access;
  return access;
}

TServerItemDeleter& Deleter() {
  static TServerItemDeleter deleter;
  return deleter;
}

// A line of a row format: no tab, CR or LF of a field may split it.
std::string RowText(std::string text) {
  for (char& c : text) {
    if (c == '\t' || c == '\r' || c == '\n') c = ' ';
  }
  return text;
}

// Accepts text that is a number from its first to its last character, with an optional minus sign.
// "12" and "-3" pass; "12a", "+3" and a number too large for int do not, and SortKeys then reads
// the text as caption lines.
bool WholeNumber(const std::string& text, int& value) {
  if (text.empty()) return false;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size();
}

// The served search's columns: all of them, and the visible ones in order.
struct TColumns {
  std::vector<TColSearchState*> all;
  std::vector<TColSearchState*> visible;
  const TTabInfo* tab = nullptr;

  int32_t FieldOf(const TColSearchState* column) const { return ColumnFieldIdOfCaption(column->Name, *tab); }
  int32_t VisibleFieldId(int n) const {
    // A position outside the list gives field -1 instead of reading past the end, since the
    // position can come straight from a request.
    return n >= 0 && n < static_cast<int>(visible.size()) ? FieldOf(visible[static_cast<std::size_t>(n)]) : -1;
  }
  int VisibleIndexOfField(int32_t field) const {
    for (std::size_t i = 0; i < visible.size(); ++i) {
      if (FieldOf(visible[i]) == field) return static_cast<int>(i);
    }
    // Callers turn a position into a signed number by adding 1, so a field that is not visible
    // becomes 0.
    return -1;
  }
};

TColumns ColumnsOf(const TServedSearch& served) {
  TColumns columns;
  columns.tab = served.tab.get();
  for (int32_t i = 0; i < served.state->ColStateCount(); ++i) {
    TColSearchState* column = served.state->GetColState(i);
    if (!column) continue;
    columns.all.push_back(column);
    if (column->Visible) columns.visible.push_back(column);
  }
  return columns;
}

// The sort keys of "sort": a number k, or lines "Caption" + "-"/"+".
std::unique_ptr<TSortSpec> SortKeys(const std::string& sort, const TColumns& columns) {
  std::vector<int> keys;
  int value = 0;
  if (WholeNumber(sort, value)) {
    keys.push_back(value);
  } else {
    std::vector<std::string> lines;
    std::size_t pos = 0;
    while (pos < sort.size()) {
      std::size_t end = sort.find_first_of("\r\n", pos);
      if (end == std::string::npos) end = sort.size();
      // Empty pieces are dropped, so a CR LF pair counts as one line end.
      if (end > pos) lines.push_back(sort.substr(pos, end - pos));
      pos = end + 1;
    }
    // Empty sort text still has to yield one key; the empty line keeps the default key 1, the
    // first visible column.
    if (lines.empty()) lines.emplace_back();
    for (const std::string& line : lines) {
      int key = 1;
      if (line.size() > 1) {
        const int32_t index = ColumnIndexOfCaption(*columns.tab, line.substr(0, line.size() - 1));
        if (index >= 0) {
          // A caption the tab does not know leaves key at 1. One the tab knows but the search does
          // not show gives n = -1, so key 0 and field -1.
          const int n = columns.VisibleIndexOfField(ColumnFieldId(index, *columns.tab));
          key = line.back() == '-' ? -(n + 1) : n + 1;
        }
      }
      keys.push_back(key);
    }
  }
  auto spec = std::make_unique<TSortSpec>();
  for (int key : keys) spec->AddKey(columns.VisibleFieldId((key < 0 ? -key : key) - 1), key < 0);
  return spec;
}

// "(w1= | w2=)" of the words, or "bogus" (matches nothing) without any.
std::string AccessList(const std::vector<std::string>& words) {
  std::string list;
  for (const std::string& word : words) {
    // The words become part of a search expression, so each is tested again here, wherever the
    // list came from.
    if (!IsAccessWord(word)) continue;
    list += list.empty() ? "(" : " | ";
    list += word + "=";
  }
  return list.empty() ? "bogus" : list + ")";
}

// Hidden columns go along when the receiver needs them to identify an item: fields 2, 3 and 11 of
// the All database, or the unique field of a user tab. HandlePublishedSearches names these same
// fields in the searches it converts.
bool IsSentColumn(const TColumns& columns, const TServedSearch& served, const TColSearchState* column) {
  if (column->Visible) return true;
  const int32_t field = columns.FieldOf(column);
  if (served.database && served.database->GetId() == kAllDatabase) return field == 2 || field == 3 || field == 11;
  if (served.tab->IsUserTab() && served.tab->UniqueField >= 0)
    return field == ColumnFieldId(served.tab->UniqueField, *served.tab);
  return false;
}

}  // namespace

namespace {

// The HTML rows of the results template.
std::string ResultsPage(TServer& server, const TCommand& command, const TServedSearch& served,
                        const TColumns& columns, TSearchTerms& terms, const std::shared_ptr<IItemList>& items,
                        int firstRow, int lastRow) {
  std::string page = ReadServerFile(server.ProgramFolder(), "results_template.htm");
  if (page.empty()) return {};
  const bool allDatabase = served.database->GetId() == kAllDatabase;
  std::string itemArray, fileArray, folderArray, cells;
  const int rows = lastRow - firstRow + 1;
  for (int n = firstRow; n <= lastRow; ++n) {
    const int32_t item = items->ItemAt(n);
    const bool last = n == lastRow;
    itemArray += std::to_string(item) + (last ? "" : ",");
    bool linked = false;
    // A row without a link still adds an empty string to both lists, which keeps them in step with
    // the item list.
    std::string file = "\"\"", folder = "\"\"";
    if (allDatabase && served.database->GetFieldText(0, item) == "Files") {
      const std::string path = served.database->GetFieldText(3, item);
      if (IsNetworkPath(path)) {
        std::string url = "file:" + path;
        std::replace(url.begin(), url.end(), '\\', '/');
        file = "  " + Quoted(served.database->GetFieldText(2, item));
        folder = "  " + Quoted(url);
        linked = true;
      }
    }
    fileArray += file + (last ? "" : ",") + (linked ? "\r\n" : "");
    folderArray += folder + (last ? "" : ",") + (linked ? "\r\n" : "");
    cells += "  new Array(";
    bool firstCell = true;
    for (const TColSearchState* column : columns.visible) {
      const int32_t field = columns.FieldOf(column);
      const int32_t index = ColumnIndexOfCaption(*served.tab, column->Name);
      // A caption the tab does not know has index -1 and must not index Columns; its value is
      // shown as plain text.
      const uint8_t kind =
          index >= 0 ? served.tab->Columns[static_cast<std::size_t>(index)].Kind : static_cast<uint8_t>(kColumnText);
      const std::string text = FormatFieldValue(served.database->GetFieldText(field, item), kind);
      // The order matters: the text is escaped for HTML first, so the highlighter's own markup is
      // not escaped with it, and the finished HTML is escaped last for the JavaScript string that
      // carries it.
      cells += (firstCell ? "" : ",") +
               Quoted(HighlightHitsInHtml(HtmlEscapeText(text), terms, served.database, field));
      firstCell = false;
    }
    cells += last ? ")" : "),\r\n";
  }
  // In JavaScript new Array(7) means seven empty slots, while new Array(7,0) lists its elements.
  // The added 0 makes a single item number read as an element.
  if (rows == 1) itemArray += ",0";
  ReplaceFirst(page, "<!--%seqNum-->", std::to_string(GetRequestIntArg(command, "seq", 0)));
  ReplaceFirst(page, "<!--%totRows-->", std::to_string(items ? items->Count() : 0));
  ReplaceFirst(page, "<!--%itemArray-->", itemArray);
  ReplaceFirst(page, "<!--%fileArray-->", fileArray);
  ReplaceFirst(page, "<!--%folderArray-->", folderArray);
  ReplaceFirst(page, "<!--%cellContents-->", cells);
  return page;
}

}  // namespace

void SetServedSearchLookup(TServedSearchLookup lookup) { Lookup() = std::move(lookup); }

void SetServerItemDeleter(TServerItemDeleter deleter) { Deleter() = std::move(deleter); }

void SetPublishedListLookup(TPublishedListLookup lookup) { PublishedLookup() = std::move(lookup); }

void SetDailyScanTimeAccess(TDailyScanTimeAccess access) { DailyTime() = std::move(access); }

// Resolves a name to its state, then its tab, then the tab's database. On false, served may be
// partly filled and must not be used. On true, state and tab are set but database may still be
// null, so callers that read items test it themselves.
bool FindServedSearchState(const std::string& name, TServedSearch& served) {
  served = {};
  if (!Lookup()) return false;
  served.state = Lookup()(name);
  if (!served.state) return false;
  const int32_t tabId = TabIdByName(0, served.state->TabName);
  if (tabId < 0) return false;
  served.tab = LookupTabInfo(0, tabId);
  if (!served.tab) return false;
  served.database = TabDatabase(*served.tab);
  // A database still loading finishes first (requests arriving meanwhile
  // wait behind this one).
  if (served.database) WaitForDatabaseLoad(served.database, IndexCore());
  return true;
}

// Names the search for a results request that gives only a tab number: HandleResults takes tab 2
// when none is given, so a bare request reads "Email". Other numbers give an empty name, which
// goes through the normal look-up.
std::string DefaultTabSearchName(int tabId) {
  switch (tabId) {
    case 0: return "Files";
    case 2: return "Email";
    case 3: return "Attachments";
    case 6: return "Contacts";
    default: return {};
  }
}

void TSearchServerCommands::Handle(TServer& server, TClient& client, const std::string& path,
                                   const TCommand& command, const std::vector<std::string>&) {
  // An empty path serves the search page, so the server's root address opens it. The paths are
  // compared exactly, including case.
  if (path == "search" || path.empty()) return HandleSearchPage(server, client, command);
  if (path == "results") return HandleResults(server, client, command);
  if (path == "publishednames") return HandlePublishedNames(client, command);
  if (path == "publishedsearches") return HandlePublishedSearches(client, command);
  if (path == "removeitem") return HandleRemoveItem(client, command);
  if (path == "scanopt") return HandleScanOptions(client, command);
  if (path == "contents") return HandleContents(server, client, command);
  if (path == "wait") return conversions_.HandleWait(server, client, command);
  client.SendStatus(404, "Invalid Request", "Command not available: " + EscapeXmlText(path));
}

std::string TSearchServerCommands::ConversionFile(const TClient& client, const std::string& name) {
  return conversions_.ConversionFile(client.Identity(), name);
}

void TSearchServerCommands::Poll(TServer& server) {
  // Exports are polled only while the server is not busy.
  if (!server.Busy()) conversions_.PollExports(server);
}

void TSearchServerCommands::ClientClosed(TClient* client) { conversions_.ClientClosed(client); }

void TSearchServerCommands::HandleSearchPage(TServer& server, TClient& client, const TCommand& command) {
  std::string name = GetRequestArg(command, "search", "");
  int session = GetRequestIntArg(command, "s", 0);
  // A page that brings no session number, or 0, gets the next one from the counter; a page that
  // brings its own keeps it.
  if (session == 0) session = ++sessionCounter_;
  const std::vector<TPublishedSearch> published = PublishedFor(client.Identity());
  // Without a name the first search this reader may see is opened. With nothing published the name
  // stays empty and goes to the look-up as it is.
  if (name.empty() && !published.empty()) name = published.front().name;
  TServedSearch served;
  if (!FindServedSearchState(name, served)) {
    server.Log("Invalid search " + name, &client);
    return client.SendStatus(404, "Invalid search", "Invalid search " + EscapeXmlText(name));
  }
  // This comes after the look-up because the database's number is known only then. HandleResults
  // repeats the test, since its rows can be asked for without loading this page first.
  if (served.database && served.database->GetId() == kAllDatabase && !client.Identity().Trusted())
    return client.SendStatus(403, "Unauthorized search", "Unauthorized search " + EscapeXmlText(name));
  std::string page = ReadServerFile(server.ProgramFolder(), "search_template.htm");
  if (page.empty()) {
    server.Log("Could not find search_template.htm", &client);
    return client.SendStatus(404, "File not found", "Could not find search_template.htm");
  }
  const TColumns columns = ColumnsOf(served);
  int sortColumn = 1;
  const TSortSpec& spec = served.state->SortSpec();
  if (spec.Count() > 0 && spec.GetSortInfo(0)) {
    const int n = columns.VisibleIndexOfField(spec.GetSortInfo(0)->FieldNumber());
    // The same signed numbering that SortKeys reads back: a backward sort on the third visible
    // column gives -3. A sort field that is not visible gives 0, and a search without a sort keeps
    // 1.
    sortColumn = spec.GetSortInfo(0)->Backward() ? -(n + 1) : n + 1;
  }
  std::string names, widths, tabs;
  for (const TColSearchState* column : columns.visible) {
    names += (names.empty() ? "" : ",") + Quoted(column->Name);
    widths += (widths.empty() ? "" : ",") + std::to_string(column->Width);
  }
  for (const TPublishedSearch& entry : published) tabs += (tabs.empty() ? "" : ",") + Quoted(entry.name);
  // The prefix may stand in several places of the template. It is filled in before the names and
  // captions, so their text is not searched for this placeholder.
  ReplaceAll(page, "<!--%urlPrefix-->", HtmlEscapeText(client.LinkPrefix()));
  ReplaceFirst(page, "<!--%tabName-->", HtmlEscapeText(name));
  ReplaceFirst(page, "<!--%sortColumn-->", std::to_string(sortColumn));
  ReplaceFirst(page, "<!--%columnNames-->", names);
  ReplaceFirst(page, "<!--%columnWidths-->", widths);
  ReplaceFirst(page, "<!--%numColumns-->", std::to_string(columns.visible.size()));
  ReplaceFirst(page, "<!--%tabNames-->", tabs);
  ReplaceFirst(page, "<!--%numTabs-->", std::to_string(published.size()));
  ReplaceFirst(page, "<!--%sessionID-->", std::to_string(session));
  client.SendStatus(200, "OK", page);
}

void TSearchServerCommands::HandlePublishedNames(TClient& client, const TCommand& command) {
  const bool withUids = GetRequestIntArg(command, "uids", 0) != 0;
  const std::string uid = GetRequestArg(command, "uid", "0");
  const int uidNumber = GetRequestIntArg(command, "uid", 0);
  std::vector<std::string> lines;
  for (const TPublishedSearch& entry : PublishedFor(client.Identity())) {
    // A uid of 0, or none, lists everything; otherwise the entry's uid must equal the given text
    // exactly. The count sent first is that of the lines left after this filter.
    if (uidNumber != 0 && entry.uid != uid) continue;
    lines.push_back(withUids ? entry.uid + "," + entry.version + ":" + entry.name : entry.name);
  }
  std::string body = std::to_string(lines.size()) + "\r\n";
  for (const std::string& line : lines) body += line + "\r\n";
  client.SendStatus(200, "OK", body);
}

void TSearchServerCommands::HandlePublishedSearches(TClient& client, const TCommand& command) {
  // Runs of CR and LF act as one separator, so blank lines ask for nothing.
  const auto split = [](const std::string& text) {
    std::vector<std::string> lines;
    std::size_t pos = 0;
    while (pos < text.size()) {
      std::size_t end = text.find_first_of("\r\n", pos);
      if (end == std::string::npos) end = text.size();
      if (end > pos) lines.push_back(text.substr(pos, end - pos));
      pos = end + 1;
    }
    return lines;
  };
  std::vector<std::string> wanted = split(GetRequestArg(command, "names", ""));
  // Names take precedence: the "uids" argument is read only when "names" holds no line.
  const bool byUid = wanted.empty();
  if (byUid) wanted = split(GetRequestArg(command, "uids", ""));
  // The list is fetched without words here; the right to read is tested below on each wanted file
  // with UserMayReadFileEntry.
  const std::vector<TPublishedSearch> published = PublishedLookup() ? PublishedLookup()({}) : std::vector<TPublishedSearch>{};
  // Who reads: the words of a trusted request (none: the owner), everyone's
  // for an anonymous one.
  const TRequestIdentity& identity = client.Identity();
  const std::vector<std::string> readers =
      identity.Trusted() ? identity.words : std::vector<std::string>{kEveryoneWord};
  TAdminIni* ini = StateIni();
  const auto setting = [ini](const char* key) { return ini ? ini->AdminReadString("Server", key, "", true) : ""; };
  int count = 0;
  std::string texts;
  for (const std::string& line : wanted) {
    const TPublishedSearch* found = nullptr;
    for (const TPublishedSearch& entry : published) {
      // Uids must match exactly, names without regard to case. The first match wins, so of two
      // searches whose names differ only in case the earlier entry is sent.
      if (byUid ? entry.uid == line : QString::fromStdString(entry.name).compare(QString::fromStdString(line), Qt::CaseInsensitive) == 0) {
        found = &entry;
        break;
      }
    }
    // Whatever cannot be sent, from an unknown name to a deleted file or a search that fails to
    // load, is left out without an error, and the rest still goes. The client can tell by the
    // count, which covers only the texts sent.
    if (!found || !QFileInfo::exists(QString::fromStdString(found->filePath))) continue;
    // The file's own entry is tested, not the folders above it. An empty reader list skips the
    // test; an anonymous request never has one, as it carries the everyone word.
    if (!readers.empty() && !UserMayReadFileEntry(found->filePath, readers)) continue;
    const QFileInfo file(QString::fromStdString(found->filePath));
    TSearchState state;
    state.SetFolder(file.absolutePath().toStdString());
    TSearchReadOptions options;
    options.createServerTab = false;  // a client's hourly check must not add tabs here
    try {
      state.SetFileName(file.fileName().toStdString());
      if (!state.LoadFromFile(options)) continue;
    } catch (const std::exception&) {
      continue;
    }
    const int32_t tabId = TabIdByName(0, state.TabName);
    const TabInfoPtr tab = tabId < 0 ? nullptr : LookupTabInfo(0, tabId);
    if (!tab) continue;
    // The All tab: the files of the All database (origin kind 1, the file
    // fields 3, 2 and 11).
    const bool allTab = tab->TabId == 0 && tab->DatabaseId == kAllDatabase;
    // Only the All tab and user tabs can be turned into server searches; a search on another
    // built-in tab is skipped.
    if (!allTab && !tab->IsUserTab()) continue;
    const int32_t keyField = tab->UniqueField >= 0 ? ColumnFieldId(tab->UniqueField, *tab) : -1;
    try {
      // The All tab passes 1 with fields 3, 2 and 11. A user tab passes 2 with its unique field,
      // or -1 when it has none, and no other fields. Without settings the location texts are empty
      // and the port is 0.
      state.ConvertToServerSearch(setting("Loc"), ini ? ini->AdminReadInteger("Server", "Port", 0, true) : 0,
                                  setting("Root"), setting("Command"), ini && ini->AdminReadBool("Server", "SSL", false, true),
                                  allTab ? 1 : 2, tab->TabData ? tab->TabData->Template : std::string(),
                                  state.GetBaseName(), allTab ? 3 : -1, allTab ? 2 : keyField, allTab ? 11 : -1,
                                  false);
    } catch (const std::exception&) {
      continue;
    }
    texts += state.WriteXml() + ".\r\n";
    ++count;
  }
  // The count has to come first in the reply but is known only after the loop, so the texts are
  // gathered separately.
  client.SendStatus(200, "OK", std::to_string(count) + "\r\n" + texts);
}

// Works through the options in a fixed order, each set before its get, so a request with both asks
// for the value after the change. Every step runs only while error is empty; the first failure
// therefore stops the later ones and is the one reported. The reply has status 200 even then, and
// its first line carries "error=success" or the failure's text.
void TSearchServerCommands::HandleScanOptions(TClient& client, const TCommand& command) {
  if (!client.Identity().administrator) return client.SendStatus(403, "Forbidden", "Unauthorized request");
  const std::string source = GetRequestArg(command, "source", "");
  const std::string clientName = GetRequestArg(command, "client", "");
  std::string error;
  std::string lines;
  bool anythingSet = false;
  const auto fail = [&error](const std::string& text) {
    // Keeps the first message, since a later one could be just a result of it.
    if (error.empty()) error = text;
  };
  const QString sourceName = QString::fromStdString(source);
  int tabId = -1;
  const std::pair<const char*, int> fixed[] = {{"Files", 0}, {"Email", 2}, {"Contacts", 6}, {"IM", 11}};
  for (const auto& [name, id] : fixed) {
    // These fixed names win over the tab list, so "email" gives tab 2 in any spelling of case;
    // other sources are looked up by tab name.
    if (sourceName.compare(name, Qt::CaseInsensitive) == 0) tabId = id;
  }
  if (tabId < 0) tabId = TabIdByName(0, source);
  const TabInfoPtr tab = tabId < 0 ? nullptr : LookupTabInfo(0, tabId);
  if (!tab) fail("Invalid source: " + source);
  // Without a client name the request is about source number 1.
  int sourceNumber = 1;
  if (error.empty() && !clientName.empty()) {
    sourceNumber = TScannerManager::Ensure().ClientIdByName(tab->DatabaseId, sourceName.toUpper().toStdString(), clientName);
    if (sourceNumber <= 0) fail("Invalid client: " + clientName);
  }
  // Filled only when tab and client were found and the conduit had a state. The steps below
  // dereference it only while error is empty, which includes that case alone; a new step needs the
  // same test.
  std::optional<TCurScanState> state;
  if (error.empty()) {
    try {
      state = GetScannerVarConduit(true)->GetCurScanState(tab->DatabaseId, sourceNumber);
    } catch (const std::exception&) {
      fail("Could not find scanner with source " + source + " and client " + clientName);
    }
  }
  const auto given = [&command](const char* name) { return !GetRequestArg(command, name, "").empty(); };
  const auto value = [&command](const char* name) { return GetRequestArg(command, name, ""); };
  if (error.empty() && given("setstate")) {
    if (value("setstate") == "run") {
      // This changes the copy held here. Scanner state and postpone settings reach the conduit
      // with the single write at the end, whereas scan type, interval and daily time are handed
      // over in their own steps.
      state->SetScanState(kScanRequestRun);
      anythingSet = true;
    } else if (value("setstate") == "stop") {
      state->SetScanState(kScanRequestPause);
      anythingSet = true;
    } else {
      fail("Invalid state: " + value("setstate"));
    }
  }
  if (error.empty() && given("getstate")) {
    static const char* kStates[] = {"uninitialized", "running", "stopped", "finished", "destroyed"};
    const unsigned current = state->ScannerState;
    // A number outside the table is reported as "uninitialized" instead of reading past its end.
    lines += std::string("state=") + (current < 5 ? kStates[current] : "uninitialized") + "\r\n";
  }
  const int db = tab ? tab->DatabaseId : -1;
  if (error.empty() && given("setscantype")) {
    const std::string type = value("setscantype");
    const int code = type == "manual" ? 0 : type == "interval" ? 1 : type == "daily" ? 2 : -1;
    if (code < 0) {
      fail("Invalid scantype: " + type);
    } else {
      WriteIncrementalScanType(db, code, sourceNumber);
      anythingSet = true;
    }
  }
  if (error.empty() && given("getscantype")) {
    static const char* kTypes[] = {"manual", "interval", "daily"};
    const int type = ReadIncrementalScanType(db, sourceNumber);
    // A stored type outside 0 to 2 is reported as "interval".
    lines += std::string("scantype=") + kTypes[type >= 0 && type <= 2 ? type : 1] + "\r\n";
  }
  if (error.empty() && GetRequestIntArg(command, "setinterval", 0) > 0) {
    // Requests speak in minutes and the store in milliseconds: 5 is written as 300000 and read
    // back as 5. The division on reading drops any part of a minute.
    WriteIncrementalInterval(db, GetRequestIntArg(command, "setinterval", 0) * 60000, sourceNumber);
    anythingSet = true;
  }
  if (error.empty() && given("getinterval"))
    lines += "interval=" + std::to_string(IncrementalIntervalMs(tabId, db, sourceNumber) / 60000) + "\r\n";
  if (error.empty() && GetRequestIntArg(command, "setdailytime", -1) >= 0) {
    // The request gives seconds since midnight and the store holds a fraction of a day: 21600, six
    // in the morning, becomes 0.25.
    if (DailyTime().set) DailyTime().set(tabId, sourceNumber, GetRequestIntArg(command, "setdailytime", -1) / 86400.0);
    anythingSet = true;
  }
  if (error.empty() && given("getdailytime")) {
    const double fraction = DailyTime().get ? DailyTime().get(tabId, sourceNumber) : 0.0;
    // Half a second is added before the cut to a whole number, so a fraction that comes out just
    // below a second does not lose it: 21599.9999 still gives 21600.
    lines += "dailytime=" + std::to_string(static_cast<long long>(fraction * 86400.0 + 0.5)) + "\r\n";
  }
  if (error.empty() && given("setpostponeenable")) {
    if (value("setpostponeenable") == "on") {
      state->SetPostponeEnabled(1);
      anythingSet = true;
    } else if (value("setpostponeenable") == "off") {
      state->SetPostponeEnabled(0);
      anythingSet = true;
    } else {
      fail("Invalid postponeenable: " + value("setpostponeenable"));
    }
  }
  if (error.empty() && given("getpostponeenable"))
    lines += std::string("postponeenable=") + (state->PostponeEnabled != 0 ? "on" : "off") + "\r\n";
  if (error.empty() && GetRequestIntArg(command, "setpostponevalue", 0) > 0) {
    state->SetPostponeValue(GetRequestIntArg(command, "setpostponevalue", 0));
    anythingSet = true;
  }
  if (error.empty() && given("getpostponevalue"))
    lines += "postponevalue=" + std::to_string(state->PostponeValue) + "\r\n";
  if (error.empty()) {
    try {
      // A request that only reads writes nothing back.
      if (anythingSet) GetScannerVarConduit(true)->WriteCurScanState(*state);
      error = "success";
    } catch (const std::exception& e) {
      error = e.what();
    }
  }
  client.SendStatus(200, "OK", "error=" + error + "\r\n" + lines);
}

// The reply is two lines, the result and a code. The code is 259 for a missing or negative item
// number, 113 when the search or its database is not found, and 0 otherwise; these cases are told
// apart in the body, not by the status.
void TSearchServerCommands::HandleRemoveItem(TClient& client, const TCommand& command) {
  if (!client.Identity().administrator) return client.SendStatus(403, "Forbidden", "Unauthorized request");
  const int item = GetRequestIntArg(command, "itemnum", -1);
  int result = 0;
  int code = 0;
  TServedSearch served;
  if (item < 0) {
    code = 259;
  } else if (!FindServedSearchState(GetRequestArg(command, "search", ""), served) || !served.database) {
    code = 113;
  } else {
    const std::string pathColumn = GetRequestArg(command, "pathcol", "");
    // Without "pathcol" the deleter gets -1 for the path field.
    const int32_t pathField = pathColumn.empty() ? -1 : ColumnFieldIdOfCaption(pathColumn, *served.tab);
    if (Deleter()) {
      result = Deleter()(*served.database, item, pathField);
    } else {
      // With no deleter installed the item is only queued for deletion in the database, and the
      // reply is "0" and "0".
      served.database->QueueDeletion(item);
    }
  }
  client.SendStatus(200, "OK", std::to_string(result) + "\r\n" + std::to_string(code) + "\r\n");
}

// Checks the request, builds the terms, runs the search under a time budget, and writes the asked
// rows in one of the formats; an unknown or absent format gives the HTML page. Access terms have
// to be in place before the run, because total, row positions and rows all come from its result.
void TSearchServerCommands::HandleResults(TServer& server, TClient& client, const TCommand& command) {
  const int tabId = GetRequestIntArg(command, "tab", 2);
  const std::string name = GetRequestArg(command, "search", DefaultTabSearchName(tabId));
  const int firstRow = GetRequestIntArg(command, "firstRow", 0);
  // A request for 5000 rows gets at most 1000 and a negative count gets none, so one reply stays
  // bounded.
  int count = std::min(GetRequestIntArg(command, "count", 15), kMaxRows);
  if (count < 0) count = 0;
  if (firstRow < 0) {
    return client.SendStatus(404, "Invalid Request",
                             "Illegal value for firstRow:  " + EscapeXmlText(GetRequestArg(command, "firstRow", "")));
  }
  TServedSearch served;
  if (!FindServedSearchState(name, served) || !served.database) {
    server.Log("Invalid search " + name, &client);
    return client.SendStatus(404, "Invalid search", "Invalid search " + EscapeXmlText(name));
  }
  const bool allDatabase = served.database->GetId() == kAllDatabase;
  const TRequestIdentity& identity = client.Identity();
  if (allDatabase && !identity.Trusted())
    return client.SendStatus(403, "Unauthorized search", "Unauthorized search " + EscapeXmlText(name));
  const TColumns columns = ColumnsOf(served);
  const std::unique_ptr<TSortSpec> sort = SortKeys(GetRequestArg(command, "sort", "1"), columns);

  // Fresh terms for every request: nothing of an earlier one (another
  // user's access terms among them) carries over.
  TUserSearch search;
  TSearchTerms& terms = search.SelectTab(served.database->GetId());
  // Three sources feed the terms: the general term under field -1, then the texts saved with the
  // search, hidden columns included, and then the request's own column terms. "term0" belongs to
  // the first visible column, "term2" to the third.
  terms.SetTerm(GetRequestArg(command, "term", ""), -1);
  for (const TColSearchState* column : columns.all) {
    if (!column->Search.empty()) terms.SetTerm(column->Search, columns.FieldOf(column));
  }
  for (std::size_t n = 0; n < columns.visible.size(); ++n) {
    const std::string text = GetRequestArg(command, "term" + std::to_string(n), "");
    if (!text.empty()) terms.SetTerm(text, columns.VisibleFieldId(static_cast<int>(n)));
  }
  if (allDatabase && !identity.user.empty()) {
    std::vector<std::string> words = identity.words;
    // Words that came with the identity are used as they are; the system is asked only when there
    // are none. If that fails the list stays empty and AccessList gives "bogus", so an unknown
    // user sees no items rather than all of them.
    if (words.empty() && !GetUserSidWords(identity.user, words))
      server.Log("Unable to query permissions for user \"" + identity.user + "\"", &client);
    const std::string list = AccessList(words);
    // An item must pass both: none of the user's words in its deny field, and at least one in its
    // allow field. This is the same rule as WordsMayRead, applied by the search itself, so the
    // total does not count hidden items either.
    terms.SetTerm("NOT " + list, kDenyWordsField);
    terms.SetTerm(list, kAllowWordsField);
  }
  TSearchLastState last;
  bool changed = false;
  std::shared_ptr<IItemList> items;
  {
    // The block limits the budget to the search; writing the rows below is not timed by it. Spent
    // is asked inside the block while the object still exists, and a stopped search is refused as
    // a whole instead of being shown as a complete result.
    TSearchTimeBudget budget(searchBudget_);
    search.Run(kSearchForced, served.database, sort.get(), last, -1, -1, -1, changed, items);
    if (budget.Spent()) {
      server.Log("Search stopped after " + std::to_string(searchBudget_.count()) + " ms", &client);
      return client.SendStatus(503, "Search too long",
                               "The search took too long and was stopped; narrow it with more specific words.");
    }
  }
  const int total = items ? items->Count() : 0;
  // lastRow is inclusive. With 40 hits, firstRow 30 and count 15 give rows 30 to 39. A start past
  // the end, or a count of 0, makes lastRow one less than firstRow, so the loops below do nothing;
  // that also covers a null items, whose total is 0.
  const int lastRow = firstRow >= total ? firstRow - 1 : std::min(firstRow + count - 1, total - 1);

  const std::string format = GetRequestArg(command, "format", "");
  std::string body;
  if (format == "serversearch") {
    std::vector<const TColSearchState*> sent;
    for (const TColSearchState* column : columns.all) {
      if (IsSentColumn(columns, served, column)) sent.push_back(column);
    }
    // Lines end with a CR alone. The first holds 1 and the total; the caption line starts with two
    // -1 cells, which stand where each row has its position and its item number.
    body = "1\t" + std::to_string(total) + "\r-1\t-1";
    for (const TColSearchState* column : sent) body += "\t" + RowText(column->Name);
    body += "\r";
    const auto row = [&](int n) {
      const int32_t item = items->ItemAt(n);
      body += std::to_string(n) + "\t" + std::to_string(item);
      for (const TColSearchState* column : sent)
        body += "\t" + RowText(served.database->GetFieldText(columns.FieldOf(column), item));
      body += "\r";
    };
    for (int n = firstRow; n <= lastRow; ++n) row(n);
    // The selected item's row is added after the page with its own position, even when it lies
    // outside the asked range. If it is inside, it appears twice.
    const int selected = GetRequestIntArg(command, "selnum", -1);
    if (selected >= 0 && items) {
      const int n = items->IndexOf(selected);
      if (n >= 0) row(n);
    }
  } else if (format == "tab") {
    body = "1\t" + std::to_string(total) + "\rItem";
    // This format lists every column of the search, hidden ones too, so its columns can differ
    // from those of the HTML page.
    for (const TColSearchState* column : columns.all) body += "\t" + RowText(column->Name);
    body += "\r";
    for (int n = firstRow; n <= lastRow; ++n) {
      const int32_t item = items->ItemAt(n);
      body += std::to_string(item);
      for (const TColSearchState* column : columns.all) {
        const int32_t index = ColumnIndexOfCaption(*served.tab, column->Name);
        const int32_t field = columns.FieldOf(column);
        const uint8_t kind = index >= 0 ? served.tab->Columns[static_cast<std::size_t>(index)].Kind : static_cast<uint8_t>(kColumnText);
        body += "\t" + RowText(FormatFieldValue(served.database->GetFieldText(field, item), kind));
      }
      body += "\r";
    }
  } else if (format == "openroad" || format == "mapi") {
    // E-mail rows read the All database by item number: only an
    // All-database search may answer them, and only once it is loaded.
    if (!allDatabase) return client.SendStatus(404, "Invalid search", "Invalid search " + EscapeXmlText(name));
    if (!served.database->IsLoadState(kLoadStateLoaded)) return;
    body = std::to_string(total) + "\r";
    for (int n = firstRow; n <= lastRow; ++n) {
      const int32_t item = items->ItemAt(n);
      const auto field = [&](int32_t f) { return RowText(served.database->GetFieldText(f, item)); };
      // The key is fields 71, 72 and 73 joined without a separator, so it is empty only when all
      // three are.
      const std::string key = field(71) + field(72) + field(73);
      if (format == "openroad") {
        body += RowText(FormatFieldValue(served.database->GetFieldText(4, item), kColumnDateTime)) + "\t" +
                field(15) + "\t" + field(14) + "\t" + field(74) + "\t" + key + "\r";
      } else {
        // An item without a key sends just its number, and field 74 is left out with it. The row
        // itself stays, so the rows still match the asked range.
        body += std::to_string(item) + (key.empty() ? "" : "\t" + field(74) + "\t" + key) + "\r";
      }
    }
  } else {
    body = ResultsPage(server, command, served, columns, terms, items, firstRow, lastRow);
  }
  client.SendStatus(200, "OK", body);
}

}  // namespace ondo

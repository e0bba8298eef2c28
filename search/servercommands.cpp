/*
 * Answers two commands on a served search: "results" runs it and sends a page of rows,
 * "removeitem" deletes one item. Both resolve the search name through the installed lookup into a
 * state, its tab and its database. For results, the stored column filters, the terms of the
 * request and, for a known user on the all-items database, access terms are gathered into a new
 * TUserSearch; the hits are then written as tab-separated lines ending in CR. Column numbers in a
 * request count the visible columns, so the order kept by TColumns is part of the protocol.
 */
#include "search/servercommands.h"

#include <charconv>

#include "core/text/htmlscanner.h"
#include "scanning/searchstate.h"
#include "search/savedsearch.h"
#include "search/server.h"
#include "search/serveraccess.h"
#include "store/columntable.h"
#include "store/database.h"
#include "store/fieldformat.h"

namespace ondo {
namespace {

constexpr int32_t kAllDatabase = 100;
constexpr int32_t kAllowField = 66;
constexpr int32_t kDenyField = 67;
constexpr int kMaxRows = 1000;

TServedSearchLookup& Lookup() {
  static TServedSearchLookup lookup;
  return lookup;
}

TServerItemDeleter& Deleter() {
  static TServerItemDeleter deleter;
  return deleter;
}

// A line of a row format: no tab, CR or LF of a field may split it.
std::string RowText(std::string text) {
  // Each separator becomes one blank, so "a", tab, "b" is sent as "a b". Without this a caption or
  // field text could add columns or rows to the reply.
  for (char& c : text) {
    if (c == '\t' || c == '\r' || c == '\n') c = ' ';
  }
  return text;
}

// True only when the whole text is a number: "12" and "-3" pass, "12x", " 12" and "+12" don't.
// After a false, `value` may already hold the leading digits and must not be used.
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
    // Positions count from 0; one outside the visible columns gives -1 instead of failing, so
    // numbers from a request can be passed in unchecked.
    return n >= 0 && n < static_cast<int>(visible.size()) ? FieldOf(visible[static_cast<std::size_t>(n)]) : -1;
  }
  int VisibleIndexOfField(int32_t field) const {
    for (std::size_t i = 0; i < visible.size(); ++i) {
      if (FieldOf(visible[i]) == field) return static_cast<int>(i);
    }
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
      if (end > pos) lines.push_back(sort.substr(pos, end - pos));
      pos = end + 1;
    }
    // An empty "sort" still yields one line, whose key stays 1: the first visible column,
    // ascending.
    if (lines.empty()) lines.emplace_back();
    for (const std::string& line : lines) {
      int key = 1;
      if (line.size() > 1) {
        const int32_t index = ColumnIndexOfCaption(*columns.tab, line.substr(0, line.size() - 1));
        if (index >= 0) {
          // A column of the tab that isn't visible gives n = -1 and so key 0, which VisibleFieldId
          // turns into field -1. An unknown caption keeps key 1.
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
  // The words "a" and "b" give "(a= | b=)". Words refused by IsAccessWord are left out, since the
  // list becomes part of a search expression.
  std::string list;
  for (const std::string& word : words) {
    if (!IsAccessWord(word)) continue;
    list += list.empty() ? "(" : " | ";
    list += word + "=";
  }
  return list.empty() ? "bogus" : list + ")";
}

// Hidden columns are sent only for certain fields: 2, 3 and 11 of the all-items database, or the
// unique field of a user tab.
bool IsSentColumn(const TColumns& columns, const TServedSearch& served, const TColSearchState* column) {
  if (column->Visible) return true;
  const int32_t field = columns.FieldOf(column);
  if (served.database && served.database->GetId() == kAllDatabase) return field == 2 || field == 3 || field == 11;
  if (served.tab->IsUserTab() && served.tab->UniqueField >= 0)
    return field == ColumnFieldId(served.tab->UniqueField, *served.tab);
  return false;
}

}  // namespace

void SetServedSearchLookup(TServedSearchLookup lookup) { Lookup() = std::move(lookup); }

void SetServerItemDeleter(TServerItemDeleter deleter) { Deleter() = std::move(deleter); }

bool FindServedSearchState(const std::string& name, TServedSearch& served) {
  // Cleared first, so nothing of an earlier search remains. After a false, `served` may be partly
  // filled; after a true, the database can still be null, and both callers test it.
  served = {};
  if (!Lookup()) return false;
  served.state = Lookup()(name);
  if (!served.state) return false;
  const int32_t tabId = TabIdByName(0, served.state->TabName);
  if (tabId < 0) return false;
  served.tab = LookupTabInfo(0, tabId);
  if (!served.tab) return false;
  served.database = TabDatabase(*served.tab);
  return true;
}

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
  if (path == "results") return HandleResults(server, client, command);
  if (path == "removeitem") return HandleRemoveItem(client, command);
  client.SendStatus(404, "Invalid Request", "Command not available: " + EscapeXmlText(path));
}

void TSearchServerCommands::HandleRemoveItem(TClient& client, const TCommand& command) {
  // Checked before the arguments are read, so other clients learn nothing about which searches or
  // items exist.
  if (!client.Identity().administrator) return client.SendStatus(403, "Forbidden", "Unauthorized request");
  const int item = GetRequestIntArg(command, "itemnum", -1);
  int result = 0;
  int code = 0;
  TServedSearch served;
  // A missing or non-numeric itemnum arrives as -1 and ends here. Such failures still go out with
  // status 200; the client tells them by the second line, as in "0", "259".
  if (item < 0) {
    code = 259;
  } else if (!FindServedSearchState(GetRequestArg(command, "search", ""), served) || !served.database) {
    code = 113;
  } else {
    const std::string pathColumn = GetRequestArg(command, "pathcol", "");
    // The field is -1 when the request names no path column. It is passed only to an installed
    // deleter; the plain queue takes the item number alone.
    const int32_t pathField = pathColumn.empty() ? -1 : ColumnFieldIdOfCaption(pathColumn, *served.tab);
    if (Deleter()) {
      result = Deleter()(*served.database, item, pathField);
    } else {
      served.database->QueueDeletion(item);
    }
  }
  client.SendStatus(200, "OK", std::to_string(result) + "\r\n" + std::to_string(code) + "\r\n");
}

void TSearchServerCommands::HandleResults(TServer& server, TClient& client, const TCommand& command) {
  const int tabId = GetRequestIntArg(command, "tab", 2);
  // An explicit "search" wins over "tab". Without either, tab 2 gives "Email"; a tab without a
  // default name leaves the name empty for the lookup to decide.
  const std::string name = GetRequestArg(command, "search", DefaultTabSearchName(tabId));
  const int firstRow = GetRequestIntArg(command, "firstRow", 0);
  // Limits the rows of one page: 5000 becomes 1000, and a negative count becomes 0, which sends
  // the heading and the total without a page of rows.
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
  terms.SetTerm(GetRequestArg(command, "term", ""), -1);
  // Filters stored in the search apply to hidden columns as well, which is why this loop runs over
  // all columns and not just the visible ones.
  for (const TColSearchState* column : columns.all) {
    if (!column->Search.empty()) terms.SetTerm(column->Search, columns.FieldOf(column));
  }
  for (std::size_t n = 0; n < columns.visible.size(); ++n) {
    // Numbered from 0, unlike the sort keys: "term0" belongs to the same column as sort key 1.
    const std::string text = GetRequestArg(command, "term" + std::to_string(n), "");
    if (!text.empty()) terms.SetTerm(text, columns.VisibleFieldId(static_cast<int>(n)));
  }
  if (allDatabase && !identity.user.empty()) {
    std::vector<std::string> words = identity.words;
    // A failed lookup is only logged. If the words stay empty, AccessList gives "bogus", and the
    // allow term below then matches no item, so the user gets an empty result and not an
    // unfiltered one.
    if (words.empty() && !GetUserSidWords(identity.user, words))
      server.Log("Unable to query permissions for user \"" + identity.user + "\"", &client);
    const std::string list = AccessList(words);
    terms.SetTerm("NOT " + list, kDenyField);
    terms.SetTerm(list, kAllowField);
  }
  TSearchLastState last;
  bool changed = false;
  std::shared_ptr<IItemList> items;
  search.Run(kSearchForced, served.database, sort.get(), last, -1, -1, -1, changed, items);
  const int total = items ? items->Count() : 0;
  // Inclusive. With 40 hits, firstRow 30 and count 15 give min(44, 39) = 39. A start past the end,
  // or no item list at all, gives firstRow - 1, so the row loops never run and `items` isn't
  // touched.
  const int lastRow = firstRow >= total ? firstRow - 1 : std::min(firstRow + count - 1, total - 1);

  const std::string format = GetRequestArg(command, "format", "");
  std::string body;
  if (format == "serversearch") {
    std::vector<const TColSearchState*> sent;
    for (const TColSearchState* column : columns.all) {
      if (IsSentColumn(columns, served, column)) sent.push_back(column);
    }
    // The heading's two -1 stand where each row has its position and item number, so captions and
    // values line up.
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
    // The selected item's row follows the page wherever it lies in the result, and so appears
    // twice when the page already holds it. An item that isn't among the hits adds nothing.
    const int selected = GetRequestIntArg(command, "selnum", -1);
    if (selected >= 0 && items) {
      const int n = items->IndexOf(selected);
      if (n >= 0) row(n);
    }
  } else if (format == "tab") {
    body = "1\t" + std::to_string(total) + "\rItem";
    for (const TColSearchState* column : columns.all) body += "\t" + RowText(column->Name);
    body += "\r";
    for (int n = firstRow; n <= lastRow; ++n) {
      const int32_t item = items->ItemAt(n);
      body += std::to_string(item);
      for (const TColSearchState* column : columns.all) {
        const int32_t index = ColumnIndexOfCaption(*served.tab, column->Name);
        const int32_t field = columns.FieldOf(column);
        // Here values are formatted by the kind of their column, while "serversearch" sends the
        // field text as stored. A caption the tab doesn't know counts as text.
        const uint8_t kind = index >= 0 ? served.tab->Columns[static_cast<std::size_t>(index)].Kind : static_cast<uint8_t>(kColumnText);
        body += "\t" + RowText(FormatFieldValue(served.database->GetFieldText(field, item), kind));
      }
      body += "\r";
    }
  } else {
    // There is no default format: a request without "format" ends here too.
    return client.SendStatus(404, "Invalid Request", "Format not available: " + EscapeXmlText(format));
  }
  client.SendStatus(200, "OK", body);
}

}  // namespace ondo

// The "contents" command: one item of a served search as a page, or its
// file's path for copy-data clients.
#include <QDateTime>
#include <QFileInfo>

#include "core/logs/usagelog.h"
#include "core/tempfiles.h"
#include "core/text/htmlscanner.h"
#include "scanning/mail/attachments.h"
#include "scanning/mail/emailbodyextractor.h"
#include "scanning/usersearch/searchstate.h"
#include "search/saved/savedsearch.h"
#include "search/server/server.h"
#include "search/server/serveraccess.h"
#include "search/server/servercommands.h"
#include "search/server/serverhtml.h"
#include "store/database.h"
#include "store/mail/emailmessage.h"
#include "store/pim/panepage.h"
#include "store/tabs/previewtemplate.h"
#include "store/tabs/tabdata.h"

namespace ondo {
namespace {

// Ids of the fields that hold an item's mail keys: this one the store id, the next three the entry
// key in parts.
constexpr int32_t kStoreIdField = 74;
// The order matters: EntryKeyOf joins the texts in it, and ItemOfMailKeys looks for the i-th part
// of a split key in the i-th field.
constexpr int32_t kEntryKeyFields[] = {71, 72, 73};
constexpr int32_t kFindEqual = 1;

std::string EntryKeyOf(TDatabase& database, int32_t item) {
  std::string key;
  for (const int32_t field : kEntryKeyFields) key += database.GetFieldText(field, item);
  return key;
}

// The item of the mail keys: `item` itself when its keys are these, else the
// first All-database item with them; -1 for none.
int32_t ItemOfMailKeys(TDatabase& all, int32_t item, const std::string& storeId, const std::string& entryKey) {
  // The item number of the request is only a hint: it counts when the item exists and both its
  // keys agree. That spares the four look-ups below; a stale number falls through to them.
  if (item >= 0 && all.ItemExists(item) && all.GetFieldText(kStoreIdField, item) == storeId &&
      EntryKeyOf(all, item) == entryKey)
    return item;
  std::string parts[3];
  SplitItemKey(entryKey, parts[0], parts[1], parts[2]);
  // Narrows the items of the store by one key part after the other. A null result at any step ends
  // the loop and gives -1.
  std::shared_ptr<IItemResults> found = all.FindByField(kFindEqual, storeId, kStoreIdField);
  for (int i = 0; i < 3 && found; ++i) {
    const std::shared_ptr<IItemResults> part = all.FindByField(kFindEqual, parts[i], kEntryKeyFields[i]);
    found = part ? found->Intersect(part.get()) : nullptr;
  }
  const std::shared_ptr<IItemList> list = found ? found->Sort(nullptr) : nullptr;
  return list && list->Count() > 0 ? list->ItemAt(0) : -1;
}

bool IsPimPageTab(int32_t tabId) { return tabId == 2 || (tabId >= 6 && tabId <= 10); }

// The hook is built on first use, so installing it does not depend on the order in which the
// program's static objects are set up.
std::function<void(int32_t)>& ServedItemHook() {
  static std::function<void(int32_t)> hook;
  return hook;
}

// Calling an empty std::function throws, hence the test: no hook is installed until
// SetServedItemHook is called.
void AnnounceServedItem(int32_t item) {
  if (ServedItemHook()) ServedItemHook()(item);
}

}  // namespace

void SetServedItemHook(std::function<void(int32_t item)> hook) { ServedItemHook() = std::move(hook); }

// The third character of field 11 tells a file ("0", or a text shorter than three) from a folder.
// Nothing is put between the two parts, so field 3 must bring its own separator: "/a/b/" and
// "c.txt" give "/a/b/c.txt", while a folder stays "/a/b/".
std::string ResolvePreviewFile(TDatabase& database, int item) {
  std::string path = database.GetFieldText(3, item);
  const std::string flags = database.GetFieldText(11, item);
  if (flags.size() < 3 || flags[2] == '0') path += database.GetFieldText(2, item);
  return path;
}

// Finds the item, then refuses step by step (launch, search, identity, item, access words, file
// access) before anything of the item is sent. A new kind of answer belongs after these checks.
void TSearchServerCommands::HandleContents(TServer& server, TClient& client, const TCommand& command) {
  const int tabId = GetRequestIntArg(command, "tab", 2);
  const std::string name = GetRequestArg(command, "search", DefaultTabSearchName(tabId));
  int item = GetRequestIntArg(command, "item", -1);
  const std::string storeId = GetRequestArg(command, "mapisid", "");
  const std::string entryKey = GetRequestArg(command, "mapieid", "");
  // Mail keys win over the item number, but only when both are given. A failed look-up leaves -1,
  // which is answered as missing further down, whereas a request with neither keys nor number
  // means item 0.
  if (!storeId.empty() && !entryKey.empty()) {
    TDatabase* all = FindDatabase(kAllDatabaseId);
    item = all ? ItemOfMailKeys(*all, item, storeId, entryKey) : -1;
  } else if (item == -1) {
    item = 0;
  }
  const TRequestIdentity& identity = client.Identity();
  // Built after the look-up, so it shows the item number found, not the one asked for. It holds
  // digits only and needs no escaping.
  const std::string missing =
      "<html><body><p>The requested item (" + std::to_string(item) + ") was not found.</body></html>";
  const auto notFound = [&] { client.SendStatus(404, "File not found", missing); };
  const bool launch = GetRequestArg(command, "launch", "") == "1";
  if (launch && !client.IsSocket())
    return client.SendStatus(404, "Invalid parameter", "Launch not supported via WM_COPYDATA");
  if (launch && !identity.administrator) return client.SendStatus(403, "Forbidden", "Unauthorized request");
  TServedSearch served;
  if (!FindServedSearchState(name, served) || !served.database)
    return client.SendStatus(404, "Invalid search", "Invalid search " + EscapeXmlText(name));
  const bool allDatabase = served.database->GetId() == kAllDatabaseId;
  // Refused before the item is looked at, so the answer is the same whether or not the item
  // exists.
  if (allDatabase && !identity.Trusted())
    return client.SendStatus(403, "Unauthorized search", "Unauthorized search " + EscapeXmlText(name));
  // A page that reloads itself comes back with its session number, and its former wait ends here.
  // If the conversion still runs, SendWaitPage enters a new one below; 0 means no session.
  const int session = GetRequestIntArg(command, "s", 0);
  if (client.IsSocket() && session != 0) conversions_.ReleaseSession(session, identity);
  if (item < 0 || !served.database->ItemExists(item)) return notFound();

  // An All-database item only for the words that may read it (a file also
  // by the file's own access); refused like a missing item.
  std::vector<std::string> words = identity.words;
  const bool filtered = allDatabase && !identity.user.empty();
  if (filtered) {
    // The words are looked up by user name only when the identity brought none. They go into the
    // local copy; the client's identity stays as it is.
    if (words.empty()) GetUserSidWords(identity.user, words);
    if (!WordsMayRead(served.database->GetFieldText(kAllowWordsField, item) + " ",
                      served.database->GetFieldText(kDenyWordsField, item) + " ", words))
      return notFound();
  }
  TUserSearch search;
  TSearchTerms& terms = search.SelectTab(served.database->GetId());
  terms.SetTerm(GetRequestArg(command, "term", ""), -1);
  // The function returned refers to `terms`, which lives in `search`, so it may be used only while
  // this call runs.
  const auto highlighted = [&](TDatabase* database) {
    return [&terms, database](std::string text) { return HighlightHitsInHtml(text, terms, database, -1); };
  };

  const bool isFile = allDatabase && served.database->GetFieldText(0, item) == "Files";
  std::string path;
  if (isFile) {
    path = ResolvePreviewFile(*served.database, item);
    // Must come before the look-up of a conversion, whose page shows the content of the same file.
    if (filtered && !UserMayReadFile(path, words)) return notFound();
    // A conversion this reader already started is answered from its record, so a reload does not
    // start another. Copy-data clients skip this, as they get the path and not a page.
    if (TExportProcess* record = client.IsSocket() ? conversions_.FindExport(name, item, identity) : nullptr) {
      if (record->process) {
        // The timeout is tested before the exit code, because a process stopped for its time never
        // gets an exit code recorded.
        conversions_.SendWaitPage(client, command, *record);
      } else if (record->timedOut) {
        client.SendStatus(200, "OK", MessagePageBody(path, kConversionTooLarge));
      } else if (record->exitCode != 0) {
        client.SendStatus(200, "OK", MessagePageBody(path, kConversionFailed));
      } else {
        server.SendFile(client, record->outputPath, QDateTime(), false, highlighted(served.database));
      }
      return;
    }
  }

  // The tab of the search that was found decides from here on; the "tab" argument only chose the
  // default search name.
  const int32_t servedTab = served.tab->TabId;
  if (launch && IsPimPageTab(servedTab)) {
    // Opening the item in the mail client of the server's desktop is not
    // available here: its result code (low 7 bits) reads 0.
    client.SendStatus(200, "OK", "0");
    return AnnounceServedItem(item);
  }
  switch (servedTab) {
    case 0:
    case 3: {
      if (servedTab == 3) {
        bool temporary = false;
        GetAttachmentFilePath(item, false, temporary, path);
      } else if (!isFile) {
        return notFound();
      }
      if (path.empty()) return notFound();
      // A copy-data client gets the bare path; the checks of the file on disk below are for socket
      // clients only.
      if (!client.IsSocket()) return client.SendStatus(200, "OK", path);
      const QFileInfo info(QString::fromStdString(path));
      // Tested first, because isFile() is false for a folder too and would turn it into a missing
      // item.
      if (info.isDir())
        return client.SendStatus(200, "OK", "<html><body><p>" + HtmlEscapeText(path) + " is a directory</body></html>");
      if (!info.isFile()) return notFound();
      // Only the part after the last dot counts, in lower case: "Photo.JPG" gives "jpg",
      // "a.tar.gz" gives "gz". A file without an extension is shown as HTML.
      const std::string extension = info.suffix().toLower().toStdString();
      if (extension.empty() || extension == "htm" || extension == "html") {
        server.SendFile(client, path, QDateTime(), false, highlighted(FindDatabase(kAllDatabaseId)));
      } else if (extension == "jpg" || extension == "gif" || extension == "png") {
        server.SendFile(client, path, QDateTime(), true);
      } else if (extension == "mp3" || extension == "wma" || extension == "wav") {
        client.SendStatus(200, "OK", MessagePageBody(path, "This is an audio file.  It cannot be displayed."));
      } else {
        // Every other extension is converted: the client gets a wait page now and the result when
        // it asks again.
        conversions_.StartConversion(server, client, command, name, servedTab, item, path);
      }
      return;
    }
    case 6:
    case 7: {
      // The tab's pane page of the item, written to the data folder.
      std::string page;
      // The page has to be written before its path is asked for; a failure of either is answered
      // as a missing item.
      if (!WritePanePage(servedTab, item) || !PreviewPagePath(servedTab, page)) return notFound();
      if (servedTab == 6) {
        server.SendFile(client, page, QDateTime(), false);
      } else {
        server.SendFile(client, page, QDateTime(), false, highlighted(served.database));
      }
      return AnnounceServedItem(item);
    }
    case 2: {
      std::string html;
      GetEmailBodyHtml(item, true, html);
      // Turns "<iframe src=x>" into "<!-- src=x>", so the browser opens a comment there instead of
      // loading a frame.
      ReplaceAllIgnoringCase(html, "<iframe", "<!--");
      client.SendStatus(200, "OK", highlighted(FindDatabase(kAllDatabaseId))(std::move(html)));
      return AnnounceServedItem(item);
    }
    case 8:
    case 9:
    case 10: {
      // The page the tab's table makes for the item.
      std::string html = served.database->GetPreviewHtml(item, "Email");
      if (html.empty()) return notFound();
      client.SendStatus(200, "OK", highlighted(served.database)(std::move(html)));
      return AnnounceServedItem(item);
    }
    default: {
      if (!served.tab->TabData) return notFound();
      // The filled template goes to a temporary file, which must exist until SendFile has
      // returned, so `page` stays in scope up to there.
      const TTempFile page("out.html");
      if (page.Path().empty() ||
          !FillPreviewTemplate(served.tab->TabData->Template, page.Path(), servedTab, false, "", 0, item))
        return notFound();
      server.SendFile(client, page.Path(), QDateTime(), false);
      return;
    }
  }
}

}  // namespace ondo

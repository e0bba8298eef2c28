#include "store/mail/mailsend.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>

#include "core/messages.h"
#include "core/settings/buildidentity.h"
#include "core/settings/productregistry.h"
#include "core/shellpaths.h"
#include "core/tempfiles.h"
#include "core/text/chartables.h"
#include "core/text/strings.h"
#include "platform/simplemapi.h"
#include "store/alldatabase.h"
#include "store/tabs/columnsets.h"
#include "store/database.h"
#include "store/dbaccesslock.h"
#include "store/mail/emailbody.h"
#include "store/mail/emailpreview.h"
#include "store/mail/mailclientlink.h"
#include "store/tabs/previewtemplate.h"
#include "store/tabs/tabfacts.h"

namespace ondo {

namespace {

constexpr const char* kMailClientsKey = "\\SOFTWARE\\Clients\\Mail";
constexpr const char* kOutlook = "Microsoft Outlook";
constexpr const char* kOutlookExpress = "Outlook Express";
constexpr const char* kLotusNotes = "Lotus Notes";
constexpr const char* kThunderbird = "Mozilla Thunderbird";
constexpr const char* kHtmlQuote = "<br>----- Original Message -----<br>";
constexpr const char* kTextQuote = "\r\n----- Original Message -----\r\n";

std::mutex& ReaderMutex() {
  static std::mutex mutex;
  return mutex;
}

std::function<std::string(int32_t)>& BodyReader() {
  static std::function<std::string(int32_t)> reader;
  return reader;
}

std::string ReadEmailBody(int32_t row) {
  std::function<std::string(int32_t)> reader;
  {
    std::lock_guard lock(ReaderMutex());
    reader = BodyReader();
  }
  if (reader) return reader(row);
  TDBAccessGuard guard;
  TDatabase* all = FindDatabase(kAllDatabaseIdValue);
  return all ? all->GetFieldText(6, row) : std::string();
}

// The registered "DLLPath" of a client, expanded; empty without one.
std::string RegisteredDllPath(const std::string& client) {
  if (client.empty()) return "";
  const std::string path =
      ReadRegStringQuietly(platform::HKEY_LOCAL_MACHINE, std::string(kMailClientsKey) + "\\" + client, "DLLPath");
  std::string expanded;
  ExpandEnvironmentVars(path, &expanded);
  return expanded;
}

// The content of every element `name` removed with the element.
void RemoveElements(std::string& html, const std::string& name) {
  const std::string lower = LowerCaseText(html);
  std::string out;
  std::size_t from = 0;
  for (std::size_t at = lower.find("<" + name); at != std::string::npos; at = lower.find("<" + name, from)) {
    const std::size_t end = lower.find("</" + name, at);
    const std::size_t close = end == std::string::npos ? std::string::npos : lower.find('>', end);
    out.append(html, from, at - from);
    from = close == std::string::npos ? html.size() : close + 1;
  }
  out.append(html, from, std::string::npos);
  html = std::move(out);
}

bool IsHtmlText(const std::string& text) {
  const std::string lower = LowerCaseText(text);
  return lower.find("<html") != std::string::npos || lower.find("<body") != std::string::npos;
}

// A mailto body is plain text: an HTML note becomes its text, its breaks and
// paragraph ends line breaks, its style sheets and scripts left out. A line
// break of the HTML source is a blank, as a browser shows it (none after a
// break that ends a line already).
std::string NoteText(const std::string& body, bool isHtml) {
  if (!isHtml) return body;
  std::string html = body;
  RemoveElements(html, "style");
  RemoveElements(html, "script");
  ReplaceAllExact(html, "\r\n", "\n");
  ReplaceAllExact(html, "\r", "\n");
  constexpr const char* kLineEnds[] = {"<br>", "<br/>", "<br />", "</p>", "</div>", "</tr>"};
  for (const char* tag : kLineEnds) ReplaceAllIgnoringCase(html, std::string(tag) + "\n", tag);
  ReplaceAllExact(html, "\n", " ");
  for (const char* tag : kLineEnds) ReplaceAllIgnoringCase(html, tag, "\r\n");
  return HtmlToPlainText(html);
}

void AddRecipients(platform::MapiMessage& message, const std::vector<std::string>& list, std::uint32_t kind) {
  for (const std::string& address : list) message.lpRecips.push_back({kind, "", address});
}

// Hands the message to the loaded library.
std::uint32_t SendThroughClient(const platform::MapiMessage& message, const std::string& client) {
  try {
    if (client == kLotusNotes && Edition() != kEditionPortal) {
      TMailClientLink& notes = MailHandOffLink();
      if (!notes.EnsureLotusPassword()) return platform::MAPI_E_USER_ABORT;
      notes.ApplyStoredLotusPassword();
      const std::uint32_t result = platform::MapiSendMail(0, 0, message, MailSendFlags(), 0);
      notes.ReleaseLotusPassword();
      return result;
    }
    return platform::MapiSendMail(0, 0, message, MailSendFlags(), 0);
  } catch (const std::exception&) {
    return platform::MAPI_E_USER_ABORT;
  }
}

std::vector<std::unique_ptr<TTempFile>>& KeptHtmlFiles() {
  static std::vector<std::unique_ptr<TTempFile>> files;
  return files;
}

struct RowTexts {
  std::string subject, replyTo, from, to, cc;
};

RowTexts ReadRow(int32_t row) {
  RowTexts texts;
  TDBAccessGuard guard;
  TDatabase* all = FindDatabase(kAllDatabaseIdValue);
  if (!all) return texts;
  texts.subject = all->GetFieldText(14, row);
  texts.replyTo = all->GetFieldText(30, row);
  texts.from = all->GetFieldText(15, row);
  texts.to = all->GetFieldText(16, row);
  texts.cc = all->GetFieldText(17, row);
  return texts;
}

// SendMailMessage for a body known to be HTML or not.
bool SendNote(const std::string& body, bool isHtml, const std::string& subject, const std::vector<std::string>& toList,
              bool allowHtmlFile, const std::string& client, const std::vector<std::string>& ccList) {
  const std::string name = client.empty() ? GetDefaultMailClient(false) : client;
  if (name.empty()) return false;
  if (name == kOutlook) return MailHandOffLink().OutlookSendNewMessage(body, subject, toList);
  if (name == kOutlookExpress && allowHtmlFile) return SendBodyAsHtmlFile(body, subject, toList, name, ccList);
  const std::string path = GetMailClientDllPath(name);
  if (path.empty() || !platform::LoadMapiLibrary(path)) return false;
  platform::MapiMessage message;
  message.lpszSubject = subject;
  message.lpszNoteText = NoteText(body, isHtml);
  AddRecipients(message, toList, platform::MAPI_TO);
  AddRecipients(message, ccList, platform::MAPI_CC);
  const std::uint32_t result = SendThroughClient(message, name);
  platform::UnloadMapiLibrary();
  return result == platform::SUCCESS_SUCCESS;
}

// The last steps of a reply and a forward.
void SendQuoted(std::string body, bool html, const std::string& subject, const std::vector<std::string>& toList,
                const std::vector<std::string>& ccList, const std::string& client) {
  if (client == kThunderbird) ReplaceAllExact(body, "\r\n", "");
  if (html && client == kOutlookExpress)
    SendBodyAsHtmlFile(body, subject, toList, client, ccList);
  else
    SendNote(body, html, subject, toList, false, client, ccList);
}

}  // namespace

std::string GetDefaultMailClient(bool quiet) {
  std::string client = ReadRegStringQuietly(platform::HKEY_LOCAL_MACHINE, kMailClientsKey, "");
  if (client.empty()) client = ReadRegStringQuietly(platform::HKEY_CURRENT_USER, kMailClientsKey, "");
  if (client.empty() && !platform::DefaultMapiLibrary().empty()) client = kDesktopMailClient;
  if (client.empty() && !quiet) ShowMessageDialog(kNoMailClientText, TMsgDlgType::Information, mbOK, 0, mrOk);
  return client;
}

std::string GetMailClientDllPath(const std::string& client) {
  const std::string name = client.empty() ? GetDefaultMailClient(true) : client;
  if (name.empty()) return "";
  const std::string path = RegisteredDllPath(name);
  return path.empty() ? platform::DefaultMapiLibrary() : path;
}

std::string GetMozillaMailClientName() {
  for (const char* name : {"Mozilla Thunderbird", "Mozilla", "Netscape", "Netscape6"})
    if (!RegisteredDllPath(name).empty()) return name;
  return "";
}

void SplitAddressList(const std::string& text, std::vector<std::string>& list) {
  if (text.empty()) return;
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = text.find(';', start);
    std::string piece = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
    const std::size_t open = piece.find('[');
    const std::size_t close = open == std::string::npos ? std::string::npos : piece.find(']', open);
    if (close != std::string::npos) piece = piece.substr(open + 1, close - open - 1);
    list.push_back(std::move(piece));
    if (end == std::string::npos) break;
    start = end + 1;
  }
}

std::uint32_t MailSendFlags() { return platform::MAPI_LOGON_UI | platform::MAPI_DIALOG; }

bool SendMailMessage(const std::string& body, const std::string& subject, const std::vector<std::string>& toList,
                     bool allowHtmlFile, const std::string& client, const std::vector<std::string>& ccList) {
  return SendNote(body, IsHtmlText(body), subject, toList, allowHtmlFile, client, ccList);
}

bool SendFilesByMail(const std::vector<std::string>& files, const std::string& subject,
                     const std::vector<std::string>& toList, const std::string& client,
                     const std::vector<std::string>& ccList) {
  if (files.empty()) return false;
  const std::string name = client.empty() ? GetDefaultMailClient(false) : client;
  const std::string path = name.empty() ? std::string() : GetMailClientDllPath(name);
  if (path.empty() || !platform::LoadMapiLibrary(path)) return false;
  platform::MapiMessage message;
  for (const std::string& file : files) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) continue;
    message.lpFiles.push_back({0xFFFFFFFF, file, std::filesystem::path(file).filename().string()});
  }
  AddRecipients(message, toList, platform::MAPI_TO);
  AddRecipients(message, ccList, platform::MAPI_CC);
  message.lpszSubject = subject;
  const std::uint32_t result = SendThroughClient(message, name);
  platform::UnloadMapiLibrary();
  return result == platform::SUCCESS_SUCCESS;
}

bool SendBodyAsHtmlFile(const std::string& body, const std::string& subject, const std::vector<std::string>& toList,
                        const std::string& client, const std::vector<std::string>& ccList) {
  auto file = std::make_unique<TTempFile>("default.htm");
  if (file->Path().empty()) return false;
  {
    std::ofstream out(file->Path(), std::ios::binary | std::ios::trunc);
    out << body;
    if (!out) return false;
  }
  const std::string path = file->Path();
  KeptHtmlFiles().push_back(std::move(file));
  return SendFilesByMail({path}, subject, toList, client, ccList);
}

void RespondToEmail(int32_t row, int kind) {
  const std::string rowClient = GetItemClient(kEmailTabId, row);
  std::string client;
  if (rowClient == "Lotus")
    client = "Lotus";
  else if (rowClient == "OE")
    client = kOutlookExpress;
  else if (rowClient == "Eudora")
    client = "Eudora";
  else if (rowClient == "Mozilla")
    client = GetMozillaMailClientName();
  else
    client = kOutlook;
  if (rowClient == "Outlook" && client == kOutlook) {
    std::string entryId, storeId, profile, folderId;
    if (MailHandOffLink().GetOutlookEmailLocation(row, entryId, storeId, profile, folderId))
      MailHandOffLink().RespondInOutlook(kind, entryId, storeId, folderId, profile);
    return;
  }
  if (rowClient == "Lotus" && client == "Lotus") {
    MailHandOffLink().RespondInLotus(kind, kEmailTabId, row);
    return;
  }
  if (kind == 3)
    ForwardWithQuote(row, client);
  else
    ReplyWithQuote(row, kind == 2, client);
}

void ReplyWithQuote(int32_t row, bool all, const std::string& client) {
  std::string body = ReadEmailBody(row);
  const bool oe = client == kOutlookExpress;
  std::string quote = kHtmlQuote;
  if (oe) quote += BuildEmailHeaderBlock(row, true) + "<br>";
  const bool html = InsertAfterBodyTag(quote, body);
  if (!html) {
    quote = kTextQuote;
    if (oe) quote += BuildEmailHeaderBlock(row, false) + "\r\n";
    body = quote + body;
  }
  const RowTexts texts = ReadRow(row);
  std::vector<std::string> toList, ccList;
  SplitAddressList(texts.replyTo.empty() ? texts.from : texts.replyTo, toList);
  if (all) {
    SplitAddressList(texts.to, toList);
    SplitAddressList(texts.cc, ccList);
  }
  SendQuoted(std::move(body), html, "Re: " + texts.subject, toList, ccList, client);
}

void ForwardWithQuote(int32_t row, const std::string& client) {
  std::string body = ReadEmailBody(row);
  const bool html = InsertAfterBodyTag(BuildEmailHeaderBlock(row, true) + "<br>", body);
  if (html)
    InsertAfterBodyTag(kHtmlQuote, body);
  else
    body = kTextQuote + BuildEmailHeaderBlock(row, false) + "\r\n" + body;
  SendQuoted(std::move(body), html, "Fwd: " + ReadRow(row).subject, {}, {}, client);
}

void SetEmailBodyReader(std::function<std::string(int32_t row)> reader) {
  std::lock_guard lock(ReaderMutex());
  BodyReader() = std::move(reader);
}

}  // namespace ondo

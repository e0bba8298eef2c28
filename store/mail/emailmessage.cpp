#include "store/mail/emailmessage.h"

#include <cmath>
#include <cstdio>
#include <mutex>

#include "core/text/crc32.h"
#include "core/text/htmlscanner.h"
#include "core/text/numbers.h"
#include "core/startmodes.h"
#include "core/text/strings.h"
#include "core/text/utf8.h"
#include "store/alldatabase.h"
#include "store/database.h"
#include "store/dbaccesslock.h"
#include "store/mail/emailbody.h"
#include "store/itemresults.h"
#include "store/mail/mailcharset.h"
#include "store/mail/mailmessage.h"
#include "store/mail/mailrecipients.h"

namespace ondo {

namespace {

std::mutex& HookMutex() {
  static std::mutex mutex;
  return mutex;
}

std::function<bool()>& BodiesStoredHook() {
  static std::function<bool()> hook;
  return hook;
}

std::string FixedText(double value, int decimals) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
  return buffer;
}

bool IsAsciiDigit(char c) { return c >= '0' && c <= '9'; }
char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }
bool IsPrefixSeparator(char c) { return c == ' ' || c == ':' || c == '['; }

std::string PriorityName(char digit) {
  switch (digit) {
    case '1': return "Highest";
    case '2': return "High";
    case '3': return "Normal";
    case '4': return "Low";
    case '5': return "Lowest";
    default: return "";
  }
}

std::string PartText(TMailPart& part, bool html) {
  if (!part.Decoded()) part.DecodeBody();
  const std::string& bytes = part.DecodedBody();
  std::string charset = part.GetHeaderParam("Content-Type", "charset");
  if (charset.empty() && html) charset = HtmlMetaCharset(bytes);
  return MailTextToUtf8(bytes, charset);
}

constexpr const char* kDateFormat = "yyyy-mm-dd h:nn AM/PM";

}  // namespace

void SetEmailBodiesStoredHook(std::function<bool()> stored) {
  std::lock_guard lock(HookMutex());
  BodiesStoredHook() = std::move(stored);
}

bool EmailBodiesStored() {
  std::function<bool()> hook;
  {
    std::lock_guard lock(HookMutex());
    hook = BodiesStoredHook();
  }
  return hook ? hook() : false;
}

TEmailMessage::TEmailMessage(bool withMime) {
  if (withMime) message_ = std::make_unique<TMailMessage2000>();
}

TEmailMessage::~TEmailMessage() = default;

void TEmailMessage::ReadMimeHeaders() {
  if (!message_) return;
  TMailMessage2000& m = *message_;
  To = FormatRecipients(m.To);
  Cc = FormatRecipients(m.Cc);
  Bcc = FormatRecipients(m.Bcc);
  From = FormatNameAndAddress(GetHeaderDisplayNameUtf8(m, "From", 0), GetHeaderAddress(m, "From", 0));
  ReplyTo = FormatNameAndAddress(GetHeaderDisplayNameUtf8(m, "Reply-To", 0), GetHeaderAddress(m, "Reply-To", 0));
  Importance = MailTextToUtf8(m.GetHeaderValue("Importance"), "");
  if (Importance.empty()) {
    const std::string priority = m.GetHeaderValue("X-Priority");
    if (!priority.empty()) Importance = PriorityName(priority[0]);
  }
}

void TEmailMessage::ReadMimeBody() {
  Body.clear();
  BodyIsHtml = false;
  if (!message_) return;
  if (message_->PartsChanged()) message_->IndexParts();
  if (TMailPart* html = message_->HtmlPart()) {
    Body = PartText(*html, true);
    BodyIsHtml = true;
  } else if (TMailPart* text = message_->TextPart()) {
    Body = PartText(*text, false);
  }
}

void TEmailMessage::SetSubject(std::string_view subject) { SplitSubjectPrefix(subject, SubjectPrefix, Subject); }

void TEmailMessage::SetItemKey(std::string_view key) { SplitItemKey(key, Eid1, Eid2, Eid3); }

std::string TEmailMessage::GetFieldText(int32_t field) { return FieldText(field); }

std::string TEmailMessage::FieldText(int32_t field) const {
  switch (field) {
    case 0: return ClientName + " Email";
    case 1: return "Email";
    case 4: return FixedText(Date, 5);
    case 5: return std::to_string(Size);
    case 6: return EmailBodiesStored() ? EmailBodyToHtml(Body, BodyIsHtml) : std::string();
    case 8: return ClientName;
    case 9: return LastFolderElement(FolderPath);
    case 10: return FolderPath;
    case 12: return Flag;
    case 13: return FormatGeneral(Completed);
    case 15: return From;
    case 16: return To;
    case 17: return Cc;
    case 18: return Bcc;
    case 19: return Attachments;
    case 20: return Profile;
    case 21: return Importance;
    case 22: return ReadState;
    case 23: return Conversation;
    case 24: return Categories;
    case 25: return Sensitivity;
    case 26: return FormatGeneral(Expires);
    case 27: return FormatGeneral(Reminder);
    case 28: return Redirect;
    case 29: return Delivery;
    case 30: return ReplyTo;
    case 68: return std::to_string(Uid);
    case 70: return TimeText;
    case 71: return Eid1;
    case 72: return Eid2;
    case 73: return Eid3;
    case 74: return StoreId;
    case 75: return FolderId;
    case 76: return SubjectPrefix;
    case 77: return Subject;
    case 78: return std::to_string(Position);
    case 79: return std::to_string(SourceId);
    default: return "";
  }
}

bool TEmailMessage::HasFormattedText(int32_t field) {
  return field == 4 || field == 6 || field == 13 || field == 14 || field == 26 || field == 27;
}

std::string TEmailMessage::GetFormattedText(int32_t field) {
  switch (field) {
    case 4:
    case 13:
    case 26:
    case 27: return FormatDateValue(GetFieldText(field), kDateFormat, false);
    case 6: return BodyIsHtml ? HtmlToPlainText(Body) : Body;
    case 14: return SubjectPrefix + Subject;
    default: return "";
  }
}

int32_t TEmailMessage::MaxBodySize() { return StartValues().maxWordBytes; }

void TEmailMessage::Clear() {
  static_cast<TEmailFields&>(*this) = TEmailFields();
  attachmentsDone_ = false;
}

void TEmailMessage::LogEmailScan(int level, const std::string& line) { WriteEmailScanLine(level, line); }

std::string FormatNameAndAddress(const std::string& name, const std::string& address) {
  return name.empty() ? address : name + " [" + address + "]";
}

std::string FormatRecipients(const TMailRecipients& list) {
  std::string text;
  for (int i = 0; i < list.Count(); ++i) {
    if (i > 0) text += "; ";
    text += FormatNameAndAddress(list.GetNameUtf8(i), list.GetAddress(i));
  }
  return text;
}

void SplitSubjectPrefix(std::string_view subject, std::string& prefix, std::string& rest) {
  std::string lower(subject);
  for (char& c : lower) c = Lower(c);
  const std::size_t n = lower.size();
  std::size_t i = 0;
  while (i < n) {
    const char c = lower[i];
    if (c == ' ' || c == ':' || c == '-') {
      ++i;
    } else if (c == '[') {
      std::size_t j = i + 1;
      while (j < n && IsAsciiDigit(lower[j])) ++j;
      if (j < n && lower[j] == ']') {
        i = j + 1;
      } else {
        i = j;
        break;
      }
    } else if (n - i >= 4 && lower.compare(i, 3, "fwd") == 0 && IsPrefixSeparator(lower[i + 3])) {
      i += 3;
    } else if (n - i >= 3 &&
               (lower.compare(i, 2, "re") == 0 || lower.compare(i, 2, "fw") == 0 || lower.compare(i, 2, "fd") == 0) &&
               IsPrefixSeparator(lower[i + 2])) {
      i += 2;
    } else {
      break;
    }
  }
  prefix = std::string(subject.substr(0, i));
  rest = std::string(subject.substr(i));
}

void SplitItemKey(std::string_view key, std::string& eid1, std::string& eid2, std::string& eid3) {
  if (key.size() > 15) {
    eid1 = std::string(key.substr(0, key.size() - 16));
    eid2 = std::string(key.substr(key.size() - 16, 8));
    eid3 = std::string(key.substr(key.size() - 8));
  } else {
    eid1 = std::string(key);
    eid2.clear();
    eid3.clear();
  }
}

std::string GetEmailSourceKey(int32_t row) {
  TDBAccessGuard guard;
  TDatabase* all = FindDatabase(kAllDatabaseIdValue);
  if (!all) return "";
  return all->GetFieldText(71, row) + all->GetFieldText(72, row) + all->GetFieldText(73, row);
}

std::uint32_t ComputeEmailUid(const std::string& k1, const std::string& k2, const std::string& k3,
                              const std::string& k4, const std::string& k5, const std::string& k6,
                              const std::string& k7, std::uint32_t n) {
  std::uint32_t uid =
      StringCrc32(k1) ^ StringCrc32(k2) ^ StringCrc32(k4 + k5) ^ StringCrc32(k3) ^ StringCrc32(k6) ^ StringCrc32(k7) ^ n;
  WriteEmailScanLine(3, k1 + "|" + k2 + "|" + k4 + "|" + k5 + "|" + k3 + "|" + k6 + "|" + k7 + "|" +
                            std::to_string(n) + ":" + std::to_string(uid));
  if (uid == 0) {
    WriteEmailScanLine(1, "ERROR: UID = 0");
    uid = 1;
  }
  return uid;
}

std::vector<int32_t> FindItemsByUid(std::uint32_t uid) {
  std::vector<int32_t> items;
  TDatabase* all = FindDatabase(kAllDatabaseIdValue);
  if (!all) return items;
  all->SetLookupField(68);
  std::shared_ptr<IItemResults> results = all->FindByField(1, std::to_string(uid), 68);
  if (!results) return items;
  std::shared_ptr<IItemList> list = results->Sort(nullptr);
  if (!list) return items;
  for (int32_t i = 0; i < list->Count(); ++i) {
    const int32_t item = list->ItemAt(i);
    if (item >= 0) items.push_back(item);
  }
  return items;
}

bool IsSameEmailAsRow(TEmailMessage& item, int32_t row) {
  TDBAccessGuard guard;
  TDatabase* all = FindDatabase(kAllDatabaseIdValue);
  if (!all) return false;
  for (int32_t field : {1, 8, 10, 15, 77})
    if (item.GetFieldText(field) != all->GetFieldText(field, row)) return false;
  double rowDate = 0;
  if (!TextToNumber(all->GetFieldText(4, row), rowDate)) rowDate = 0;
  return std::fabs(rowDate - item.Date) <= 0.0001;
}

std::string GetEmailMatchKey(TEmailMessage& item) {
  return FixedText(item.Date, 4) + "|" + std::to_string(item.Size) + "|" + FirstCharacters(item.Subject, 32) + "|" +
         FirstCharacters(item.From, 32);
}

std::string FirstCharacters(std::string_view text, std::size_t count) {
  std::size_t pos = 0;
  for (std::size_t n = 0; n < count && pos < text.size(); ++n) pos += DecodeUtf8At(text, pos).length;
  return std::string(text.substr(0, pos));
}

}  // namespace ondo

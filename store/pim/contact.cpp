#include "store/pim/contact.h"

#include "core/settings/productregistry.h"
#include "core/startmodes.h"
#include "core/text/crc32.h"
#include "core/text/numbers.h"
#include "store/alldatabase.h"
#include "store/tabs/columnsets.h"
#include "store/database.h"
#include "store/dbaccesslock.h"
#include "store/mail/emailmessage.h"
#include "store/fieldformat.h"
#include "store/pim/panepage.h"
#include "store/scanloghook.h"

namespace ondo {

namespace {

TScanLogHook& ContactScanLog() {
  static TScanLogHook hook;
  return hook;
}

constexpr const char* kContactsClientsKey = "\\SOFTWARE\\Clients\\Contacts";

}  // namespace

void TContact::AppendNoteLine(const std::string& label, const std::string& value) {
  if (value.empty()) return;
  if (!Other.empty()) Other += "\r\n";
  Other += label + ": " + value;
}

std::string TContact::GetFieldText(int32_t field) {
  switch (field) {
    case 0: return ClientName + " Contacts";
    case 1: return "Contact";
    case 2: return FullName;
    case 8: return ClientName;
    case 9: return LastFolderElement(FolderPath);
    case 10: return FolderPath;
    case 12: return Flag;
    case 13: return FormatGeneral(Completed);
    case 19: return Attachments;
    case 20: return Profile;
    case 21: return Importance;
    case 23: return Conversation;
    case 24: return Categories;
    case 25: return Sensitivity;
    case 27: return FormatGeneral(Reminder);
    case 31: return FileAs;
    case 32: return Email;
    case 33: return Email2;
    case 34: return Email3;
    case 35: return WebPage;
    case 36: return PersonalWebPage;
    case 37: return WorkPhone;
    case 38: return HomePhone;
    case 39: return MobilePhone;
    case 40: return Pager;
    case 41: return WorkFax;
    case 42: return FormatGeneral(Birthday);
    case 43: return FormatGeneral(Anniversary);
    case 44: return BusinessAddress;
    case 45: return HomeAddress;
    case 46: return OtherAddress;
    case 47: return IMAddress;
    case 48: return Company;
    case 49: return JobTitle;
    case 50: return Department;
    case 51: return Office;
    case 52: return Profession;
    case 53: return Manager;
    case 54: return Assistant;
    case 55: return Nickname;
    case 56: return Spouse;
    case 57: return Notes;
    case 58: return Other;
    case 68: return std::to_string(Uid);
    case 70: return TimeText;
    case 71: return Eid1;
    case 72: return Eid2;
    case 73: return Eid3;
    case 74: return StoreId;
    case 75: return FolderId;
    case 79: return std::to_string(SourceId);
    default: return "";
  }
}

bool TContact::HasFormattedText(int32_t field) { return field == 13 || field == 27 || field == 42 || field == 43; }

std::string TContact::GetFormattedText(int32_t field) {
  switch (field) {
    case 13:
    case 27: return FormatDateValue(GetFieldText(field), kColumnDateTimePattern, false);
    case 42:
    case 43: return FormatIsoDate(GetFieldText(field));
    default: return "";
  }
}

int32_t TContact::MaxBodySize() { return StartValues().maxWordBytes; }

void TContact::Clear() { static_cast<TContactFields&>(*this) = TContactFields(); }

std::string GetContactSourceKey(int32_t row) { return GetEmailSourceKey(row); }

std::uint32_t ComputeContactUid(const std::string& k1, const std::string& k2, const std::string& k3,
                                const std::string& k4, const std::string& k5, const std::string& k6,
                                std::uint32_t n) {
  std::uint32_t uid = StringCrc32(k1) ^ StringCrc32(k2) ^ StringCrc32(k3 + k4) ^ StringCrc32(k5) ^ StringCrc32(k6) ^ n;
  if (uid == 0) {
    WriteContactScanLine(1, "ERROR: UID = 0");
    uid = 1;
  }
  return uid;
}

void SetContactScanLogWriter(std::function<void(int level, const std::string& line)> writer) {
  ContactScanLog().Set(std::move(writer));
}

void WriteContactScanLine(int level, const std::string& line) { ContactScanLog().Write(level, line); }

void WriteContactPreviewPage(int32_t row) { WritePanePage(kContactTabId, row); }

std::string GetDefaultContactsClient() {
  std::string client = ReadRegStringQuietly(platform::HKEY_CURRENT_USER, kContactsClientsKey, "");
  if (client.empty()) client = ReadRegStringQuietly(platform::HKEY_LOCAL_MACHINE, kContactsClientsKey, "");
  return client;
}

bool IsContactsClientSupported() {
  const std::string client = GetDefaultContactsClient();
  return client == "Microsoft Outlook" || client == "Lotus" || StartValues().portalFeaturesOn;
}

}  // namespace ondo

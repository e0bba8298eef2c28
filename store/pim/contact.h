#pragma once
// The index item of one address-book entry of any source (the mail
// clients' address books, the portal's), kept in the All database and shown
// in the Contacts tab; the contact key and UID, the contact preview page,
// and the machine's default contacts program.
//
// The sources fill an item on the scanner thread; the index library then
// reads its fields by All-database field id. Every text is UTF-8.
#include <cstdint>
#include <functional>
#include <string>

#include "core/text/dates.h"
#include "store/indexitem.h"

namespace ondo {

// The stored fields of a contact, by All-database field id.
struct TContactFields {
  std::string ClientName;        // 8 (0 is it + " Contacts")
  std::string FullName;          // 2
  std::string FolderPath;        // 10 (9 is its last element)
  std::string Flag;              // 12
  TDateTime Completed = 0;       // 13
  std::string Attachments;       // 19
  std::string Profile;           // 20
  std::string Importance;        // 21
  std::string Conversation;      // 23
  std::string Categories;        // 24
  std::string Sensitivity;       // 25
  TDateTime Reminder = 0;        // 27
  std::string FileAs;            // 31
  std::string Email, Email2, Email3;   // 32 to 34
  std::string WebPage;           // 35
  std::string PersonalWebPage;   // 36
  std::string WorkPhone, HomePhone, MobilePhone, Pager, WorkFax;  // 37 to 41
  TDateTime Birthday = 0;        // 42
  TDateTime Anniversary = 0;     // 43
  std::string BusinessAddress, HomeAddress, OtherAddress;  // 44 to 46
  std::string IMAddress;         // 47
  std::string Company, JobTitle, Department, Office, Profession;  // 48 to 52
  std::string Manager, Assistant, Nickname, Spouse;  // 53 to 56
  std::string Notes;             // 57
  std::string Other;             // 58: "Label: value" lines (AppendNoteLine)
  std::uint32_t Uid = 0;         // 68
  std::string TimeText;          // 70
  std::string Eid1, Eid2, Eid3;  // 71 to 73 (SplitItemKey of the entry's key)
  std::string StoreId;           // 74
  std::string FolderId;          // 75
  std::uint32_t SourceId = 0;    // 79
};

class TContact : public TIndexItem, public TContactFields {
 public:
  TContact() = default;

  // Nothing for an empty value; otherwise field 58 gets "Label: Value",
  // after a CR LF when it already holds a line.
  void AppendNoteLine(const std::string& label, const std::string& value);

  // TIndexItem: the dates 13, 27, 42 and 43 are formatted (13 and 27
  // "yyyy-mm-dd h:nn AM/PM", 42 and 43 "yyyy-mm-dd"; a zero date gives an
  // empty text); the body limit is the "MaxWordBytes" setting.
  std::string GetFieldText(int32_t field) override;
  bool HasFormattedText(int32_t field) override;
  std::string GetFormattedText(int32_t field) override;
  int32_t MaxBodySize() override;
  void Clear() override;
};

// Fields 71, 72 and 73 of an All-database row joined (under the UI database
// access lock; empty without the All database).
std::string GetContactSourceKey(int32_t row);

// The xor of the CRC-32 values of K1, K2, K3 + K4, K5 and K6, and of N;
// never 0: 1 instead, with "ERROR: UID = 0" in the contact scan log at
// level 1.
std::uint32_t ComputeContactUid(const std::string& k1, const std::string& k2, const std::string& k3,
                                const std::string& k4, const std::string& k5, const std::string& k6,
                                std::uint32_t n);
// Where ComputeContactUid's error line goes (the scanning side installs the
// contact scan log); until set, the usage log. Never raises.
void SetContactScanLogWriter(std::function<void(int level, const std::string& line)> writer);
void WriteContactScanLine(int level, const std::string& line);

// The contact preview of an All-database row (the All database's preview kind
// "Contacts"): the contact pane page (WritePanePage for tab 6). User-interface
// thread.
void WriteContactPreviewPage(int32_t row);

// The default value of "\SOFTWARE\Clients\Contacts" under the current user,
// else under the local machine (read only); empty when neither holds one or
// the registry cannot be read.
std::string GetDefaultContactsClient();
// True when the default contacts client is "Microsoft Outlook" or "Lotus",
// or when the portal features are on.
bool IsContactsClientSupported();

}  // namespace ondo

#pragma once
// The index item of one e-mail message, whatever client it comes from, and
// the key and identity functions the e-mail sources share: the subject
// split, the recipient texts, the key split, the e-mail UID, the look-ups by
// UID and the match keys.
//
// The sources fill an item on the scanner thread and hand it to the All
// database; the index library then reads its fields by All-database field
// id. Every text an item returns is UTF-8.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/text/dates.h"
#include "store/mail/attachmentemail.h"
#include "store/indexitem.h"

namespace ondo {

class TMailMessage2000;
class TMailRecipients;

// Whether message bodies go into the index (field 6); the scanning side
// installs the reader of its "StoreEmailBodies" setting. Until then: false.
void SetEmailBodiesStoredHook(std::function<bool()> stored);
bool EmailBodiesStored();

// The stored fields of an e-mail item, by All-database field id.
struct TEmailFields {
  std::string ClientName;            // 8 (0 is it + " Email")
  TDateTime Date = 0;                // 4
  std::int64_t Size = 0;             // 5
  std::string Body;                  // 6 (through EmailBodyToHtml)
  bool BodyIsHtml = false;
  std::string FolderPath;            // 10 (9 is its last element)
  std::string Flag;                  // 12
  TDateTime Completed = 0;           // 13
  std::string From, To, Cc, Bcc;     // 15 to 18
  std::string Attachments;           // 19
  std::string Profile;               // 20
  std::string Importance;            // 21
  std::string ReadState;             // 22
  std::string Conversation;          // 23
  std::string Categories;            // 24
  std::string Sensitivity;           // 25
  TDateTime Expires = 0;             // 26
  TDateTime Reminder = 0;            // 27
  std::string Redirect;              // 28
  std::string Delivery;              // 29
  std::string ReplyTo;               // 30
  std::uint32_t Uid = 0;             // 68
  std::string TimeText;              // 70
  std::string Eid1, Eid2, Eid3;      // 71 to 73
  std::string StoreId;               // 74
  std::string FolderId;              // 75
  std::string SubjectPrefix;         // 76
  std::string Subject;               // 77
  std::uint64_t Position = 0;        // 78, kept 64-bit
  std::uint32_t SourceId = 0;        // 79
};

class TEmailMessage : public TIndexItem, public IAttachmentEmail, public TEmailFields {
 public:
  // Every field empty; with `withMime` the item owns an empty parsed message.
  explicit TEmailMessage(bool withMime = false);
  ~TEmailMessage() override;

  // Fields 16, 17, 18 (To, Cc, Bcc), 15 (the first "From"), 30 (the first
  // "Reply-To") and 21 (Importance, else the digit of X-Priority) from the
  // parsed message, display names in UTF-8. Nothing without a message.
  void ReadMimeHeaders();
  // The body from the parsed message's parts: the HTML part when there is
  // one, else the text part; converted to UTF-8 by the part's charset
  // parameter (an HTML part without one: its META charset), else as UTF-8
  // when valid, else as Windows-1252. An empty body without either part.
  void ReadMimeBody();
  // Fields 76 and 77 from a whole subject (SplitSubjectPrefix).
  void SetSubject(std::string_view subject);
  // Fields 71 to 73 from the message's key (SplitItemKey).
  void SetItemKey(std::string_view key);

  TMailMessage2000* Message() const { return message_.get(); }

  // TIndexItem.
  std::string GetFieldText(int32_t field) override;
  bool HasFormattedText(int32_t field) override;
  std::string GetFormattedText(int32_t field) override;
  int32_t MaxBodySize() override;
  // Every field and flag empty again; the parsed message is kept.
  void Clear() override;

  // IAttachmentEmail.
  std::string AttachmentFieldText(int fieldId) const override { return FieldText(fieldId); }
  TMailMessage2000* AttachmentMessage() override { return message_.get(); }
  bool AttachmentsDone() const override { return attachmentsDone_; }
  void SetAttachmentsDone(bool done) override { attachmentsDone_ = done; }
  void LogEmailScan(int level, const std::string& line) override;

 private:
  std::string FieldText(int32_t field) const;

  std::unique_ptr<TMailMessage2000> message_;
  bool attachmentsDone_ = false;
};

// Name + " [" + Address + "]", or Address alone when Name is empty.
std::string FormatNameAndAddress(const std::string& name, const std::string& address);
// Every recipient of the list as FormatNameAndAddress (names in UTF-8),
// joined by "; ".
std::string FormatRecipients(const TMailRecipients& list);

// 'Re: Fwd: Hello' gives 'Re: Fwd: ' and 'Hello'; 'RE[2]: x' gives 'RE[2]: '
// and 'x'; a subject without a prefix gives an empty prefix.
void SplitSubjectPrefix(std::string_view subject, std::string& prefix, std::string& rest);
// A key longer than 15 characters: all but the last 16, the next 8 and the
// last 8; a shorter key: the key and two empty texts.
void SplitItemKey(std::string_view key, std::string& eid1, std::string& eid2, std::string& eid3);
// Fields 71, 72 and 73 of an All-database row joined (under the UI database
// access lock; empty without the All database).
std::string GetEmailSourceKey(int32_t row);

// The xor of the CRC-32 values of K1, K2, K4 + K5, K3, K6, K7 and of N; never
// 0 (1 instead, with "ERROR: UID = 0" in the e-mail scan log at level 1). The
// inputs and the UID go to the e-mail scan log at level 3.
std::uint32_t ComputeEmailUid(const std::string& k1, const std::string& k2, const std::string& k3,
                              const std::string& k4, const std::string& k5, const std::string& k6,
                              const std::string& k7, std::uint32_t n);
// The All-database items whose field 68 is the UID; empty without the All
// database. The caller holds the access the database needs.
std::vector<int32_t> FindItemsByUid(std::uint32_t uid);
// True when fields 1, 8, 10, 15 and 77 equal the row's and the dates differ
// by at most 0.0001 day.
bool IsSameEmailAsRow(TEmailMessage& item, int32_t row);
// Date (4 decimals) | size | the first 32 characters of the subject | the
// first 32 characters of the sender (characters, not bytes).
std::string GetEmailMatchKey(TEmailMessage& item);

// The first UTF-8 characters of a text (never cutting a sequence).
std::string FirstCharacters(std::string_view text, std::size_t count);

}  // namespace ondo

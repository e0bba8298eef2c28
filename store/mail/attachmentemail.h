#pragma once
// What the attachment queue reads of an e-mail item: some of its field texts,
// its parsed message, its attachments-done flag and its scan log. The e-mail
// item implements it; the queue (scanning/mail/attachments.h) uses it on the
// scanner thread only and keeps no reference past a call.
#include <string>

namespace ondo {

class TMailMessage2000;

class IAttachmentEmail {
 public:
  virtual ~IAttachmentEmail() = default;

  // The text the e-mail gives for an All-database field id; the queue asks
  // for 4 (date, general floating-point text), 8 (client name), 10 (folder
  // path), 15 (sender), 16 ("To" text), 20 (profile or store name), 68 (UID,
  // unsigned decimal), 76 and 77 (subject prefix and subject) and 78
  // (position in its source, decimal). "" for a field without a value.
  virtual std::string AttachmentFieldText(int fieldId) const = 0;

  // The parsed message whose Attachments() are queued (IndexParts done);
  // nullptr when the e-mail has none. Owned by the e-mail.
  virtual TMailMessage2000* AttachmentMessage() = 0;

  // Set once every attachment of the message has been queued.
  virtual bool AttachmentsDone() const = 0;
  virtual void SetAttachmentsDone(bool done) = 0;

  // Writes a line to the e-mail scan log at `level` (1: errors).
  virtual void LogEmailScan(int level, const std::string& line) = 0;
};

}  // namespace ondo

#pragma once
// What the attachment queue reads of the e-mail whose attachments it
// extracts: some of its field texts (4, 8, 10, 15, 16, 20, 68, 76, 77, 78),
// its parsed message, its attachments-done flag and its e-mail scan-log line.
// The e-mail item (store/emailmessage.h) implements it. Used on the thread
// that fills the item (the scanner thread); the message stays owned by the
// e-mail.
#include <cstdint>
#include <string>

namespace ondo {

class TMailMessage2000;

class IAttachmentEmail {
 public:
  virtual ~IAttachmentEmail() = default;
  // The text of an All-database field of the e-mail (empty for others).
  virtual std::string AttachmentEmailField(int32_t field) = 0;
  // The parsed message; null when the e-mail was made without one.
  virtual TMailMessage2000* AttachmentEmailMessage() = 0;
  virtual bool AttachmentsDone() const = 0;
  virtual void SetAttachmentsDone(bool done) = 0;
  // A line for the e-mail scan log at a detail level.
  virtual void LogAttachmentEmailLine(int level, const std::string& line) = 0;
};

}  // namespace ondo

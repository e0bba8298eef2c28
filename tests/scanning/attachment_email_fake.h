#pragma once
// An e-mail for the attachment queue's tests: a message parsed from MIME text
// that the test builds from named attachments, with field texts the test sets.
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "store/mail/attachmentemail.h"
#include "store/mail/mailmessage.h"
#include "store/mail/mimecodecs.h"

namespace ondo::test {

struct TFakeAttachment {
  std::string name;  // "" : no file name given
  std::string bytes;
  std::string type = "application/octet-stream";
};

// A multipart/mixed message with a text body and the attachments in base64.
inline std::string MimeWithAttachments(const std::vector<TFakeAttachment>& attachments) {
  std::string text =
      "From: Ann <ann@example.org>\r\nTo: bob@example.org\r\nSubject: Files\r\nMIME-Version: 1.0\r\n"
      "Content-Type: multipart/mixed; boundary=\"XX\"\r\n\r\n--XX\r\nContent-Type: text/plain\r\n\r\nHello\r\n";
  for (const TFakeAttachment& a : attachments) {
    text += "--XX\r\nContent-Type: " + a.type + "\r\nContent-Transfer-Encoding: base64\r\n";
    if (!a.name.empty()) text += "Content-Disposition: attachment; filename=\"" + a.name + "\"\r\n";
    std::string encoded;
    EncodeBase64Stream(a.bytes, encoded);
    text += "\r\n" + encoded;
  }
  return text + "--XX--\r\n";
}

class TFakeAttachmentEmail : public IAttachmentEmail {
 public:
  explicit TFakeAttachmentEmail(const std::vector<TFakeAttachment>& attachments) {
    message_.LoadFromBytes(MimeWithAttachments(attachments));
    message_.IndexParts();
    fields[8] = "Eudora";
    fields[68] = "4242";
    fields[77] = "Files";
    fields[4] = "46000.5";
  }
  std::string AttachmentFieldText(int fieldId) const override {
    const auto found = fields.find(fieldId);
    return found == fields.end() ? std::string() : found->second;
  }
  TMailMessage2000* AttachmentMessage() override { return &message_; }
  bool AttachmentsDone() const override { return done_; }
  void SetAttachmentsDone(bool done) override { done_ = done; }
  void LogEmailScan(int level, const std::string& line) override { log.emplace_back(level, line); }

  std::map<int, std::string> fields;
  std::vector<std::pair<int, std::string>> log;

 private:
  TMailMessage2000 message_;
  bool done_ = false;
};

}  // namespace ondo::test

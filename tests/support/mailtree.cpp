/*
 * Writes a parsed message as plain text: the header lines first, then one line for each part,
 * parents before their children. Bodies appear only as a size and a CRC-32, so the text stays
 * short and printable whatever the message carries. MailTreeText indexes the parts before Describe
 * walks them, since the walk marks a part's roles by comparing its address with the part pointers
 * the message hands out.
 */
#include "tests/support/mailtree.h"

#include <cstdio>

#include "core/text/crc32.h"
#include "core/text/utf8.h"
#include "store/mail/mailcharset.h"
#include "store/mail/mailmessage.h"

namespace ondo::test {

namespace {

std::string Address(const std::string& name, const std::string& address) {
  std::string text = MailTextToUtf8(name, "");
  // An empty name leaves just "<address>", with no leading space.
  if (!text.empty()) text += ' ';
  return text + "<" + MailTextToUtf8(address, "") + ">";
}

// A subject of more than 1000 bytes as its first 100 (whole characters), its
// size and its CRC-32.
std::string Subject(const std::string& subject) {
  if (subject.size() <= 1000) return subject;
  char figures[64];
  // Size and checksum cover the whole subject, so a difference beyond the cut still shows.
  std::snprintf(figures, sizeof figures, " ... [%zu bytes, crc=%08X]", subject.size(),
                static_cast<unsigned>(StringCrc32(subject)));
  return subject.substr(0, Utf8CutLength(subject, 100)) + figures;
}

std::string Recipients(const TMailRecipients& list) {
  std::string text;
  for (int i = 0; i < list.Count(); ++i) {
    if (i > 0) text += ", ";
    text += Address(list.GetNameUtf8(i), list.GetAddress(i));
  }
  return text;
}

void Describe(TMailMessage2000& message, TMailPart& part, const std::string& place, std::string& out) {
  std::string type = part.GetContentType();
  out += "part " + place + " " + (type.empty() ? "-" : MailTextToUtf8(type, ""));
  // Only a part without children gets body figures; DecodeBody runs before DecodedBody is read.
  if (part.SubParts().Count() == 0) {
    part.DecodeBody();
    std::string encoding = part.GetHeaderValue("Content-Transfer-Encoding");
    // Lowers ASCII letters only, so "BASE64" and "Base64" give the same line.
    for (char& c : encoding) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
    char figures[64];
    std::snprintf(figures, sizeof figures, " size=%zu crc=%08X", part.DecodedBody().size(),
                  static_cast<unsigned>(StringCrc32(part.DecodedBody())));
    out += " name=" + part.GetFileNameUtf8() + " encoding=" + MailTextToUtf8(encoding, "") + figures;
  }
  struct Role {
    bool on;
    const char* name;
  };
  bool attachment = false;
  for (TMailPart* a : message.Attachments()) attachment = attachment || a == &part;
  // One part can hold several roles; their tags come out in this table's order.
  const Role roles[] = {{message.TextPart() == &part, "text"},
                        {message.HtmlPart() == &part, "html"},
                        {message.MixedPart() == &part, "mixed"},
                        {message.RelatedPart() == &part, "related"},
                        {message.AlternativePart() == &part, "alternative"},
                        {attachment, "attachment"},
                        {part.Embedded, "embedded"},
                        {part.Opaque(), "opaque"}};
  for (const Role& role : roles) {
    if (role.on) out += std::string(" [") + role.name + "]";
  }
  out += "\n";
  int n = 0;
  // Children are numbered from 1 under their parent's place: the second child of "1" is "1.2", and
  // its first child "1.2.1".
  for (TMailPart* sub : part.SubParts()) Describe(message, *sub, place + "." + std::to_string(++n), out);
}

}  // namespace

std::string MailTreeText(TMailMessage2000& message) {
  message.IndexParts();
  std::string out;
  out += "subject: " + Subject(message.GetSubjectUtf8()) + "\n";
  out += "from: " + Address(message.GetFromNameUtf8(), message.GetFromAddress()) + "\n";
  out += "to: " + Recipients(message.To) + "\n";
  out += "cc: " + Recipients(message.Cc) + "\n";
  const TDateTime date = message.GetDate();
  // A date of 0 counts as no date and prints "-".
  out += "date: " + (date == 0 ? std::string("-") : FormatDateTime("yyyy-mm-dd hh:nn:ss", date)) + "\n";
  // The message is itself the root part, hence passed twice.
  Describe(message, message, "1", out);
  return out;
}

}  // namespace ondo::test

#pragma once
// A text picture of a parsed mail message, for the tree helper program and
// the message-folder tests: the header summary in UTF-8, then one line per
// part of the tree.
//
//   subject: <subject>             (above 1000 bytes: its start, size, CRC)
//   from: <name> <address>
//   to: <name> <address>, ...        (also cc)
//   date: yyyy-mm-dd hh:nn:ss        (local time; "-" when none)
//   part <place> <type> [roles]                    a part with sub-parts
//   part <place> <type> name=<file name> encoding=<transfer encoding>
//        size=<decoded size> crc=<CRC-32 of the decoded body> [roles]
//
// Places are 1 for the message, 1.2 for its second sub-part and so on. Roles
// are those IndexParts gave: text, html, mixed, related, alternative,
// attachment, embedded, opaque. Every part is decoded in the course.
#include <string>

namespace ondo {
class TMailMessage2000;
}

namespace ondo::test {

std::string MailTreeText(TMailMessage2000& message);

}  // namespace ondo::test

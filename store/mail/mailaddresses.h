#pragma once
// The reader of address-header values ("From", "To", "Cc", "Bcc",
// "Reply-To") in the shapes RFC 5322 allows and people write:
//
//   John Doe <jd@x.org>            a phrase before an angle address
//   "Doe, John" <jd@x.org>         a quoted name, commas and \" inside
//   jd@x.org (John X. Doe)         a comment as the name
//   <jd@x.org>, jd@x.org           no name
//   Team: a@x.org, b@x.org;        a group: its members, the group name left
//   undisclosed-recipients:;       an empty group: no address
//   =?utf-8?Q?J=C3=B6rg?= <j@x>    encoded words in the name (kept raw here)
//
// Entries are separated by ',' and, outside a group, also by ';' (a
// separator some clients write). Comments and blanks are left out of
// addresses; a comment names an entry only when it has no phrase. Adjacent
// encoded words in a phrase are joined without the blank between them, as
// RFC 2047 reads them. Unterminated quotes, comments and angle brackets run
// to the end of the value. Stateless; never raises.
#include <string>
#include <string_view>
#include <vector>

namespace ondo {

struct TMailAddress {
  std::string rawName;  // display name before decoding of encoded words
  std::string address;
};

// The entries of an address-header value that have a name or an address.
std::vector<TMailAddress> ReadAddressList(std::string_view value);

}  // namespace ondo

#pragma once
// The addresses of a message's address headers ("To", "Cc", "Bcc", "From",
// "Reply-To"): display names and addresses, as bytes (display names with
// encoded words decoded) and, for names, in UTF-8.
//
// The values are read by ReadAddressList (store/mail/mailaddresses.h): the
// RFC 5322 shapes, groups and comments included. Never raises.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ondo {

class TMailMessage2000;
class TMailPart;

// The recipients of one address header of a message, read lazily and read
// again whenever the message's headers changed since the last read.
class TMailRecipients {
 public:
  TMailRecipients(const TMailMessage2000* owner, std::string headerName);

  int Count() const;
  // Display name (bytes, encoded words decoded) or address of the index-th
  // recipient; empty outside the list. An entry without a name has "".
  std::string GetName(int index) const;
  std::string GetNameUtf8(int index) const;
  std::string GetAddress(int index) const;

 private:
  struct Entry {
    std::string rawName;  // before decoding of encoded words
    std::string name;
    std::string address;
  };
  void Refresh() const;

  const TMailMessage2000* owner_;
  std::string headerName_;
  mutable std::vector<Entry> entries_;
  mutable std::uint64_t readAtRevision_ = 0;  // 0: not read
};

// Display name (encoded words decoded; empty when the entry has none) or address of the
// index-th address of the first header line named `name` of the part; empty
// when the header or the address is missing.
std::string GetHeaderDisplayName(const TMailPart& part, std::string_view name, int index);
std::string GetHeaderDisplayNameUtf8(const TMailPart& part, std::string_view name, int index);
std::string GetHeaderAddress(const TMailPart& part, std::string_view name, int index);

}  // namespace ondo

#pragma once
// The address-book service's XML reply, read whole with QXmlStreamReader:
// the root "ab" (status "rs", the user's ID "k", the count "cc", the stamp
// "lm"), one empty "ct" per contact with its attributes, and one "cl" per
// category ("cz" name, "cc" count) for the category request. Other tags and
// attributes are ignored. A reply over 16 MB, one with a document type (so
// no entities beyond XML's five), or one that is not well formed does not
// parse.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace ondo {

using TXmlAttributes = std::vector<std::pair<std::string, std::string>>;

struct TAddressBookReply {
  bool parsed = false;
  bool hasRoot = false;
  std::string status;      // "rs"
  std::string key;         // "k"
  std::string countText;   // "cc"
  std::string stampText;   // "lm"
  std::vector<TXmlAttributes> contacts;
  struct TCategory {
    std::string name;
    std::string count;
  };
  std::vector<TCategory> categories;
  std::string error;       // why it did not parse

  // "rs" is "OK" or "NO-CHANGE" and "k" is the ID, without regard to case.
  bool GoodFor(const std::string& id) const;
  // "cc" and "lm" as numbers (0 when not numbers).
  std::int64_t Count() const;
  std::int64_t Stamp() const;
};

inline constexpr std::size_t kMaxAddressBookReplyBytes = 16u * 1024u * 1024u;

TAddressBookReply ParseAddressBookReply(const std::string& xml);

}  // namespace ondo

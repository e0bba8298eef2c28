#pragma once
// The icons of saved searches: 0 All, 1 Attachments, 2 Contacts, 3 Email,
// 4 Files, 5 any other tab, 8 Music and 9 Pictures (files searches of those
// names), 10 a server search of any other icon (and the portal's IM tab),
// 11 to 17 the server forms of 0, 1, 2, 3, 4, 8 and 9.
//
// A file that stores no icon gets one from a quick scan of its text lines,
// never a parse: it runs for every such file read at start-up.
#include <cstdint>
#include <optional>
#include <string>

namespace ondo {

// What the quick scan found.
struct TSearchInfo {
  std::string baseName;  // the file name without extension, upper-cased
  std::string kind;      // "ATTACHMENT", "FILES", "EMAIL", "CONTACT" or the upper-cased tab name
  int32_t iconIndex = -1;  // the stored icon; -1 when the file names none

  // The stored icon when there is one; else by the kind (see above).
  int32_t IconIndex(bool isAll) const;
};

// The server icon of a local one: 0->11, 1->12, 2->13, 3->14, 4->15, 8->16,
// 9->17, every other ->10.
int32_t ServerIconIndex(int32_t iconIndex);

// The quick scan of the file; none when the file cannot be read.
std::optional<TSearchInfo> SearchInfoFromFile(const std::string& path);

// The icon of a saved-search file: an "All" search (name beginning "ALL - "
// or equal to "ALL.ONDO", upper-cased) gives 0 when the file is missing,
// any other missing file 5; an unreadable file 5; else the scan's icon.
int32_t IconIndexOfFile(const std::string& path);

}  // namespace ondo

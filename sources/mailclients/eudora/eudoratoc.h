#pragma once
// The reader of an Eudora table of contents (the ".toc" file beside each
// mailbox): every message's offset and length in the mbox file, its date and
// its read status.
//
// Layout (little-endian): 102 bytes not used, the u16 entry count at 102,
// then the entries of 218 bytes each from 104: u32 offset, u32 length (0:
// the message's end is searched), u32 date (seconds since 1970 UTC), one
// status byte (0 unread), 205 bytes not used.
//
// The file is read as untrusted: a file shorter than 104 bytes has no
// entries; the count is capped by what the file can hold ((size - 104) /
// 218); a short read ends the entries. With the mbox size given, an entry
// whose offset or end lies past it is dropped (logged). A date of 2^31 or
// more (no valid time of the client's) is not taken: the entry keeps date
// 0, so the message's own Date header (or 0) stands, and it is logged.
//
// One object per reading; any thread.
#include <cstdint>
#include <string>
#include <vector>

#include "core/text/dates.h"

namespace ondo {

struct TEudoraEntry {
  std::int64_t Offset = 0;
  std::int64_t Length = 0;
  TDateTime Date = 0;  // local time; 0 when the table gave none
  bool Read = false;
};
using TEudoraEntryArray = std::vector<TEudoraEntry>;

class TEudoraTOC {
 public:
  static constexpr std::int64_t kHeaderSize = 104;
  static constexpr std::int64_t kCountOffset = 102;
  static constexpr std::int64_t kEntrySize = 218;

  // Opens the file; when it cannot be read or is shorter than the header,
  // Count() is 0.
  explicit TEudoraTOC(const std::string& fileName);

  // The header's entry count, capped by the file's size.
  int Count() const { return count_; }
  // The entries in order; `mboxSize` >= 0 drops those past it.
  TEudoraEntryArray ReadEntries(std::int64_t mboxSize = -1);

 private:
  std::string fileName_;
  std::string bytes_;  // the entries' bytes, as far as the file holds them
  int count_ = 0;
};

// An Eudora time value as a local date-time; 0 for a value of 2^31 or more
// or one that cannot be converted.
TDateTime EudoraTimeToDateTime(std::uint32_t seconds);

}  // namespace ondo

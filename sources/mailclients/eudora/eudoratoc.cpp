#include "sources/mailclients/eudora/eudoratoc.h"

#include <algorithm>
#include <exception>

#include "scanning/scanlog.h"
#include "store/lists/bufferedfile.h"

namespace ondo {

namespace {

std::uint32_t U32At(const std::string& bytes, std::size_t at) {
  std::uint32_t value = 0;
  for (int i = 3; i >= 0; --i) value = (value << 8) | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
  return value;
}

}  // namespace

TDateTime EudoraTimeToDateTime(std::uint32_t seconds) {
  if (seconds >= (1u << 31)) return 0;
  return UnixTimeToLocalDateTime(seconds);
}

TEudoraTOC::TEudoraTOC(const std::string& fileName) : fileName_(fileName) {
  try {
    TBufferedFile file(fileName, 0);
    const std::int64_t size = file.GetSize();
    if (size < kHeaderSize) return;
    std::string header(static_cast<std::size_t>(kHeaderSize), '\0');
    if (file.Read(header.data(), kHeaderSize) != kHeaderSize) return;
    const int stated = static_cast<unsigned char>(header[102]) | (static_cast<unsigned char>(header[103]) << 8);
    count_ = static_cast<int>(std::min<std::int64_t>(stated, (size - kHeaderSize) / kEntrySize));
    bytes_.resize(static_cast<std::size_t>(count_ * kEntrySize));
    const std::int64_t read = file.Read(bytes_.data(), static_cast<std::int64_t>(bytes_.size()));
    bytes_.resize(static_cast<std::size_t>(std::max<std::int64_t>(read, 0)));
  } catch (const std::exception&) {
    count_ = 0;
    bytes_.clear();
  }
}

TEudoraEntryArray TEudoraTOC::ReadEntries(std::int64_t mboxSize) {
  TEudoraEntryArray entries;
  const std::size_t whole = bytes_.size() / static_cast<std::size_t>(kEntrySize);
  entries.reserve(whole);
  for (std::size_t i = 0; i < whole; ++i) {
    const std::size_t at = i * static_cast<std::size_t>(kEntrySize);
    TEudoraEntry entry;
    entry.Offset = U32At(bytes_, at);
    entry.Length = U32At(bytes_, at + 4);
    const std::uint32_t seconds = U32At(bytes_, at + 8);
    entry.Read = bytes_[at + 12] != 0;
    if (mboxSize >= 0 && (entry.Offset >= mboxSize || entry.Offset + entry.Length > mboxSize)) {
      LogEmailScan("Entry " + std::to_string(i) + " of " + fileName_ + " lies past its mailbox's end; skipped.", 1);
      continue;
    }
    entry.Date = EudoraTimeToDateTime(seconds);
    if (seconds >= (1u << 31))
      LogEmailScan("Entry " + std::to_string(i) + " of " + fileName_ + " has the date value " +
                       std::to_string(seconds) + "; the message's own date is used.",
                   1);
    entries.push_back(entry);
  }
  return entries;
}

}  // namespace ondo

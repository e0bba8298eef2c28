#pragma once
// TMBoxFile: the reader of one mbox file (messages one after another, each
// beginning with a "From " envelope line), read only.
//
// A message ends before the next line that begins with "From " in the
// envelope form (a sender word, a time of day and a four-digit year, as
// "From - Mon Dec 28 01:02:03 2026"); an unescaped body line such as "From
// here on" stays in its message. Positions and lengths are 64-bit. A
// message longer than kMaxKeptBytes keeps its first kMaxKeptBytes in Text
// (Truncated() set); its end is found without keeping the rest. Text has
// every line break (CR, LF, CR LF) as CR LF.
//
// Change detection: the stamp of the file as opened (device, inode, size,
// write time to the nanosecond); HasChanged is true when the path now names
// another file or its size or write time differ (a compaction's rename is
// seen though the open handle still reads the old file).
//
// Failures: the constructor raises EBufferedFileError when the file cannot
// be opened or is no regular file. One thread at a time.
#include <cstdint>
#include <string>

#include "store/lists/bufferedfile.h"

namespace ondo {

struct TFolderStamp {
  std::uint64_t device = 0, inode = 0;
  std::int64_t size = -1;
  std::int64_t seconds = 0;
  std::int32_t nanoseconds = 0;
  bool operator==(const TFolderStamp&) const = default;
  // "device:inode:size:seconds.nanoseconds"; Parse gives false (and an empty
  // stamp) for any other text.
  std::string Text() const;
  static bool Parse(const std::string& text, TFolderStamp& stamp);
};
// The stamp of the file the path names now; false when it cannot be read.
bool ReadFolderStamp(const std::string& path, TFolderStamp& stamp);

class TMBoxFile : public TBufferedFile {
 public:
  static constexpr std::int64_t kMaxKeptBytes = 64ll << 20;

  explicit TMBoxFile(const std::string& fileName);

  // True when the line at the position begins with "From " (the position
  // is kept). A line of 5 bytes or more that does not is a failed boundary
  // ("Error finding message boundary in " + name logged; Failed() set).
  bool AtMessageStart();
  // Reads the message at the position: `length` 0 searches its end, any
  // other value takes that many bytes. False at the end of the file or on a
  // failed boundary; on success the position is at the next message (or
  // right after the bytes taken).
  bool ReadMessage(std::int64_t length);

  const std::string& Text() const { return text_; }
  std::int64_t MessageLength() const { return messageLength_; }
  bool Truncated() const { return truncated_; }
  // The reading stopped before the end of the file as opened (a failed
  // boundary, a read error, memory).
  bool Failed() const { return failed_; }
  const TFolderStamp& OpenStamp() const { return stamp_; }
  double OpenTime() const { return openTime_; }
  bool HasChanged() const;

 private:
  bool SearchMessage();

  std::string text_;
  // The bytes read ahead by the last search, from the file position
  // aheadStart_ (-1: none); the next message usually starts in them.
  std::string ahead_;
  std::int64_t aheadStart_ = -1;
  bool aheadEof_ = false;
  std::int64_t messageLength_ = 0;
  bool truncated_ = false;
  bool failed_ = false;
  TFolderStamp stamp_;
  double openTime_ = 0;
};

// Whether a line (without its end) is a "From " line in the envelope form.
bool IsEnvelopeLine(const char* line, std::size_t length);
// Every CR, LF or CR LF as CR LF.
std::string ToCrLf(const std::string& text);

}  // namespace ondo

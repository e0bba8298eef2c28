#include "sources/mailclients/mboxfile.h"

#include <sys/stat.h>

#include <cstring>
#include <new>

#include "scanning/scanlog.h"
#include "sources/mailclients/profilefiles.h"

namespace ondo {

namespace {

const std::string& RequireRegular(const std::string& fileName) {
  if (!IsRegularProfileFile(fileName)) throw EBufferedFileError("Not a regular file: " + fileName);
  return fileName;
}

bool Digits(const char* p, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i)
    if (p[i] < '0' || p[i] > '9') return false;
  return true;
}

bool IsTimeOfDay(const char* p, std::size_t n) {
  // h:mm, hh:mm, h:mm:ss, hh:mm:ss
  const char* colon = static_cast<const char*>(std::memchr(p, ':', n));
  if (!colon) return false;
  const std::size_t hours = static_cast<std::size_t>(colon - p);
  if (hours < 1 || hours > 2 || !Digits(p, hours)) return false;
  const std::size_t rest = n - hours - 1;
  if (rest == 2) return Digits(colon + 1, 2);
  return rest == 5 && Digits(colon + 1, 2) && colon[3] == ':' && Digits(colon + 4, 2);
}

constexpr std::size_t kEnvelopeScan = 1024;

}  // namespace

std::string TFolderStamp::Text() const {
  return std::to_string(device) + ":" + std::to_string(inode) + ":" + std::to_string(size) + ":" +
         std::to_string(seconds) + "." + std::to_string(nanoseconds);
}

bool TFolderStamp::Parse(const std::string& text, TFolderStamp& stamp) {
  stamp = TFolderStamp();
  unsigned long long device = 0, inode = 0;
  long long size = 0, seconds = 0;
  int nanoseconds = 0, used = 0;
  if (std::sscanf(text.c_str(), "%llu:%llu:%lld:%lld.%d%n", &device, &inode, &size, &seconds, &nanoseconds, &used) !=
          5 ||
      static_cast<std::size_t>(used) != text.size())
    return false;
  stamp = {device, inode, size, seconds, nanoseconds};
  return true;
}

bool ReadFolderStamp(const std::string& path, TFolderStamp& stamp) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return false;
  stamp.device = static_cast<std::uint64_t>(info.st_dev);
  stamp.inode = static_cast<std::uint64_t>(info.st_ino);
  stamp.size = static_cast<std::int64_t>(info.st_size);
  stamp.seconds = static_cast<std::int64_t>(info.st_mtim.tv_sec);
  stamp.nanoseconds = static_cast<std::int32_t>(info.st_mtim.tv_nsec);
  return true;
}

bool IsEnvelopeLine(const char* line, std::size_t length) {
  if (length < 5 || std::memcmp(line, "From ", 5) != 0) return false;
  length = std::min(length, kEnvelopeScan);
  std::size_t i = 5;
  int word = 0;
  bool time = false, year = false;
  while (i < length) {
    while (i < length && (line[i] == ' ' || line[i] == '\t')) ++i;
    const std::size_t from = i;
    while (i < length && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') ++i;
    if (i == from) break;
    const std::size_t n = i - from;
    if (word++ == 0) continue;  // the sender
    if (IsTimeOfDay(line + from, n)) time = true;
    else if (n == 4 && Digits(line + from, 4)) year = true;
  }
  return time && year;
}

std::string ToCrLf(const std::string& text) {
  std::string out;
  out.reserve(text.size() + text.size() / 32);
  const char* const data = text.data();
  const std::size_t size = text.size();
  std::size_t i = 0;
  while (i < size) {
    // One LF-ended piece at a time; only a piece holding a CR is walked.
    const char* lf = static_cast<const char*>(std::memchr(data + i, '\n', size - i));
    const std::size_t end = lf ? static_cast<std::size_t>(lf - data) : size;
    bool lineEndDone = false;
    if (!std::memchr(data + i, '\r', end - i)) {
      out.append(data + i, end - i);
    } else {
      for (std::size_t k = i; k < end; ++k) {
        if (data[k] != '\r') {
          out += data[k];
          continue;
        }
        out += "\r\n";
        lineEndDone = k + 1 == end;  // CR LF: the LF is this CR's
      }
    }
    if (lf && !lineEndDone) out += "\r\n";
    i = lf ? end + 1 : size;
  }
  return out;
}

TMBoxFile::TMBoxFile(const std::string& fileName) : TBufferedFile(RequireRegular(fileName), 0) {
  TBufferedFileInformation information;
  TFileIdentity identity;
  GetFileIdentity(fileName, identity);
  stamp_.device = identity.device;
  stamp_.inode = identity.inode;
  if (GetFileInformation(information)) {
    stamp_.size = information.size;
    stamp_.seconds = information.modifiedSeconds;
    stamp_.nanoseconds = information.modifiedNanoseconds;
  }
  openTime_ = GetModifiedTime();
}

bool TMBoxFile::HasChanged() const {
  TFolderStamp now;
  return !ReadFolderStamp(FileName(), now) || !(now == stamp_);
}

bool TMBoxFile::AtMessageStart() {
  const std::int64_t at = GetPosition();
  const std::string line = ReadLine();
  Seek(at);
  if (line.size() >= 5 && line.compare(0, 5, "From ") == 0) return true;
  if (line.size() >= 5) {
    LogEmailScan("Error finding message boundary in " + FileName(), 1);
    failed_ = true;
  } else if (at < stamp_.size) {
    failed_ = true;
  }
  return false;
}

bool TMBoxFile::ReadMessage(std::int64_t length) {
  text_.clear();
  truncated_ = false;
  messageLength_ = 0;
  if (!AtMessageStart()) return false;
  if (length > 0) {
    const std::int64_t keep = std::min(length, kMaxKeptBytes);
    text_.resize(static_cast<std::size_t>(keep));
    text_.resize(static_cast<std::size_t>(Read(text_.data(), keep)));
    truncated_ = keep < length;
    Seek(GetPosition() + (length - keep));
    messageLength_ = length;
    text_ = ToCrLf(text_);
    return true;
  }
  try {
    return SearchMessage();
  } catch (const std::bad_alloc& error) {
    ReportNonCrashException("Out of memory trying to read a message of " + FileName() + " (NON CRASH)", error);
    failed_ = true;
    text_.clear();
    return false;
  }
}

// Reads lines from the position: the first is the envelope; the message
// ends before the next envelope line or at the end of the file.
bool TMBoxFile::SearchMessage() {
  constexpr std::size_t kChunk = 1 << 18;
  const std::int64_t start = GetPosition();
  // The bytes read ahead for the message before serve this one from where
  // it starts; otherwise reading starts here.
  std::string& buffer = ahead_;
  std::int64_t& bufferStart = aheadStart_;  // file position of buffer[0]
  bool& eof = aheadEof_;
  std::size_t cursor = 0;  // in buffer
  if (bufferStart >= 0 && start >= bufferStart && start <= bufferStart + static_cast<std::int64_t>(buffer.size())) {
    cursor = static_cast<std::size_t>(start - bufferStart);
  } else {
    buffer.clear();
    bufferStart = start;
    eof = false;
  }
  const auto fill = [&](std::size_t from, std::size_t want) {
    // Keeps buffer[from..] and reads until it holds `want` bytes or the file ends.
    if (from > 0) {
      buffer.erase(0, from);
      bufferStart += static_cast<std::int64_t>(from);
    }
    if (eof || buffer.size() >= want) return;
    Seek(bufferStart + static_cast<std::int64_t>(buffer.size()));
    while (!eof && buffer.size() < want) {
      const std::size_t had = buffer.size();
      buffer.resize(had + kChunk);
      const std::int64_t got = Read(buffer.data() + had, static_cast<std::int64_t>(kChunk));
      buffer.resize(had + static_cast<std::size_t>(std::max<std::int64_t>(got, 0)));
      if (got < static_cast<std::int64_t>(kChunk)) eof = true;
    }
  };
  const auto keep = [&](const char* data, std::size_t n) {
    const std::size_t room = static_cast<std::size_t>(kMaxKeptBytes) - std::min(text_.size(), static_cast<std::size_t>(kMaxKeptBytes));
    if (n > room) truncated_ = true;
    text_.append(data, std::min(n, room));
  };
  bool firstLine = true;
  std::int64_t end = -1;
  for (;;) {
    // At a line start: make sure the head of the line is in the buffer.
    if (buffer.size() - cursor < kEnvelopeScan && !eof) {
      fill(cursor, kChunk);
      cursor = 0;
    }
    if (cursor >= buffer.size()) break;
    const char* line = buffer.data() + cursor;
    const std::size_t available = buffer.size() - cursor;
    if (!firstLine) {
      const char* lf = static_cast<const char*>(std::memchr(line, '\n', std::min(available, kEnvelopeScan)));
      const std::size_t headLength = lf ? static_cast<std::size_t>(lf - line) : std::min(available, kEnvelopeScan);
      if (IsEnvelopeLine(line, headLength)) {
        end = bufferStart + static_cast<std::int64_t>(cursor);
        break;
      }
    }
    firstLine = false;
    // To the next line: keep what is passed, refill while no LF is found.
    for (;;) {
      const char* data = buffer.data() + cursor;
      const std::size_t n = buffer.size() - cursor;
      const char* lf = static_cast<const char*>(std::memchr(data, '\n', n));
      if (lf) {
        const std::size_t step = static_cast<std::size_t>(lf - data) + 1;
        keep(data, step);
        cursor += step;
        break;
      }
      keep(data, n);
      cursor = buffer.size();
      if (eof) break;
      fill(cursor, kChunk);
      cursor = 0;
    }
  }
  if (end < 0) end = bufferStart + static_cast<std::int64_t>(buffer.size());
  messageLength_ = end - start;
  Seek(end);
  if (end < stamp_.size && eof && end == bufferStart + static_cast<std::int64_t>(buffer.size())) failed_ = true;
  text_ = ToCrLf(text_);
  return true;
}

}  // namespace ondo

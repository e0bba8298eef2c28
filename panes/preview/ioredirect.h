#pragma once
// The document viewer's reading of a file: files too large are refused, small
// files are read into memory at once and closed, files stored as byte
// complements are read back, and the viewer's first read of a large file can
// be cut short (input waiting, or a second gone) so that its start shows at
// once; the owner's reopen timer then reads it whole.
//
// User-interface thread only. Results are the viewer's codes: 0 success,
// -1 not possible, -5 the file cannot be opened, -7 no such information,
// -10 not supported.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/documentviewer.h"

namespace ondo {

inline constexpr uint64_t kRedirectRefusedSize = 33554431;  // and above
inline constexpr uint64_t kRedirectPreloadSize = 1048576;   // and below
inline constexpr std::size_t kRedirectMaxSecondaryPath = 1023;

class TIORedirect : public platform::IFileRedirect {
 public:
  struct THooks {
    // Whether a key or mouse-button press waits (peeked, not taken).
    std::function<bool()> inputPending;
    // Milliseconds of a steady clock.
    std::function<int64_t()> nowMs;
    // Starts the owning viewer's reopen timer (after a cut).
    std::function<void()> startReopenTimer;
  };

  TIORedirect(bool preloadAllowed, THooks hooks);
  ~TIORedirect() override;
  TIORedirect(const TIORedirect&) = delete;
  TIORedirect& operator=(const TIORedirect&) = delete;

  // Closes any open file, then opens `fileName` for reading: 0, or -5 when it
  // cannot be opened or is kRedirectRefusedSize bytes or more. A file of at
  // most kRedirectPreloadSize bytes is read into memory (complemented back
  // when inverted) and closed at once when preloading is allowed.
  int Open(const std::string& fileName) override;
  int Close() override;
  // Reads up to `count` bytes at the position (the read-ahead cut first).
  int Read(char* buffer, uint32_t count, uint32_t* bytesRead) override;
  int Write() { return -1; }
  // Origin 0 from the start, 1 from the position, 2 from the size; a target
  // below 0 or past the size: -1.
  int Seek(int origin, int64_t offset) override;
  // The position; -1 when no file is open.
  int Tell(uint32_t* offset) const override;
  // Id 3: the name after the last "/" or "\" (-7 without one); 6: the whole
  // name; either empty when 256 characters or longer. 4: -10; others -7.
  int GetInfo(int id, std::string* text) const;
  // A redirection for a file beside the main one: its path in *spec, spec
  // type 13. -1 when one exists, the main name has no folder, or the path
  // would be longer than kRedirectMaxSecondaryPath.
  int GenSecond(const std::string& name, std::string* spec, int* specType, TIORedirect** second);

  // Input waiting, or the time limit on and more than 999 ms gone.
  bool ShouldCut() override;
  // Cut now: the size is what was read so far; the reopen timer starts.
  void MarkCut() override;

  void StartTimeLimit();
  void StopTimeLimit();

  void SetInverted(bool inverted) { inverted_ = inverted; }
  bool Inverted() const override { return inverted_; }
  bool Cut() const { return cut_; }
  bool InMemory() const { return inMemory_; }
  // The file handle is open and the file is not in memory.
  bool ReadsFromDisk() const { return fd_ >= 0 && !inMemory_; }
  uint32_t Size() const override { return size_; }
  uint32_t Position() const { return position_; }
  const std::string& FileName() const { return fileName_; }

 private:
  void CheckReadAheadCut();

  bool preloadAllowed_;
  THooks hooks_;
  std::string fileName_;
  uint32_t size_ = 0;
  uint32_t position_ = 0;
  uint32_t furthest_ = 0;
  bool cut_ = false;
  std::vector<char> buffer_;
  bool inMemory_ = false;
  int fd_ = -1;
  std::unique_ptr<TIORedirect> secondary_;
  bool timeLimitOn_ = false;
  int64_t timeLimitStart_ = 0;
  bool inverted_ = false;
};

}  // namespace ondo

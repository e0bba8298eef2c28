#pragma once
// TBufferedDataSocket: the rows of a socket-fed tab, read from a data source
// over TCP. The program connects, sends one request line
//   "2" TAB <current id> TAB <last id> TAB LF
// and reads lines "verb TAB id TAB name TAB value TAB name TAB value ... LF"
// (a CR before the LF ends the last field). Verbs, compared in lower case:
// "insert", "delete", "update" (a row by the tab's unique field), "expect"
// (the id field is the number of rows that follow) and "wait" (everything
// has been sent). Lines beginning "OK:" are acknowledgements and dropped. A
// line with any other verb keeps the verb state of the line before and its
// values are still a row; it is logged.
//
// The connection is driven by HasRow, never blocking: attempts follow the
// reconnect delays 0, 10 s, 60 s, 600 s (then every 600 s). A connection
// that fails, is closed by the source, does not take the request within
// 10 s or sends a line longer than kMaxLineLength is dropped; a drop puts
// the delays back to the start only when the connection had delivered a
// line, so a refusing source is not retried at every call. A source that
// closes after a complete "wait" leaves the state at "wait" (caught up).
//
// One thread (the scanner thread) uses an object at a time.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "store/tabs/buffereddata.h"

namespace ondo {

namespace platform {
class TSimpleSocket;
}

// Verb states.
inline constexpr int kRowInsert = 0;
inline constexpr int kRowDelete = 1;
inline constexpr int kRowUpdate = 2;
inline constexpr int kSourceConnecting = 3;
inline constexpr int kSourceWait = 4;
inline constexpr int kRowExpect = 5;

class TBufferedDataSocket : public TBufferedData {
 public:
  // Milliseconds of a clock that wraps at 2^32.
  using TickClock = std::function<uint32_t()>;
  static constexpr uint32_t kRequestWindowMs = 10000;
  static constexpr size_t kReceiveLimit = 128000;
  static constexpr size_t kReceiveChunk = 32768;
  // A line without a line feed longer than this drops the connection.
  static constexpr size_t kMaxLineLength = kReceiveLimit;

  // Where the diagnostics go (a dropped connection and why, an over-long
  // line, an unknown verb), one line each.
  using LogLine = std::function<void(const std::string& line)>;

  TBufferedDataSocket(std::string host, int port, TickClock clock);
  ~TBufferedDataSocket() override;

  // The usage log (written only while it is on) unless set.
  void SetLog(LogLine log) { log_ = std::move(log); }

  // Current id and pending id.
  void SetPosition(int64_t position) override;
  int64_t GetPosition() override { return currentId_; }
  // Whether a row is waiting; drives the connection.
  bool HasRow() override;
  // The verb state and the row text (each value followed by a tab); the
  // row is taken and the pending id becomes the current id.
  void ReadRow(int& state, std::string& text) override;
  bool AtEnd() override { return false; }

  int State() const { return state_; }
  int ReconnectCount() const { return reconnectCount_; }
  // Connection attempts made so far.
  int Attempts() const { return attempts_; }
  // The delay before the next attempt: "0 seconds", "10 seconds", "1 minute", "10 minutes".
  std::string NextAttemptText() const;
  uint32_t NextAttemptDelayMs() const;
  // The request line for the ids.
  static std::string RequestLine(int64_t currentId, int64_t lastId);

 private:
  void Log(const std::string& text) const;
  void SendRequest();
  void ReceiveMore();
  bool ParseLine();
  size_t Unparsed() const { return buffer_.size() - head_; }
  void ClearBuffer() {
    buffer_.clear();
    head_ = 0;
  }
  // Drops the connection; `failed`: one that failed (see the file comment).
  // `why` goes to the log unless the source had sent everything it had.
  void Drop(bool failed, const std::string& why);

  std::string host_;
  int port_;
  TickClock clock_;
  LogLine log_;
  std::string buffer_;
  size_t head_ = 0;  // bytes of buffer_ already parsed
  std::string rowText_;
  int64_t pendingId_ = 0;
  int state_ = kSourceConnecting;
  int64_t currentId_ = 0;
  int reconnectCount_ = 0;
  int attempts_ = 0;
  bool requestPending_ = false;
  size_t requestSent_ = 0;  // bytes of the request line already out
  bool delivered_ = false;  // the connection gave a line
  uint32_t lastConnectTime_ = 0;
  std::unique_ptr<platform::TSimpleSocket> socket_;
};

}  // namespace ondo

#include "store/tabs/buffereddatasocket.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <vector>

#include "core/logs/usagelog.h"
#include "platform/simplesocket.h"

namespace ondo {
namespace {

constexpr std::array<uint32_t, 4> kReconnectDelays{0, 10000, 60000, 600000};
constexpr std::array<const char*, 4> kReconnectTexts{"0 seconds", "10 seconds", "1 minute", "10 minutes"};

// A decimal integer; 0 when the text is not one or is negative.
int64_t IdOf(const std::string& text) {
  int64_t value = 0;
  const char* end = text.data() + text.size();
  const auto [at, error] = std::from_chars(text.data(), end, value);
  return error == std::errc() && at == end && value >= 0 ? value : 0;
}

std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c); });
  return text;
}

// The peer's text for a log line: control bytes as '?'.
std::string Printable(std::string text) {
  for (char& c : text)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
  return text;
}

std::vector<std::string> SplitAtTabs(const std::string& line) {
  std::vector<std::string> fields;
  size_t from = 0;
  for (;;) {
    const size_t tab = line.find('\t', from);
    fields.push_back(line.substr(from, tab == std::string::npos ? std::string::npos : tab - from));
    if (tab == std::string::npos) return fields;
    from = tab + 1;
  }
}

}  // namespace

TBufferedDataSocket::TBufferedDataSocket(std::string host, int port, TickClock clock)
    : host_(std::move(host)), port_(port), clock_(std::move(clock)) {}

TBufferedDataSocket::~TBufferedDataSocket() = default;

void TBufferedDataSocket::SetPosition(int64_t position) { currentId_ = pendingId_ = position; }

uint32_t TBufferedDataSocket::NextAttemptDelayMs() const {
  return kReconnectDelays[static_cast<size_t>(std::clamp(reconnectCount_, 0, 3))];
}

std::string TBufferedDataSocket::NextAttemptText() const {
  return kReconnectTexts[static_cast<size_t>(std::clamp(reconnectCount_, 0, 3))];
}

std::string TBufferedDataSocket::RequestLine(int64_t currentId, int64_t lastId) {
  const auto unsigned32 = [](int64_t id) { return std::to_string(id >= 0 ? id : 0); };
  return "2\t" + unsigned32(currentId) + "\t" + unsigned32(lastId) + "\t\n";
}

void TBufferedDataSocket::Log(const std::string& text) const {
  const std::string line = "Data source " + host_ + ":" + std::to_string(port_) + ": " + text;
  if (log_) log_(line);
  else WriteLogLine(line);
}

void TBufferedDataSocket::Drop(bool failed, const std::string& why) {
  socket_.reset();
  requestPending_ = false;
  // A source that closes after everything it had ("wait") leaves the tab caught up.
  const bool caughtUp = state_ == kSourceWait && Unparsed() == 0;
  if (failed) {
    if (delivered_) reconnectCount_ = 0;
    delivered_ = false;
    if (!caughtUp) state_ = kSourceConnecting;
  }
  if (!caughtUp) Log(why + "; connection dropped, next attempt in " + NextAttemptText());
}

bool TBufferedDataSocket::HasRow() {
  if (!rowText_.empty()) return true;
  if (socket_ && requestPending_) {
    if (clock_() - lastConnectTime_ <= kRequestWindowMs)
      SendRequest();
    else
      Drop(false, "the request was not taken within " + std::to_string(kRequestWindowMs / 1000) +
                      " seconds");  // the next attempt follows the current delay
    return false;
  }
  if (socket_ && !socket_->Failed()) {
    // Lines already received first: more is read only for an incomplete one.
    if (ParseLine()) return true;
    ReceiveMore();
    if (ParseLine()) return true;
    if (Unparsed() > kMaxLineLength && buffer_.find('\n', head_) == std::string::npos) {
      ClearBuffer();
      Drop(true, "a line longer than " + std::to_string(kMaxLineLength) + " characters");
    }
    return false;
  }
  if (socket_) {
    Drop(true, "the connection failed or was closed by the source");
    return false;
  }
  const uint32_t now = clock_();
  if (now - lastConnectTime_ >= NextAttemptDelayMs()) {
    lastConnectTime_ = now;
    socket_ = std::make_unique<platform::TSimpleSocket>();
    socket_->Connect(host_, port_);
    state_ = kSourceConnecting;
    requestPending_ = true;
    requestSent_ = 0;
    delivered_ = false;
    reconnectCount_ = std::min(reconnectCount_ + 1, 3);
    ++attempts_;
  }
  return false;
}

void TBufferedDataSocket::SendRequest() {
  if (!socket_->Failed()) {
    const std::string line = RequestLine(currentId_, LastId());
    requestSent_ += socket_->Send(line.data() + requestSent_, line.size() - requestSent_);
    if (requestSent_ >= line.size()) requestPending_ = false;
    ClearBuffer();
  }
  if (socket_->Failed()) Drop(true, "the request could not be sent");
}

void TBufferedDataSocket::ReceiveMore() {
  if (Unparsed() > kReceiveLimit) return;
  if (head_ > 0) {
    buffer_.erase(0, head_);
    head_ = 0;
  }
  char chunk[kReceiveChunk];
  const size_t got = socket_->Receive(chunk, sizeof chunk);
  buffer_.append(chunk, got);
}

bool TBufferedDataSocket::ParseLine() {
  rowText_.clear();
  for (;;) {
    const size_t end = buffer_.find('\n', head_);
    if (end == std::string::npos) return false;
    const size_t from = head_;
    head_ = end + 1;
    if (buffer_.compare(from, 3, "OK:") == 0) continue;
    std::string line = buffer_.substr(from, end - from);
    delivered_ = true;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const std::vector<std::string> fields = SplitAtTabs(line);
    const std::string verb = Lower(fields[0]);
    if (verb == "update")
      state_ = kRowUpdate;
    else if (verb == "insert")
      state_ = kRowInsert;
    else if (verb == "delete")
      state_ = kRowDelete;
    else if (verb == "wait")
      state_ = kSourceWait;
    else if (verb == "expect")
      state_ = kRowExpect;
    else
      Log("unknown verb \"" + Printable(fields[0].substr(0, 40)) + "\"; the line is taken with the state before");
    for (size_t i = 3; i < fields.size(); i += 2) rowText_ += fields[i] + '\t';
    pendingId_ = currentId_;
    const std::string second = fields.size() > 1 ? fields[1] : std::string();
    if (verb == "expect")
      rowText_ = second;
    else if (verb != "wait")
      pendingId_ = IdOf(second);
    return !rowText_.empty();
  }
}

void TBufferedDataSocket::ReadRow(int& state, std::string& text) {
  state = state_;
  text = std::move(rowText_);
  rowText_.clear();
  currentId_ = pendingId_;
}

}  // namespace ondo

/*
 * Turns the bytes of a connection into requests, and reply parts into bytes. The framer collects
 * what arrives through Add and hands out one head at a time through Next, dropping bodies by their
 * announced length, even when they arrive later. A head is then split into lines for the header
 * readers, while ParseServerRequest takes a target apart into a path and arguments that the
 * argument getters search. Dates go both ways: one function writes them for Last-Modified, another
 * reads them from If-Modified-Since. The framer alone keeps state between calls; the other
 * functions work on their arguments only.
 */
#include "search/server/serverrequest.h"

#include <QTimeZone>

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdio>

#include "core/settings/buildidentity.h"
#include "core/text/urls.h"

namespace ondo {
namespace {

// Monday comes first because QDate counts weekdays from 1 for Monday. Fixed English names keep the
// dates independent of the machine's language.
constexpr std::array<const char*, 7> kDayNames = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
constexpr std::array<const char*, 12> kMonthNames = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                     "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Folds ASCII letters only, which is enough for header and month names and does not depend on the
// locale.
bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
  }
  return true;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A cursor over a date text.
struct TDateReader {
  // A view, not a copy: the text must outlive the reader and the words taken from it.
  std::string_view text;
  std::size_t pos = 0;

  void SkipBlanks() {
    while (pos < text.size() && text[pos] == ' ') ++pos;
  }
  // Stops after four digits, so the value cannot overflow; a fifth digit stays in the text and
  // makes the caller's next step fail. The digit count lets callers tell "94" from "0094".
  bool Number(int& value, std::size_t& digits) {
    value = 0;
    digits = 0;
    while (pos < text.size() && IsDigit(text[pos]) && digits < 4) {
      value = value * 10 + (text[pos] - '0');
      ++pos;
      ++digits;
    }
    return digits > 0;
  }
  std::string_view Word() {
    const std::size_t start = pos;
    while (pos < text.size() && ((text[pos] >= 'A' && text[pos] <= 'Z') || (text[pos] >= 'a' && text[pos] <= 'z')))
      ++pos;
    return text.substr(start, pos - start);
  }
  bool Take(char c) {
    if (pos < text.size() && text[pos] == c) {
      ++pos;
      return true;
    }
    return false;
  }
};

}  // namespace

// The path is lower-cased, but argument names keep their case and are not decoded; only values
// are. Without a "?" there are no arguments.
TCommand ParseServerRequest(std::string_view text) {
  TCommand command;
  command.rawText = std::string(text);
  const std::size_t question = text.find('?');
  std::string_view path = text.substr(0, question);
  command.path.reserve(path.size());
  for (char c : path) command.path += LowerAscii(c);
  if (question == std::string_view::npos) return command;
  std::string_view query = text.substr(question + 1);
  std::size_t count = 0;
  // The number of "=" bounds the loop, including those inside values. For "a=1&b=2" it is 2 and
  // gives two arguments; for "a=b=c" it is also 2, but gives a with the value "b=c" and then one
  // empty argument.
  for (char c : query) count += c == '=' ? 1 : 0;
  std::size_t pos = 0;
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t equals = query.find('=', pos);
    if (equals == std::string_view::npos) {
      command.arguments.push_back({});
      break;
    }
    TArg arg;
    arg.name = std::string(query.substr(pos, equals - pos));
    const std::size_t amp = query.find('&', equals + 1);
    const std::string_view value =
        query.substr(equals + 1, amp == std::string_view::npos ? std::string_view::npos : amp - equals - 1);
    arg.value = UrlDecode(value, true);
    command.arguments.push_back(std::move(arg));
    if (amp == std::string_view::npos) {
      if (i + 1 < count) command.arguments.push_back({});
      break;
    }
    pos = amp + 1;
  }
  return command;
}

// The first argument of that name wins. Trusted identity arguments depend on this, since the proxy
// puts its own in front of whatever the request carries. An argument present but empty returns "",
// not the default.
std::string GetRequestArg(const TCommand& command, const std::string& name, const std::string& def) {
  for (const TArg& arg : command.arguments) {
    if (arg.name == name) return arg.value;
  }
  return def;
}

int GetRequestIntArg(const TCommand& command, const std::string& name, int def) {
  for (const TArg& arg : command.arguments) {
    if (arg.name != name) continue;
    const std::string& v = arg.value;
    int value = 0;
    const char* begin = v.data();
    // from_chars takes a minus but no plus, so the plus is stepped over here.
    if (!v.empty() && v[0] == '+') ++begin;
    const auto [end, error] = std::from_chars(begin, v.data() + v.size(), value);
    // The whole value must be a number in the range of int: "12x", an empty value and an overflow
    // all give the default. Later arguments of the same name are not tried.
    if (error != std::errc() || end != v.data() + v.size() || begin == end) return def;
    return value;
  }
  return def;
}

int CountRequestArgs(const TCommand& command, const std::string& name) {
  int count = 0;
  for (const TArg& arg : command.arguments) count += arg.name == name ? 1 : 0;
  return count;
}

// The date must be valid, as an invalid one has weekday 0 and month 0 and would index before the
// name tables. BuildReplyText checks this before it calls.
std::string HttpDateText(const QDateTime& utc) {
  const QDateTime t = utc.toUTC();
  const QDate d = t.date();
  const QTime time = t.time();
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%s, %d %s %04d %02d:%02d:%02d GMT", kDayNames[d.dayOfWeek() - 1], d.day(),
                kMonthNames[d.month() - 1], d.year(), time.hour(), time.minute(), time.second());
  return buffer;
}

// Reads "Sun, 06 Nov 1994 08:49:37 GMT" and the dashed "Sunday, 06-Nov-94 08:49:37 GMT". The
// result is set only on success. The weekday must be there but is not compared with the date, and
// whatever follows the seconds is not read: the time is taken as UTC.
bool ParseHttpDate(std::string_view text, QDateTime& utc) {
  TDateReader r{text};
  r.SkipBlanks();
  if (r.Word().empty()) return false;  // the weekday
  r.Take(',');
  r.SkipBlanks();
  int day = 0, year = 0;
  std::size_t digits = 0;
  if (!r.Number(day, digits)) return false;
  // The first separator decides the form; from here on the month must be followed by a dash too,
  // or by none.
  const bool dashed = r.Take('-');
  if (!dashed) r.SkipBlanks();
  const std::string_view monthName = r.Word();
  int month = 0;
  for (std::size_t i = 0; i < kMonthNames.size(); ++i) {
    if (EqualsIgnoringCase(monthName, kMonthNames[i])) month = static_cast<int>(i) + 1;
  }
  if (month == 0) return false;
  if (dashed ? !r.Take('-') : false) return false;
  if (!dashed) r.SkipBlanks();
  if (!r.Number(year, digits)) return false;
  // Two digits are a year only in the dashed form, where 94 becomes 1994; otherwise exactly four
  // are needed.
  if (dashed && digits == 2) {
    year += 1900;
  } else if (digits != 4) {
    return false;
  }
  r.SkipBlanks();
  int hour = 0, minute = 0, second = 0;
  if (!r.Number(hour, digits) || digits != 2 || !r.Take(':')) return false;
  if (!r.Number(minute, digits) || digits != 2 || !r.Take(':')) return false;
  if (!r.Number(second, digits) || digits != 2) return false;
  const QDate date(year, month, day);
  const QTime time(hour, minute, second);
  // QDate and QTime do the range checks, so 31 Feb or the hour 24 fails here.
  if (!date.isValid() || !time.isValid()) return false;
  utc = QDateTime(date, time, Qt::UTC);
  return true;
}

bool IfModifiedSince(const std::vector<std::string>& headerLines, QDateTime& utc) {
  static constexpr std::string_view kName = "If-Modified-Since:";
  for (const std::string& line : headerLines) {
    if (line.size() < kName.size() || !EqualsIgnoringCase(std::string_view(line).substr(0, kName.size()), kName))
      continue;
    // The first such line decides, even when its date cannot be read. Thirty characters hold a
    // blank and the 29 of "Sun, 06 Nov 1994 08:49:37 GMT"; with "Wednesday" in the dashed form
    // they reach exactly to the end of the seconds.
    return ParseHttpDate(std::string_view(line).substr(kName.size(), 30), utc);
  }
  return false;
}

// The name is given without its colon, and the first match wins. A missing header and one with an
// empty value both return "".
std::string HeaderValue(const std::vector<std::string>& headerLines, std::string_view name) {
  for (const std::string& line : headerLines) {
    // The length test comes first because it makes the read at the colon's place valid.
    if (line.size() <= name.size() || line[name.size()] != ':') continue;
    if (!EqualsIgnoringCase(std::string_view(line).substr(0, name.size()), name)) continue;
    std::size_t start = name.size() + 1;
    std::size_t end = line.size();
    while (start < end && (line[start] == ' ' || line[start] == '\t')) ++start;
    while (end > start && (line[end - 1] == ' ' || line[end - 1] == '\t')) --end;
    return line.substr(start, end - start);
  }
  return {};
}

// CR and LF each end a line, and the empty piece between them is dropped, so CRLF and bare LF give
// the same result. Leading blanks are removed and trailing ones kept. For a request head, entry 0
// is the request line.
std::vector<std::string> SplitHeaderLines(std::string_view text) {
  std::vector<std::string> lines;
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t end = text.find_first_of("\r\n", pos);
    if (end == std::string_view::npos) end = text.size();
    std::size_t start = pos;
    while (start < end && (text[start] == ' ' || text[start] == '\t')) ++start;
    if (start < end) lines.emplace_back(text.substr(start, end - start));
    pos = end + 1;
  }
  return lines;
}

std::string ServerHeaderValue() { return "Ondo/" + VersionText() + " (Linux)"; }

// The reason and content type go in as they are, so they must hold no line break. The length is
// that of the body in bytes, not characters. A reply without a valid modification date is marked
// as not to be cached.
std::string BuildReplyText(const TReplyParts& reply) {
  std::string text = "HTTP/1.1 " + std::to_string(reply.status) + " " + reply.reason + "\r\n";
  text += "X-Ondo-Protocol-Version: 1\r\n";
  if (reply.protocolError != 0) {
    text += "X-Ondo-Protocol-Error: " + std::to_string(reply.protocolError) + " " +
            (reply.protocolError == 1 ? "unsupported protocol version" : "error") + "\r\n";
  }
  if (reply.modified.isValid()) {
    text += "Last-Modified: " + HttpDateText(reply.modified) + "\r\n";
  } else {
    text += "Cache-Control: no-cache\r\n";
  }
  text += "Server: " + ServerHeaderValue() + "\r\n";
  text += "Content-Type: " + reply.contentType + "; charset=UTF-8\r\n";
  text += "Content-Length: " + std::to_string(reply.body.size()) + "\r\n\r\n";
  text += reply.body;
  return text;
}

// Looks at length and characters only. What passes can stand in a link or a quoted attribute
// without escaping.
bool IsLinkPath(std::string_view path) {
  if (path.empty() || path.size() > 200 || path[0] != '/') return false;
  for (const char c : path) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || IsDigit(c) || c == '.' || c == '_' ||
                       c == '-' || c == '/';
    if (!plain) return false;
  }
  return true;
}

namespace {

// "METHOD /target HTTP/x.y": an upper-case method, a target starting with
// "/" and a protocol of the form HTTP/<digits>.<digits>.
bool ReadRequestLine(std::string_view line, std::string& method) {
  const std::size_t a = line.find(' ');
  if (a == std::string_view::npos || a == 0) return false;
  for (std::size_t i = 0; i < a; ++i) {
    if (line[i] < 'A' || line[i] > 'Z') return false;
  }
  const std::size_t b = line.find(' ', a + 1);
  if (b == std::string_view::npos || b == a + 1 || line[a + 1] != '/') return false;
  const std::string_view protocol = line.substr(b + 1);
  // The exact length also catches a blank in the target: "GET /a b HTTP/1.1" leaves "b HTTP/1.1",
  // which is ten characters instead of eight.
  if (protocol.size() != 8 || protocol.substr(0, 5) != "HTTP/" || !IsDigit(protocol[5]) || protocol[6] != '.' ||
      !IsDigit(protocol[7]))
    return false;
  method = std::string(line.substr(0, a));
  return true;
}

// The body length a head announces; false when it cannot be framed.
bool BodyLength(const std::vector<std::string>& lines, std::size_t& length) {
  length = 0;
  bool seen = false;
  // Starts at 1 to pass over the request line, which may hold a colon itself.
  for (std::size_t i = 1; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    const std::size_t colon = line.find(':');
    if (colon == std::string::npos) continue;
    const std::string_view name = std::string_view(line).substr(0, colon);
    // Chunked bodies are not decoded, so their end would be unknown and body bytes could be read
    // as the next request.
    if (EqualsIgnoringCase(name, "Transfer-Encoding")) return false;
    if (!EqualsIgnoringCase(name, "Content-Length")) continue;
    std::string_view value = std::string_view(line).substr(colon + 1);
    while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) value.remove_prefix(1);
    while (!value.empty() && (value.back() == ' ' || value.back() == '\t')) value.remove_suffix(1);
    std::size_t number = 0;
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), number);
    // The unsigned conversion refuses signs, and overflow is an error, so "-1" and an over-long
    // number both fail.
    if (value.empty() || error != std::errc() || end != value.data() + value.size()) return false;
    // Repeated lengths are accepted only when they agree; with two different ones the end of the
    // body would be ambiguous.
    if (seen && number != length) return false;
    seen = true;
    length = number;
  }
  return length <= TRequestFramer::kMaxBodyBytes;
}

}  // namespace

// Returns false when a head passes the size limit; the buffer is then emptied. After a refused
// head everything is ignored and the answer is true.
bool TRequestFramer::Add(std::string_view bytes) {
  if (lost_) return true;
  // The rest of an earlier body comes first in the stream and must go before anything is buffered,
  // or it would be taken for a head.
  const std::size_t dropped = std::min(skip_, bytes.size());
  skip_ -= dropped;
  bytes.remove_prefix(dropped);
  pending_.append(bytes);
  // A request still open may not pass the limit; whole ones waiting behind
  // it are counted when they are taken.
  const std::size_t crlf = pending_.find("\r\n\r\n");
  const std::size_t lf = pending_.find("\n\n");
  // A missing end is npos, the largest value, so the minimum is the earlier end found, or npos
  // when there is none.
  const std::size_t end = std::min(crlf, lf);
  if (end == std::string::npos && pending_.size() > kMaxRequestBytes) {
    pending_.clear();
    return false;
  }
  if (end != std::string::npos && end > kMaxRequestBytes) {
    pending_.clear();
    return false;
  }
  return true;
}

// Call it again until it returns false, as one Add may bring several requests. True means a
// request was taken, which may still carry a refusal to be answered.
bool TRequestFramer::Next(TFramedRequest& request) {
  // With body bytes still due, the buffer is empty and the next head cannot have begun.
  if (lost_ || skip_ != 0) return false;
  std::size_t start = 0;
  while (start < pending_.size() && (pending_[start] == '\r' || pending_[start] == '\n')) ++start;
  // Line ends left over before a request would otherwise look like an empty head.
  pending_.erase(0, start);
  const std::size_t crlf = pending_.find("\r\n\r\n");
  const std::size_t lf = pending_.find("\n\n");
  std::size_t end = std::string::npos;
  std::size_t length = 0;
  if (crlf != std::string::npos && (lf == std::string::npos || crlf < lf)) {
    end = crlf;
    length = 4;
  } else if (lf != std::string::npos) {
    end = lf;
    length = 2;
  }
  if (end == std::string::npos) return false;
  request = TFramedRequest{};
  request.head = pending_.substr(0, end + length);
  pending_.erase(0, end + length);
  // Points into the request's own copy, so the erasing of the buffer above and below does not
  // touch it.
  const std::string_view head = request.head;
  const std::string_view firstLine = head.substr(0, head.find_first_of("\r\n"));
  std::size_t body = 0;
  if (!ReadRequestLine(firstLine, request.method) || !BodyLength(SplitHeaderLines(head), body)) {
    request.refusal = 400;
    // Where a bad head's body ends is unknown, so no later byte can be matched to a request; the
    // framer stays in this state.
    lost_ = true;
    pending_.clear();
    return true;
  }
  const std::size_t dropped = std::min(body, pending_.size());
  pending_.erase(0, dropped);
  // For a body of 10 bytes with 4 already here, 4 are erased and 6 remain for Add to drop.
  skip_ = body - dropped;
  // The body has been accounted for by now, so after a refused method the requests behind it can
  // still be read.
  if (request.method != "GET") request.refusal = 405;
  return true;
}

}  // namespace ondo

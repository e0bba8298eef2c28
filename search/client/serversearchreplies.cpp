/*
 * Turns the text of server replies into numbers, names and rows. The parsers cut the body into
 * lines or separated blocks and pass their numbers through ReadReplyNumber, which checks form and
 * range before a value is used. Lines and fields are views into the body, so a results reply is
 * usable only while that body lives, whereas names and search texts are copied out.
 */
#include "search/client/serversearchreplies.h"

#include <limits>

namespace ondo {
namespace {

constexpr int64_t kInt32Max = std::numeric_limits<int32_t>::max();
constexpr int64_t kUint32Max = std::numeric_limits<uint32_t>::max();

bool StartsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

// Gives at least one field, even for an empty line, and keeps empty fields: two tabs in a row
// yield an empty one between them. Callers can therefore rely on column places.
std::vector<std::string_view> SplitTabs(std::string_view line) {
  std::vector<std::string_view> fields;
  std::size_t start = 0;
  for (;;) {
    const std::size_t tab = line.find('\t', start);
    fields.push_back(line.substr(start, tab == std::string_view::npos ? std::string_view::npos : tab - start));
    if (tab == std::string_view::npos) return fields;
    start = tab + 1;
  }
}

// A number as the reply gives it, 0 when it does not read.
uint32_t NumberOrZero(std::string_view text) {
  int64_t value = 0;
  return ReadReplyNumber(text, 0, kUint32Max, value) ? static_cast<uint32_t>(value) : 0;
}

}  // namespace

bool ReadReplyNumber(std::string_view text, int64_t low, int64_t high, int64_t& value) {
  bool negative = false;
  if (!text.empty() && text.front() == '-') {
    negative = true;
    text.remove_prefix(1);
  }
  // Ten digits are enough for the largest unsigned 32-bit value, 4294967295, and cannot overflow
  // the 64-bit sum. A lone "-" is empty by now and fails here.
  if (text.empty() || text.size() > 10) return false;
  int64_t number = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    number = number * 10 + (c - '0');
  }
  if (negative) number = -number;
  if (number < low || number > high) return false;
  // Written only on success; after a false return the caller's value is unchanged.
  value = number;
  return true;
}

std::vector<std::string_view> SplitReplyLines(std::string_view body) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  while (start <= body.size()) {
    const std::size_t end = body.find_first_of("\r\n", start);
    if (end == std::string_view::npos) {
      lines.push_back(body.substr(start));
      break;
    }
    lines.push_back(body.substr(start, end - start));
    // CR LF counts as one line end, so the step is 2 there and 1 for a lone CR or LF.
    start = end + (body[end] == '\r' && end + 1 < body.size() && body[end + 1] == '\n' ? 2 : 1);
    if (start == body.size()) {
      lines.emplace_back();
      break;
    }
  }
  // Only one empty line is dropped: "1", CR LF, CR LF gives "1" and an empty line. An empty body
  // gives no lines at all.
  if (!lines.empty() && lines.back().empty()) lines.pop_back();
  return lines;
}

TResultsReply ParseResultsReply(std::string_view body) {
  TResultsReply reply;
  // The two refusals are tested first because such a body is plain text, not a table; ok stays
  // false for them.
  reply.unpublished = StartsWith(body, "Invalid search");
  reply.unauthorized = StartsWith(body, "Unauthorized search");
  if (reply.unpublished || reply.unauthorized) return reply;
  const std::vector<std::string_view> lines = SplitReplyLines(body);
  if (lines.size() < 2) return reply;
  const std::vector<std::string_view> first = SplitTabs(lines[0]);
  int64_t total = 0;
  if (first.size() != 2 || first[0] != "1" || !ReadReplyNumber(first[1], 0, kInt32Max, total)) return reply;
  const std::vector<std::string_view> header = SplitTabs(lines[1]);
  // The first two captions stand over position and item, so the remaining header lines up index by
  // index with each row's fields.
  if (header.size() > 2) reply.header.assign(header.begin() + 2, header.end());
  reply.rows.reserve(lines.size() - 2);
  for (std::size_t n = 2; n < lines.size(); ++n) {
    std::vector<std::string_view> fields = SplitTabs(lines[n]);
    int64_t position = 0;
    int64_t item = 0;
    // -1 is allowed for both numbers, matching the empty marks in TResultsRow. The row "40", "7",
    // "a.txt", split by tabs, gives position 40, item 7 and one field.
    if (fields.size() < 2 || !ReadReplyNumber(fields[0], -1, kInt32Max, position) ||
        !ReadReplyNumber(fields[1], -1, kInt32Max, item))
      return TResultsReply{};
    TResultsRow row;
    row.position = static_cast<int32_t>(position);
    row.item = static_cast<int32_t>(item);
    row.fields.assign(fields.begin() + 2, fields.end());
    reply.rows.push_back(std::move(row));
  }
  reply.total = static_cast<int32_t>(total);
  reply.ok = true;
  return reply;
}

bool ParseNamesReply(std::string_view body, bool withUids, std::vector<TPublishedName>& names) {
  names.clear();
  const std::vector<std::string_view> lines = SplitReplyLines(body);
  int64_t count = 0;
  // The count must match the lines exactly: "2" needs two more lines. Lines skipped below still
  // count here, so a true return can come with fewer names than announced.
  if (lines.empty() || !ReadReplyNumber(lines[0], 0, kInt32Max, count) ||
      static_cast<int64_t>(lines.size()) != count + 1)
    return false;
  for (std::size_t n = 1; n < lines.size(); ++n) {
    const std::string_view line = lines[n];
    TPublishedName name;
    if (!withUids) {
      if (line.empty()) continue;
      name.name = std::string(line);
    } else {
      const std::size_t comma = line.find(',');
      // The colon is sought after the comma, and the name is everything behind it, so a name may
      // hold commas and colons itself: "12,3:East: A" gives UID 12, version 3 and "East: A".
      const std::size_t colon = line.find(':', comma == std::string_view::npos ? 0 : comma);
      if (comma == std::string_view::npos || colon == std::string_view::npos) continue;
      name.uid = NumberOrZero(line.substr(0, comma));
      name.version = NumberOrZero(line.substr(comma + 1, colon - comma - 1));
      name.name = std::string(line.substr(colon + 1));
      if (name.uid == 0 || name.version == 0) continue;
    }
    names.push_back(std::move(name));
  }
  return true;
}

bool ParseSearchesReply(std::string_view body, std::vector<std::string>& texts) {
  const std::size_t end = body.find("\r\n");
  int64_t count = 0;
  if (end == std::string_view::npos || !ReadReplyNumber(body.substr(0, end), 0, kInt32Max, count)) return false;
  std::string_view rest = body.substr(end + 2);
  constexpr std::string_view kSeparator = "\r\n.\r\n";
  for (std::size_t at = rest.find(kSeparator); at != std::string_view::npos; at = rest.find(kSeparator)) {
    // The extra 2 keeps the text's own CR LF and leaves out the dot line. In "<a/>", CR LF, ".",
    // CR LF the separator is found at 4, the text takes 6 characters and 9 are removed. Anything
    // after the last separator is not taken.
    texts.emplace_back(rest.substr(0, at + 2));
    rest.remove_prefix(at + kSeparator.size());
  }
  return true;
}

bool ParseRemoveReply(std::string_view body, int32_t& result, uint32_t& errorCode) {
  const std::vector<std::string_view> lines = SplitReplyLines(body);
  int64_t first = 0;
  int64_t second = 0;
  if (lines.size() < 2 || !ReadReplyNumber(lines[0], 0, kInt32Max, first) ||
      !ReadReplyNumber(lines[1], 0, kUint32Max, second))
    return false;
  // Both numbers are read into locals first, so a failed reply leaves the caller's results
  // untouched.
  result = static_cast<int32_t>(first);
  errorCode = static_cast<uint32_t>(second);
  return true;
}

}  // namespace ondo

#pragma once
// The replies of another search server to the server-search client, read
// without touching anything else: a page of results, the published names,
// the published searches and the answer to removing an item. A reply is
// text from another machine: every number is checked, nothing in it is used
// as a path, a command or a query, and a reply that does not read is a
// failure with nothing taken from it. Pure functions, any thread.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ondo {

// The body split at CR, LF or CR LF; one empty line at the end (the last
// line's own line end) is dropped.
std::vector<std::string_view> SplitReplyLines(std::string_view body);

struct TResultsRow {
  int32_t position = -1;
  int32_t item = -1;
  std::vector<std::string_view> fields;  // the row's fields after the item
};

struct TResultsReply {
  bool ok = false;
  bool unpublished = false;   // the body begins with "Invalid search"
  bool unauthorized = false;  // the body begins with "Unauthorized search"
  int32_t total = 0;
  std::vector<std::string_view> header;  // the column captions (header fields after the first two)
  std::vector<TResultsRow> rows;
};
// "1" TAB total, a header line, then one line per row: position TAB item
// TAB the column texts. Views point into `body`.
TResultsReply ParseResultsReply(std::string_view body);

struct TPublishedName {
  std::string name;
  uint32_t uid = 0;
  uint32_t version = 0;
};
// The count n, then exactly n lines: names, or with UIDs "uid,version:name"
// (a line whose UID or version is 0 is dropped). False (and no names) when
// the reply does not read.
bool ParseNamesReply(std::string_view body, bool withUids, std::vector<TPublishedName>& names);

// The count (CR LF), then each search's XML text followed by CR LF "." CR
// LF. False (and nothing appended) when the count does not read.
bool ParseSearchesReply(std::string_view body, std::vector<std::string>& texts);

// The result (0 or more) and the error code (unsigned), one per line.
bool ParseRemoveReply(std::string_view body, int32_t& result, uint32_t& errorCode);

// Decimal digits only, within the range; false otherwise.
bool ReadReplyNumber(std::string_view text, int64_t low, int64_t high, int64_t& value);

}  // namespace ondo

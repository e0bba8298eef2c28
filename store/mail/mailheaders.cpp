#include "store/mail/mailheaders.h"

#include <map>

#include "store/mail/mimecodecs.h"

namespace ondo {

namespace {

char AsciiUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; }
char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }

bool EqualNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
  }
  return true;
}

// The position of the first `c` outside double quotes at or after `from`;
// npos when there is none.
std::size_t FindOutsideQuotes(std::string_view text, char c, std::size_t from) {
  bool quoted = false;
  for (std::size_t i = from; i < text.size(); ++i) {
    if (text[i] == '"') quoted = !quoted;
    else if (text[i] == c && !quoted) return i;
  }
  return std::string_view::npos;
}

// The position after the line's first ':' outside quotes; the line's size
// when it has none (an empty value).
std::size_t ValueStart(std::string_view line) {
  const std::size_t colon = FindOutsideQuotes(line, ':', 0);
  return colon == std::string_view::npos ? line.size() : colon + 1;
}

// The next ';'-separated item of the value from `pos` (which moves past its
// ';'); false when the value is used up.
bool NextItem(std::string_view line, std::size_t& pos, std::string_view& item) {
  if (pos > line.size()) return false;
  std::size_t end = FindOutsideQuotes(line, ';', pos);
  if (end == std::string_view::npos) end = line.size();
  item = line.substr(pos, end - pos);
  pos = end + 1;
  return true;
}

bool IsQuoteMark(char c) { return c == '"' || c == '\''; }

std::string Unquote(std::string_view value) {
  value = TrimBlanks(value);
  if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
  if (value.size() > 2 && IsQuoteMark(value.front()) && IsQuoteMark(value.back())) {
    value = value.substr(1, value.size() - 2);
  }
  return std::string(value);
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  c = AsciiLower(c);
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

void AppendPercentDecoded(std::string_view text, std::string& out) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size()) {
      const int high = HexValue(text[i + 1]), low = HexValue(text[i + 2]);
      if (high >= 0 && low >= 0) {
        out += static_cast<char>(high * 16 + low);
        i += 2;
        continue;
      }
    }
    out += text[i];
  }
}

// An extended value "charset'language'text": the charset goes to *charset
// and the rest is returned; a value without the two apostrophes is all text.
std::string_view SplitExtendedValue(std::string_view value, std::string* charset) {
  const std::size_t first = value.find('\'');
  const std::size_t second = first == std::string_view::npos ? first : value.find('\'', first + 1);
  if (second == std::string_view::npos) return value;
  if (charset) *charset = std::string(value.substr(0, first));
  return value.substr(second + 1);
}

// The RFC 2231 forms of a parameter (see HeaderParamValue).
std::string ExtendedParamValue(std::string_view line, std::string_view param, std::string* charset) {
  constexpr int kMaxPieces = 1000;
  std::map<int, std::pair<std::string_view, bool>> pieces;  // number → (value, percent-encoded)
  std::size_t pos = ValueStart(line);
  std::string_view item;
  NextItem(line, pos, item);  // the main value
  while (NextItem(line, pos, item)) {
    const std::size_t eq = item.find('=');
    if (eq == std::string_view::npos) continue;
    std::string_view name = TrimBlanks(item.substr(0, eq));
    if (name.size() <= param.size() || !EqualNoCase(name.substr(0, param.size()), param) || name[param.size()] != '*') {
      continue;
    }
    name.remove_prefix(param.size() + 1);
    const std::string_view value = item.substr(eq + 1);
    if (name.empty()) {
      pieces.try_emplace(-1, value, true);
      continue;
    }
    const bool encoded = name.back() == '*';
    if (encoded) name.remove_suffix(1);
    int number = 0;
    bool digits = !name.empty() && name.size() <= 4;
    for (const char c : name) {
      digits = digits && c >= '0' && c <= '9';
      if (digits) number = number * 10 + (c - '0');
    }
    if (digits && number < kMaxPieces) pieces.try_emplace(number, value, encoded);
  }
  std::string out;
  if (charset) charset->clear();
  if (const auto single = pieces.find(-1); single != pieces.end()) {
    const std::string unquoted = Unquote(single->second.first);
    AppendPercentDecoded(SplitExtendedValue(unquoted, charset), out);
    return out;
  }
  for (int n = 0; pieces.count(n) != 0; ++n) {
    const auto& [value, encoded] = pieces[n];
    const std::string unquoted = Unquote(value);
    if (!encoded) {
      out += unquoted;
      continue;
    }
    std::string_view text = unquoted;
    if (n == 0) text = SplitExtendedValue(text, charset);
    AppendPercentDecoded(text, out);
  }
  return out;
}

}  // namespace

std::string NormaliseHeaderLine(std::string_view line) {
  std::string out;
  out.reserve(line.size());
  std::size_t i = 0;
  bool capital = true;
  for (; i < line.size(); ++i) {
    char c = line[i];
    if (c == ':') {
      out += c;
      ++i;
      break;
    }
    if (capital) {
      c = AsciiUpper(c);
    } else if ((c == 'd' || c == 'D') && out.size() >= 2 && out.ends_with("-I") && i + 1 < line.size() &&
               line[i + 1] == ':') {
      c = 'D';
    } else {
      c = AsciiLower(c);
    }
    capital = c == '-';
    out += c;
  }
  bool quoted = false;
  for (; i < line.size(); ++i) {
    const char c = line[i];
    if (c == '"') quoted = !quoted;
    if (!quoted && c == ' ' && !out.empty() && out.back() == ' ') continue;
    out += c;
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

bool HeaderLineHasName(std::string_view line, std::string_view name) {
  return line.size() > name.size() && line[name.size()] == ':' && EqualNoCase(line.substr(0, name.size()), name);
}

std::string HeaderMainValue(std::string_view line) {
  std::size_t pos = ValueStart(line);
  std::string_view item;
  NextItem(line, pos, item);
  return Unquote(item);
}

std::string HeaderWholeValue(std::string_view line) { return Unquote(line.substr(ValueStart(line))); }

std::string HeaderParamValue(std::string_view line, std::string_view param, std::string* charset) {
  if (charset) charset->clear();
  std::size_t pos = ValueStart(line);
  std::string_view item;
  NextItem(line, pos, item);  // the main value
  while (NextItem(line, pos, item)) {
    const std::size_t eq = item.find('=');
    if (eq != std::string_view::npos && EqualNoCase(TrimBlanks(item.substr(0, eq)), param)) {
      return Unquote(item.substr(eq + 1));
    }
  }
  return ExtendedParamValue(line, param, charset);
}

std::string WithHeaderMainValue(std::string_view line, std::string_view value) {
  const std::size_t start = ValueStart(line);
  std::string out(line.substr(0, start));
  if (start == line.size() && (line.empty() || line.back() != ':')) out += ':';
  std::size_t end = FindOutsideQuotes(line, ';', start);
  if (end == std::string_view::npos) end = line.size();
  out += ' ';
  out += TrimBlanks(value);
  out += line.substr(end);
  return out;
}

std::string WithHeaderParam(std::string_view line, std::string_view param, std::string_view value) {
  std::size_t pos = ValueStart(line);
  std::string_view item;
  NextItem(line, pos, item);  // the main value
  while (NextItem(line, pos, item)) {
    const std::size_t eq = item.find('=');
    if (eq == std::string_view::npos || !EqualNoCase(TrimBlanks(item.substr(0, eq)), param)) continue;
    const std::size_t valueStart = static_cast<std::size_t>(item.data() - line.data()) + eq + 1;
    const std::size_t valueEnd = static_cast<std::size_t>(item.data() - line.data()) + item.size();
    std::string out(line.substr(0, valueStart));
    out += value;
    out += line.substr(valueEnd);
    return out;
  }
  std::string_view base = line;
  while (!base.empty() && static_cast<unsigned char>(base.back()) <= ' ') base.remove_suffix(1);
  if (!base.empty() && base.back() == ';') base.remove_suffix(1);
  std::string out(base);
  out += "; ";
  out += param;
  out += '=';
  out += value;
  return out;
}

}  // namespace ondo

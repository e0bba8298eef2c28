#include "core/text/strings.h"

#include <execinfo.h>

#include <cstdio>
#include <cstring>

#include "core/text/chartables.h"
#include "core/text/folding.h"
#include "core/text/htmlscanner.h"
#include "core/text/utf8.h"

namespace ondo {

namespace {

// Replaces each occurrence of `from` by `to`, left to right.
std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t pos = 0;;) {
    const std::size_t at = text.find(from, pos);
    if (at == std::string_view::npos) {
      out.append(text, pos);
      return out;
    }
    out.append(text, pos, at - pos);
    out += to;
    pos = at + from.size();
  }
}

// The length of the entity at `amp` up to (not including) its ";", or 0 when
// none starts there: "&" then letters, or a digit or "#" then digits (a "#"
// needs at least one digit), then ";".
std::size_t EntityLength(std::string_view html, std::size_t amp) {
  if (html.size() - amp < 3) return 0;
  std::size_t end = amp + 1;
  if (IsAsciiLetter(html[end])) {
    while (end < html.size() && IsAsciiLetter(html[end])) ++end;
  } else if (IsAsciiDigit(html[end]) || html[end] == '#') {
    const bool hash = html[end] == '#';
    ++end;
    const std::size_t digits = end;
    while (end < html.size() && IsAsciiDigit(html[end])) ++end;
    if (hash && end == digits) return 0;
  } else {
    return 0;
  }
  return end < html.size() && html[end] == ';' ? end - amp : 0;
}

void AppendEntity(std::string& out, std::string_view name) {
  if (name.front() == '#' || IsAsciiDigit(name.front())) {
    char32_t cp = ' ';
    if (!DecimalCodePoint(name.front() == '#' ? name.substr(1) : name, cp)) cp = ' ';
    AppendUtf8(out, cp);
  } else if (name.size() > 4) {
    out += ' ';
  } else if (EqualFoldedText(name, "amp")) {
    out += '&';
  } else if (EqualFoldedText(name, "lt")) {
    out += '<';
  } else if (EqualFoldedText(name, "gt")) {
    out += '>';
  } else {
    out += ' ';
  }
}

}  // namespace

std::string HtmlToPlainText(std::string_view html) {
  std::string out;
  out.reserve(html.size());
  bool inHead = false;
  std::string tag;
  for (std::size_t i = 0; i < html.size();) {
    const char c = html[i];
    if (c == '<') {
      const std::size_t close = html.find('>', i + 1);
      if (close == std::string_view::npos) break;  // an unterminated tag ends the text
      // The tag's name, without slashes, up to its attributes: a HEAD start
      // tag enters the head and its end tag leaves it.
      tag.clear();
      for (std::size_t j = i + 1; j < close && !IsSpaceChar(html[j]); ++j) {
        if (html[j] != '/') tag += html[j];
      }
      if (EqualFoldedText(tag, "head")) inHead = html[i + 1] != '/';
      out += ' ';
      i = close + 1;
      continue;
    }
    if (c == '&') {
      if (const std::size_t length = EntityLength(html, i)) {
        if (!inHead) AppendEntity(out, html.substr(i + 1, length - 1));
        i += length + 1;
        continue;
      }
    }
    if (!inHead) out += c;
    ++i;
  }
  return out;
}

std::string LineBreaksToSpaces(std::string_view text) {
  return ReplaceAll(ReplaceAll(ReplaceAll(text, "\r\n", " "), "\r", " "), "\t", " ");
}

std::string LineBreaksToBr(std::string_view text) {
  return ReplaceAll(ReplaceAll(ReplaceAll(text, "\r\n", "<br>"), "\r", "<br>"), "\n", "<br>");
}

std::string EscapeForScriptString(std::string_view text) {
  std::string out;
  out.reserve(text.size() + text.size() / 8);
  for (std::size_t i = 0; i < text.size(); ++i) {
    switch (const char c = text[i]) {
      case '\\': out += "\\\\"; break;
      case '"': out += "\\\""; break;
      case '\'': out += "\\'"; break;
      case '\r': out += "\\r"; break;
      case '\n': out += "\\n"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      default:
        // U+2028 and U+2029 end a line inside a script too.
        if (c == '\xE2' && text.substr(i + 1, 2) == "\x80\xA8") {
          out += "\\u2028";
          i += 2;
        } else if (c == '\xE2' && text.substr(i + 1, 2) == "\x80\xA9") {
          out += "\\u2029";
          i += 2;
        } else {
          out += c;
        }
    }
  }
  return out;
}

std::string EscapeHtml(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
      default: out += c;
    }
  }
  return out;
}

std::string UnderscoreInvalidFileChars(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (std::strchr(":*\\\"?<>|", c) && c != '\0') c = '_';
  }
  return out;
}

std::string NameBeforeFirstDot(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  return std::string(name.substr(0, name.find('.')));
}

void ReplaceOrRemoveChar(std::string& text, char from, char to) {
  if (from == to) {
    std::erase(text, from);
  } else {
    for (char& c : text) {
      if (c == from) c = to;
    }
  }
}

void CopyNulsAsSpaces(char* dest, const char* source, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) dest[i] = source[i] == '\0' ? ' ' : source[i];
}

void CopyTextBounded(char* dest, std::size_t size, std::string_view text) {
  if (size == 0) return;
  const std::size_t n = Utf8CutLength(text, size - 1);
  std::memcpy(dest, text.data(), n);
  dest[n] = '\0';
}

bool IsLetterKey(int keyCode) { return keyCode >= 65 && keyCode <= 90; }

std::size_t FindWholeWord(std::string_view word, std::string_view text) {
  if (word.empty()) return 0;
  for (std::size_t from = 0;;) {
    const std::size_t at = text.find(word, from);
    if (at == std::string_view::npos) return 0;
    const std::size_t after = at + word.size();
    const bool alone = (at == 0 || !IsAsciiLetterOrDigit(text[at - 1])) &&
                       (after >= text.size() || !IsAsciiLetterOrDigit(text[after]));
    if (alone) return at + 1;
    from = at + 1;
  }
}

std::vector<std::string> SplitFields(std::string_view line, char separator) {
  line = line.substr(0, line.find_first_of("\r\n"));
  std::vector<std::string> fields;
  for (std::size_t pos = 0;;) {
    const std::size_t at = line.find(separator, pos);
    if (at == std::string_view::npos) {
      fields.emplace_back(line.substr(pos));
      return fields;
    }
    fields.emplace_back(line.substr(pos, at - pos));
    pos = at + 1;
  }
}

std::string NextPiece(std::string_view text, std::size_t& pos, char separator) {
  if (pos >= text.size()) {
    pos = text.size();
    return {};
  }
  const std::size_t at = text.find(separator, pos);
  const std::size_t end = at == std::string_view::npos ? text.size() : at;
  std::string piece(text.substr(pos, end - pos));
  pos = at == std::string_view::npos ? text.size() : at + 1;
  return piece;
}

std::vector<std::string> SplitOnChar(std::string_view text, char separator) {
  std::vector<std::string> pieces;
  for (std::size_t pos = 0; pos < text.size();) pieces.push_back(NextPiece(text, pos, separator));
  return pieces;
}

std::size_t PackStrings(char* buffer, std::size_t size, const std::vector<std::string>& strings) {
  if (size > 0) std::memset(buffer, 0, size);
  std::size_t used = 0, packed = 0;
  for (const std::string& s : strings) {
    if (s.size() + 1 > size - used) break;
    std::memcpy(buffer + used, s.data(), s.size());
    used += s.size() + 1;
    ++packed;
  }
  return packed;
}

__attribute__((noinline)) std::string StackTraceText(int depth) {
  void* frames[64];
  const int count = backtrace(frames, 64);
  std::string out;
  // Frame 0 is this function; depth 0 starts at its caller.
  for (int i = 1 + (depth > 0 ? depth : 0); i < count; ++i) {
    char hex[24];
    std::snprintf(hex, sizeof hex, " %08llX",
                  static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(frames[i])));
    out += hex;
  }
  return out;
}

}  // namespace ondo

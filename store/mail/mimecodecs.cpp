#include "store/mail/mimecodecs.h"

#include <array>
#include <cstdio>
#include <random>

#include "core/text/utf8.h"

namespace ondo {

namespace {

constexpr std::string_view kHexDigits = "0123456789ABCDEF";

// The value of an upper-case hexadecimal digit, -1 for any other byte.
int UpperHexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The byte of "=XX" at text[i] ("=" at i), -1 when the two digits are not there.
int EscapedByte(std::string_view text, std::size_t i) {
  if (i + 2 >= text.size()) return -1;
  const int high = UpperHexValue(text[i + 1]);
  const int low = UpperHexValue(text[i + 2]);
  if (high < 0 || low < 0) return -1;
  return high * 16 + low;
}

bool IsLineBreak(char c) { return c == '\r' || c == '\n'; }

// Q-decoding of an encoded word's text ("_" already turned into spaces by the
// caller's loop): "=XX" becomes the byte; "=" before CR or LF is dropped with
// every CR and LF after it; any other "=" is copied.
void AppendQDecoded(std::string_view text, std::string& out) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '_') {
      out += ' ';
    } else if (c != '=') {
      out += c;
    } else if (const int byte = EscapedByte(text, i); byte >= 0) {
      out += static_cast<char>(byte);
      i += 2;
    } else if (i + 1 < text.size() && IsLineBreak(text[i + 1])) {
      while (i + 1 < text.size() && IsLineBreak(text[i + 1])) ++i;
    } else {
      out += c;
    }
  }
}

constexpr signed char kBase64Skip = -1;
constexpr signed char kBase64Pad = -2;

constexpr std::array<signed char, 256> MakeBase64Table() {
  std::array<signed char, 256> table{};
  for (auto& v : table) v = kBase64Skip;
  constexpr std::string_view alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  for (std::size_t i = 0; i < alphabet.size(); ++i) table[static_cast<unsigned char>(alphabet[i])] = static_cast<signed char>(i);
  table['='] = kBase64Pad;
  return table;
}
constexpr std::array<signed char, 256> kBase64Table = MakeBase64Table();
constexpr std::string_view kBase64Alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// The 6-bit value of a uuencoded character: "`" is 0, "!" to "_" are 1 to
// 63, every other character (the space included) counts as 0.
unsigned UuValue(char c) {
  const auto u = static_cast<unsigned char>(c);
  return u >= 33 && u <= 95 ? u - 32u : 0u;
}

}  // namespace

std::string_view TrimBlanks(std::string_view text) {
  std::size_t b = 0, e = text.size();
  while (b < e && static_cast<unsigned char>(text[b]) <= ' ') ++b;
  while (e > b && static_cast<unsigned char>(text[e - 1]) <= ' ') --e;
  return text.substr(b, e - b);
}

bool FindEncodedWord(std::string_view text, std::size_t from, TEncodedWord& word) {
  const std::size_t start = text.find("=?", from);
  if (start == std::string_view::npos) return false;
  const std::size_t charsetEnd = text.find('?', start + 2);
  if (charsetEnd == std::string_view::npos) return false;
  std::size_t end = text.find("?=", charsetEnd + 1);
  if (end == std::string_view::npos) return false;
  // An encoded text that begins with "=" puts a "?=" right after the
  // encoding letter's "?": a later "?=" then closes the word.
  const std::size_t later = text.find('?', end + 2);
  if (later != std::string_view::npos && later + 1 < text.size() && text[later + 1] == '=') end = later;

  const std::string_view middle = text.substr(charsetEnd + 1, end - charsetEnd - 1);
  char encoding = 'Q';
  if (middle.size() >= 2 && middle[1] == '?') {
    const char c = static_cast<char>(middle[0] >= 'a' && middle[0] <= 'z' ? middle[0] - 32 : middle[0]);
    if (c == 'B' || c == 'Q' || c == 'U') encoding = c;
  }
  const std::string_view encoded = middle.size() > 2 ? middle.substr(2) : std::string_view{};
  word.start = start;
  word.end = end + 2;
  word.charset = text.substr(start + 2, charsetEnd - start - 2);
  word.bytes.clear();
  if (encoding == 'B') AppendBase64(encoded, word.bytes);
  else if (encoding == 'U') AppendUudecodedLine(encoded, word.bytes);
  else AppendQDecoded(encoded, word.bytes);
  return true;
}

std::string DecodeEncodedWords(std::string_view text) {
  text = TrimBlanks(text);
  std::string out;
  out.reserve(text.size());
  std::size_t pos = 0;
  TEncodedWord word;
  while (FindEncodedWord(text, pos, word)) {
    out.append(text.substr(pos, word.start - pos));
    out += word.bytes;
    pos = word.end;
  }
  out.append(text.substr(pos));
  return out;
}

void AppendQuotedPrintableLine(std::string_view line, std::string& out) {
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (c != '=') {
      out += c;
    } else if (const int byte = EscapedByte(line, i); byte >= 0) {
      out += static_cast<char>(byte);
      i += 2;
    } else {
      while (i + 1 < line.size() && IsLineBreak(line[i + 1])) ++i;
    }
  }
}

std::string DecodeQuotedPrintableLine(std::string_view line) {
  std::string out;
  out.reserve(line.size());
  AppendQuotedPrintableLine(line, out);
  return out;
}

std::string EncodeQuotedPrintable(std::string_view text) {
  std::string out;
  out.reserve(text.size() + text.size() / 8);
  int column = 0;
  for (const char c : text) {
    const auto u = static_cast<unsigned char>(c);
    if (u >= 128 || c == '=') {
      out += '=';
      out += kHexDigits[u >> 4];
      out += kHexDigits[u & 15];
      column += 3;
    } else {
      out += c;
      column = c == '\r' ? 0 : column + 1;
    }
    if (column > 71) {
      out += "=\r\n";
      column = 0;
    }
  }
  return out;
}

void AppendBase64(std::string_view text, std::string& out) {
  signed char group[4];
  int n = 0;
  for (const char c : text) {
    const signed char v = kBase64Table[static_cast<unsigned char>(c)];
    if (v == kBase64Skip) continue;
    group[n++] = v;
    if (n < 4) continue;
    n = 0;
    if (group[0] == kBase64Pad || group[1] == kBase64Pad) continue;
    out += static_cast<char>((group[0] << 2) | (group[1] >> 4));
    if (group[2] == kBase64Pad) continue;
    out += static_cast<char>(((group[1] & 15) << 4) | (group[2] >> 2));
    if (group[3] == kBase64Pad) continue;
    out += static_cast<char>(((group[2] & 3) << 6) | group[3]);
  }
}

std::string DecodeBase64(std::string_view text) {
  std::string out;
  out.reserve(text.size() / 4 * 3);
  AppendBase64(text, out);
  return out;
}

std::size_t EncodeBase64Stream(std::string_view source, std::string& dest) {
  dest.clear();
  dest.reserve((source.size() + 56) / 57 * 78);
  auto sextet = [](unsigned v) { return kBase64Alphabet[v & 63]; };
  for (std::size_t line = 0; line < source.size(); line += 57) {
    const std::size_t lineEnd = std::min(source.size(), line + 57);
    for (std::size_t i = line; i < lineEnd; i += 3) {
      const std::size_t left = lineEnd - i;
      const unsigned b0 = static_cast<unsigned char>(source[i]);
      const unsigned b1 = left > 1 ? static_cast<unsigned char>(source[i + 1]) : 0u;
      const unsigned b2 = left > 2 ? static_cast<unsigned char>(source[i + 2]) : 0u;
      const unsigned bits = (b0 << 16) | (b1 << 8) | b2;
      dest += sextet(bits >> 18);
      dest += sextet(bits >> 12);
      dest += left > 1 ? sextet(bits >> 6) : '=';
      dest += left > 2 ? sextet(bits) : '=';
    }
    dest += "\r\n";
  }
  return dest.size();
}

void AppendUudecodedLine(std::string_view line, std::string& out) {
  if (line.empty()) return;
  const std::size_t count = std::min<std::size_t>(UuValue(line[0]), 45);
  if (count == 0) return;
  // The data characters: all that follow, at most 60 (a full line of 45).
  const std::string_view data = line.substr(1, 60);
  unsigned bits = 0;
  int bitCount = 0;
  std::size_t written = 0;
  for (const char c : data) {
    bits = (bits << 6) | UuValue(c);
    bitCount += 6;
    if (bitCount >= 8) {
      bitCount -= 8;
      out += static_cast<char>((bits >> bitCount) & 0xFF);
      if (++written == count) return;
    }
  }
}

std::string UudecodeLine(std::string_view line) {
  std::string out;
  AppendUudecodedLine(line, out);
  return out;
}

void UudecodeText(std::string_view text, std::string& dest) {
  dest.clear();
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t end = text.find("\r\n", pos);
    if (end == std::string_view::npos) end = text.size();
    AppendUudecodedLine(text.substr(pos, end - pos), dest);
    pos = end + 2;
  }
}

std::string MakeBoundary(std::uint32_t number) {
  if (number == 0) {
    std::random_device random;
    number = static_cast<std::uint32_t>(random());
  }
  char digits[9];
  std::snprintf(digits, sizeof digits, "%08X", static_cast<unsigned>(number));
  return std::string("boundary") + digits;
}

std::string SafeMailFileName(std::string_view name) {
  name = TrimBlanks(name);
  std::string out(name.substr(0, Utf8CutLength(name, 254)));
  constexpr std::string_view kNotAllowed = ":\\/*?\"<>|'";
  bool onlyDots = !out.empty();
  for (char& c : out) {
    if (static_cast<unsigned char>(c) < 32 || kNotAllowed.find(c) != std::string_view::npos) c = '_';
    onlyDots = onlyDots && c == '.';
  }
  if (onlyDots) out.assign(out.size(), '_');
  return out;
}

}  // namespace ondo

#include "core/text/folding.h"

#include <QChar>
#include <QList>
#include <QString>

#include <array>
#include <cstdint>
#include <memory>

namespace ondo {

namespace {

constexpr char32_t kMaxCodePoint = 0x10FFFF;
// Comparison key of a malformed byte: above every code point, in byte order.
constexpr char32_t kBadByteKey = kMaxCodePoint + 1;

constexpr char32_t AsciiLower(char32_t c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; }

// The characters of the Western European 8-bit set at 0x80..0x9F; 0 where
// that set has none.
constexpr std::array<char32_t, 32> kHighControls = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// The plain character each code of that set stands for; codes not listed
// stand for themselves.
struct FoldRange {
  unsigned char first, last;
  char to;
};
constexpr FoldRange kFoldRanges[] = {
    {128, 128, '$'}, {130, 130, '\''}, {131, 131, 'f'}, {132, 132, '"'}, {133, 133, '.'},
    {134, 135, '!'}, {137, 137, '/'},  {138, 138, 'S'}, {139, 139, '\''}, {140, 140, 'O'},
    {142, 142, 'Z'}, {145, 146, '\''}, {147, 148, '"'}, {149, 151, '-'}, {154, 154, 's'},
    {155, 155, '\''}, {156, 156, 'o'}, {158, 158, 'z'}, {159, 159, 'Y'}, {160, 160, ' '},
    {161, 161, '!'}, {162, 165, '$'},  {166, 166, '|'}, {170, 170, 'a'}, {171, 171, '"'},
    {173, 173, '-'}, {176, 176, '^'},  {177, 177, '+'}, {178, 178, '2'}, {179, 179, '3'},
    {181, 181, 'u'}, {183, 183, '.'},  {185, 185, '1'}, {187, 187, '"'}, {188, 190, '/'},
    {191, 191, '?'}, {192, 198, 'A'},  {199, 199, 'C'}, {200, 203, 'E'}, {204, 207, 'I'},
    {208, 208, 'T'}, {209, 209, 'N'},  {210, 214, 'O'}, {215, 215, 'x'}, {216, 216, 'O'},
    {217, 220, 'U'}, {221, 221, 'Y'},  {222, 222, 'T'}, {223, 223, 's'}, {224, 230, 'a'},
    {231, 231, 'c'}, {232, 235, 'e'},  {236, 239, 'i'}, {240, 240, 't'}, {241, 241, 'n'},
    {242, 246, 'o'}, {247, 247, '/'},  {248, 248, 'o'}, {249, 252, 'u'}, {253, 253, 'y'},
    {254, 254, 't'}, {255, 255, 'y'},
};

// The code of `cp` in the 8-bit set (128..255), or 0 when it has none.
unsigned WesternCode(char32_t cp) {
  if (cp >= 0xA0 && cp <= 0xFF) return static_cast<unsigned>(cp);
  if (cp < 0x100) return 0;
  for (unsigned i = 0; i < kHighControls.size(); ++i) {
    if (kHighControls[i] == cp) return 0x80 + i;
  }
  return 0;
}

// The fold of a character of the 8-bit set; 0 when `cp` is not one.
char32_t WesternFold(char32_t cp) {
  const unsigned code = WesternCode(cp);
  if (code == 0) return 0;
  for (const FoldRange& r : kFoldRanges) {
    if (code >= r.first && code <= r.last) return AsciiLower(static_cast<unsigned char>(r.to));
  }
  return cp;
}

// `cp` without the accents of its canonical decomposition; `cp` itself when
// it has none or when the decomposition is more than base + accents.
char32_t WithoutAccents(char32_t cp) {
  if (QChar::decompositionTag(cp) != QChar::Canonical) return cp;
  const QList<uint> parts = QChar::decomposition(cp).toUcs4();
  if (parts.isEmpty()) return cp;
  for (qsizetype i = 1; i < parts.size(); ++i) {
    if (!IsCombiningAccent(parts[i])) return cp;
  }
  return parts[0];
}

char32_t FoldThroughUnicode(char32_t cp) {
  // Each round lowers and strips once; real data settles within three.
  for (int round = 0; round < 8; ++round) {
    if (cp < 0x80) return AsciiLower(cp);
    if (char32_t western = WesternFold(cp)) return western;
    const char32_t next = WithoutAccents(QChar::toLower(cp));
    if (next == cp) return cp;
    cp = next;
  }
  return cp;
}

// The fold of every code point below U+10000, computed once. Folds of the
// basic plane stay in it (Unicode case mappings and decompositions never
// leave their plane); one that did would be kept unfolded.
const uint16_t* BasicPlaneFolds() {
  static const std::unique_ptr<uint16_t[]> table = [] {
    auto t = std::make_unique<uint16_t[]>(0x10000);
    for (char32_t cp = 0; cp < 0x10000; ++cp) {
      const char32_t folded = (cp >= 0xD800 && cp <= 0xDFFF) ? cp : FoldThroughUnicode(cp);
      t[cp] = static_cast<uint16_t>(folded < 0x10000 ? folded : cp);
    }
    return t;
  }();
  return table.get();
}

// Reads the next character of `text` from `pos` for comparing: its fold, or
// the key of a malformed byte; combining accents are skipped. False at the end.
bool NextFoldKey(std::string_view text, std::size_t& pos, char32_t& key) {
  while (pos < text.size()) {
    const auto byte = static_cast<unsigned char>(text[pos]);
    if (byte < 0x80) {
      key = AsciiLower(byte);
      ++pos;
      return true;
    }
    const Utf8Char c = DecodeUtf8At(text, pos);
    pos += c.length;
    if (c.length == 1) {
      key = kBadByteKey + byte;
      return true;
    }
    if (IsCombiningAccent(c.codePoint)) continue;
    key = FoldCodePoint(c.codePoint);
    return true;
  }
  return false;
}

}  // namespace

bool IsCombiningAccent(char32_t cp) {
  return (cp >= 0x0300 && cp <= 0x036F) || (cp >= 0x1AB0 && cp <= 0x1AFF) || (cp >= 0x1DC0 && cp <= 0x1DFF) ||
         (cp >= 0x20D0 && cp <= 0x20FF) || (cp >= 0xFE20 && cp <= 0xFE2F);
}

char32_t FoldCodePoint(char32_t cp) {
  if (cp < 0x80) return AsciiLower(cp);
  if (cp < 0x10000) return BasicPlaneFolds()[cp];
  if (cp > kMaxCodePoint) return cp;
  return FoldThroughUnicode(cp);
}

std::string FoldText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  std::size_t pos = 0;
  char32_t key = 0;
  for (;;) {
    // Runs of ASCII, the bulk of most text, are copied without decoding.
    while (pos < text.size() && static_cast<unsigned char>(text[pos]) < 0x80) {
      out += static_cast<char>(AsciiLower(static_cast<unsigned char>(text[pos++])));
    }
    if (!NextFoldKey(text, pos, key)) break;
    if (key >= kBadByteKey) {
      out += static_cast<char>(key - kBadByteKey);
    } else {
      AppendUtf8(out, key);
    }
  }
  return out;
}

int CompareFoldedText(std::string_view a, std::string_view b) {
  std::size_t pa = 0, pb = 0;
  char32_t ka = 0, kb = 0;
  for (;;) {
    const bool hasA = NextFoldKey(a, pa, ka);
    const bool hasB = NextFoldKey(b, pb, kb);
    if (!hasA || !hasB) return hasA ? 1 : (hasB ? -1 : 0);
    if (ka != kb) return ka < kb ? -1 : 1;
  }
}

bool EqualFoldedText(std::string_view a, std::string_view b) { return CompareFoldedText(a, b) == 0; }

}  // namespace ondo

#pragma once
// Byte-level character tables: one fold table, one lower-case table and ten
// character classes of 256 bits each, with small tests over them.
//
// Text is UTF-8, so a byte from 128 up is never a character of its own: every
// such byte folds and lower-cases to itself and belongs to no class except as
// the class definitions say of an unfolded byte (none of them takes it). Only
// A to Z change in the lower-case table. Whole-character folding of text
// (accents and case of every script) is in core/folding.h.
//
// The tables are built at compile time, so they are ready before any code
// runs and may be read from any thread.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace ondo {

using CharTable = std::array<unsigned char, 256>;

// A set of byte values, 32 bytes (bit c of byte c / 8).
class CharSet {
 public:
  constexpr bool Has(unsigned char c) const { return (bits_[c >> 3] >> (c & 7)) & 1; }
  constexpr void Add(unsigned char c) { bits_[c >> 3] = static_cast<uint8_t>(bits_[c >> 3] | (1u << (c & 7))); }
  constexpr const std::array<uint8_t, 32>& Bits() const { return bits_; }

 private:
  std::array<uint8_t, 32> bits_{};
};

struct CharTables {
  CharTable fold{};
  CharTable lower{};
  CharSet printable;    // folded: 32..126, tab, LF, CR
  CharSet plainText;    // unfolded: 32..126, NUL, tab, LF, CR
  CharSet letter;       // folded: A..Z, a..z
  CharSet alphaNum;     // letter or digit
  CharSet upper;        // folded: A..Z
  CharSet vowel;        // folded: A E I O U a e i o u
  CharSet space;        // folded: NUL, tab, LF, CR, space
  CharSet punctuation;  // below 128, printable, not letter, digit or space
  CharSet separator;    // space or punctuation
  CharSet digit;        // folded: 0..9
};

namespace chartables_detail {

constexpr bool InRange(unsigned c, unsigned lo, unsigned hi) { return c >= lo && c <= hi; }

constexpr CharTables Build() {
  CharTables t;
  for (unsigned c = 0; c < 256; ++c) {
    t.fold[c] = static_cast<unsigned char>(c);
    t.lower[c] = static_cast<unsigned char>(InRange(c, 'A', 'Z') ? c + 32 : c);
  }
  for (unsigned c = 0; c < 256; ++c) {
    const unsigned f = t.fold[c];
    const auto b = static_cast<unsigned char>(c);
    const bool controlWhite = f == '\t' || f == '\n' || f == '\r';
    const bool printable = InRange(f, 32, 126) || controlWhite;
    const bool letter = InRange(f, 'A', 'Z') || InRange(f, 'a', 'z');
    const bool digit = InRange(f, '0', '9');
    const bool space = f == 0 || f == ' ' || controlWhite;
    const bool punctuation = c < 128 && printable && !letter && !digit && !space;
    if (printable) t.printable.Add(b);
    if (InRange(c, 32, 126) || c == 0 || c == '\t' || c == '\n' || c == '\r') t.plainText.Add(b);
    if (letter) t.letter.Add(b);
    if (letter || digit) t.alphaNum.Add(b);
    if (InRange(f, 'A', 'Z')) t.upper.Add(b);
    for (char v : std::string_view("AEIOUaeiou")) {
      if (f == static_cast<unsigned char>(v)) t.vowel.Add(b);
    }
    if (space) t.space.Add(b);
    if (punctuation) t.punctuation.Add(b);
    if (space || punctuation) t.separator.Add(b);
    if (digit) t.digit.Add(b);
  }
  return t;
}

inline constexpr CharTables kTables = Build();

}  // namespace chartables_detail

// All tables at once (built at compile time; the call costs nothing).
constexpr const CharTables& BuildCharTables() { return chartables_detail::kTables; }

constexpr const CharTable& FoldTable() { return chartables_detail::kTables.fold; }
constexpr const CharTable& LowerTable() { return chartables_detail::kTables.lower; }
constexpr const CharSet& PrintableChars() { return chartables_detail::kTables.printable; }
constexpr const CharSet& PlainTextChars() { return chartables_detail::kTables.plainText; }
constexpr const CharSet& LetterChars() { return chartables_detail::kTables.letter; }
constexpr const CharSet& AlphaNumChars() { return chartables_detail::kTables.alphaNum; }
constexpr const CharSet& UpperChars() { return chartables_detail::kTables.upper; }
constexpr const CharSet& VowelChars() { return chartables_detail::kTables.vowel; }
constexpr const CharSet& SpaceChars() { return chartables_detail::kTables.space; }
constexpr const CharSet& PunctuationChars() { return chartables_detail::kTables.punctuation; }
constexpr const CharSet& SeparatorChars() { return chartables_detail::kTables.separator; }
constexpr const CharSet& DigitChars() { return chartables_detail::kTables.digit; }

constexpr unsigned char FoldChar(unsigned char c) { return FoldTable()[c]; }
constexpr unsigned char LowerChar(unsigned char c) { return LowerTable()[c]; }
// Overloads for the plain `char` of std::string, so callers need no casts.
constexpr char FoldChar(char c) { return static_cast<char>(FoldChar(static_cast<unsigned char>(c))); }
constexpr char LowerChar(char c) { return static_cast<char>(LowerChar(static_cast<unsigned char>(c))); }

// A text of the same length with every byte through the lower-case table.
std::string LowerCaseText(std::string_view text);

constexpr bool IsPrintableChar(char c) { return PrintableChars().Has(static_cast<unsigned char>(c)); }
constexpr bool IsPlainTextChar(char c) { return PlainTextChars().Has(static_cast<unsigned char>(c)); }
constexpr bool IsAsciiLetter(char c) { return LetterChars().Has(static_cast<unsigned char>(c)); }
constexpr bool IsAsciiLetterOrDigit(char c) { return AlphaNumChars().Has(static_cast<unsigned char>(c)); }
constexpr bool IsUpperLetter(char c) { return UpperChars().Has(static_cast<unsigned char>(c)); }
constexpr bool IsVowel(char c) { return VowelChars().Has(static_cast<unsigned char>(c)); }
constexpr bool IsSpaceChar(char c) { return SpaceChars().Has(static_cast<unsigned char>(c)); }
constexpr bool IsPunctuation(char c) { return PunctuationChars().Has(static_cast<unsigned char>(c)); }
constexpr bool IsSeparator(char c) { return SeparatorChars().Has(static_cast<unsigned char>(c)); }
constexpr bool IsAsciiDigit(char c) { return DigitChars().Has(static_cast<unsigned char>(c)); }

}  // namespace ondo

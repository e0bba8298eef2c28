#pragma once
// Folding of text: upper case to lower case and accents off, one code point
// at a time over UTF-8, so that "Café", "CAFÉ" and "cafe" fold alike. Every
// case- and accent-insensitive comparison, sort and the index tokenizer use
// this one function. Paths are never folded.
//
// The fold of a code point:
//  - ASCII: A..Z become a..z, everything else stays;
//  - the characters of the Western European 8-bit set (U+00A0..U+00FF and
//    € ‚ ƒ „ … † ‡ ‰ Š ‹ Œ Ž ‘ ’ “ ” • – — š › œ ž Ÿ) fold to the plain ASCII
//    character they stand for, in lower case: É → e, Æ → a, ß → s, ’ → ',
//    – → -, € → $, no-break space → space, ½ → /; those that stand for none
//    (§ © ® ¶ º ™ ˆ ˜ ...) stay;
//  - every other character: its Unicode lower case, then with its canonical
//    decomposition's accents removed (Ā → a, ệ → e, Ω → ω, ά → α); folding
//    repeats until nothing changes (ẞ → ß → s). Characters whose
//    decomposition is not base + accents (Hangul syllables, kana with voicing
//    marks) stay whole.
//
// Text folds code point by code point. A combining accent (U+0300..U+036F,
// U+1AB0..U+1AFF, U+1DC0..U+1DFF, U+20D0..U+20FF, U+FE20..U+FE2F) is dropped
// from folded text, so decomposed "cafe\u0301" folds like "café".
//
// Malformed UTF-8 (a stray continuation byte, a cut or overlong sequence, a
// surrogate, a byte F5..FF): each bad byte is kept as it is, unfolded, and is
// never taken for a letter; in comparisons a bad byte sorts after every code
// point, in byte order. Nothing is ever read past the end of the text.
#include <string>
#include <string_view>

#include "core/text/chartables.h"
#include "core/text/utf8.h"

namespace ondo {

// The fold of one code point (see above). Values that are not code points
// (surrogates, above U+10FFFF) are returned as they are.
char32_t FoldCodePoint(char32_t codePoint);

// True for a combining accent that folded text drops.
bool IsCombiningAccent(char32_t codePoint);

// The folded form of a UTF-8 text.
std::string FoldText(std::string_view text);

// Compares the folded forms of two texts code point by code point (as the
// folded UTF-8 bytes would compare): -1, 0 or 1. For sorting.
int CompareFoldedText(std::string_view a, std::string_view b);

// True when the two texts fold alike.
bool EqualFoldedText(std::string_view a, std::string_view b);

}  // namespace ondo

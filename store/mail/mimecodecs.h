#pragma once
// The byte codecs of mail messages: quoted-printable, base64 and uuencode,
// encoded words in header values, the generated multipart boundary and the
// file name made of an attachment name.
//
// Every function here works on bytes and keeps them as they are: no charset
// conversion is made (an encoded word "=?iso-8859-1?Q?caf=E9?=" decodes to
// "caf" and the byte 0xE9). The conversion to UTF-8 is done at the item edge
// by the helpers of store/mail/mailcharset.h.
//
// All functions are stateless, may run on any thread, never raise and never
// read outside their input: malformed input gives the best-effort result each
// function describes.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace ondo {

// Header text with every encoded word ("=?charset?X?text?=", X being B, Q or
// U in either case; any other or a missing X reads as Q) replaced by its
// bytes. The text is trimmed of blanks first; blanks between two adjacent
// encoded words are kept; the charset name is not used. A word whose closing
// "?=" is missing ends the decoding: the text is kept as it is from there on.
// An encoded text that starts with "=" ("=?x?Q?=41?=") is not cut short at
// its first "?=": when a "?" directly followed by "=" comes later, the word
// ends there (this retry is made once per word). Decoding resumes after each
// replaced word, so decoded bytes are never decoded again and the time grows
// with the length of the text.
std::string DecodeEncodedWords(std::string_view text);

// One encoded word found by FindEncodedWord: [start, end) is the whole word
// from its "=?" to its "?=" included, charset the name between "=?" and the
// next "?", bytes its decoded content.
struct TEncodedWord {
  std::size_t start = 0;
  std::size_t end = 0;
  std::string_view charset;
  std::string bytes;
};
// The first encoded word at or after `from`; false when there is none, or
// when the first "=?" does not begin a complete word (the caller keeps the
// rest of the text as it is).
bool FindEncodedWord(std::string_view text, std::size_t from, TEncodedWord& word);

// The bytes of one body line (its CR LF included) in quoted-printable: "="
// and two upper-case hexadecimal digits become that byte; any other "=" is
// dropped together with every CR and LF right after it (a soft line break);
// all other bytes, the hard CR LF included, are copied.
std::string DecodeQuotedPrintableLine(std::string_view line);
// The same, appending to `out`.
void AppendQuotedPrintableLine(std::string_view line, std::string& out);

// Body text as quoted-printable: bytes from 128 up and "=" become "=XX";
// every other byte is copied. After more than 71 characters on one line
// (counted since the last CR) a soft break "=" CR LF is written.
std::string EncodeQuotedPrintable(std::string_view text);

// The bytes of one base64 text (a line or an encoded word). Bytes outside
// the alphabet are skipped; "=" ends a group of four early; an incomplete
// group at the end is dropped.
std::string DecodeBase64(std::string_view text);
// The same, appending to `out`.
void AppendBase64(std::string_view text, std::string& out);

// `dest` becomes the base64 text of all of `source`: lines of 76 characters
// (57 bytes), each and the last one too followed by CR LF. Returns dest's size.
std::size_t EncodeBase64Stream(std::string_view source, std::string& dest);

// The bytes of one uuencoded line: the first character gives the count (at
// most 45), the following ones 6 bits each. A line whose first character
// counts 0 ("begin", "end", "`") gives nothing.
std::string UudecodeLine(std::string_view line);
// The same, appending to `out`.
void AppendUudecodedLine(std::string_view line, std::string& out);
// `dest` becomes the bytes of every non-empty line of `text` (lines end at
// CR LF; the last may lack it).
void UudecodeText(std::string_view text, std::string& dest);

// "boundary" followed by the number as 8 upper-case hexadecimal digits; 0 is
// replaced by a random number.
std::string MakeBoundary(std::uint32_t number);

// A name usable as a file name: trimmed of blanks, cut to at most 254 bytes
// (never inside a UTF-8 sequence), every byte below 32 and each of
// : \ / * ? " < > | ' replaced by "_". A name made only of dots ("." or "..")
// becomes as many underscores. An empty name stays empty (callers take it as
// "no name").
std::string SafeMailFileName(std::string_view name);

// The text without the blanks (bytes up to 32: space, TAB, CR, LF and the
// other control bytes) at both ends.
std::string_view TrimBlanks(std::string_view text);

}  // namespace ondo

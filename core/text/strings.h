#pragma once
// Text clean-up for pages, file names, script strings and logs, and the
// splitting and packing of texts. All texts are UTF-8; nothing here cuts a
// multi-byte sequence apart.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace ondo {

// The text of an HTML fragment: every tag becomes one space, the HEAD
// element's content is dropped, "&amp;", "&lt;", "&gt;" and decimal
// references ("&#233;", all digits, ";" required) are decoded, other named
// entities become a space.
std::string HtmlToPlainText(std::string_view html);

// CR LF, then CR, then tab become one space each (a lone LF stays).
std::string LineBreaksToSpaces(std::string_view text);

// CR LF, then CR, then LF become "<br>" each.
std::string LineBreaksToBr(std::string_view text);

// For a string literal inside a script in an HTML page (single- or
// double-quoted): "\" "\"" "'" CR LF U+2028 U+2029 are escaped with a
// backslash, "<" and ">" become "&lt;" and "&gt;".
std::string EscapeForScriptString(std::string_view text);

// For text inside an HTML page, also inside a quoted attribute value: "&",
// "<", ">", "\"" and "'" become "&amp;", "&lt;", "&gt;", "&quot;" and "&#39;".
std::string EscapeHtml(std::string_view text);

// Each of : * \ " ? < > | becomes "_" (a "/" stays).
std::string UnderscoreInvalidFileChars(std::string_view text);

// The file-name part of a path (after its last "/"), cut at its first "."; a
// name without "." is returned whole.
std::string NameBeforeFirstDot(std::string_view path);

// In place: every `from` becomes `to`; when both are the same character, every
// occurrence is removed instead.
void ReplaceOrRemoveChar(std::string& text, char from, char to);

// Copies `count` bytes, NUL bytes turned into spaces.
void CopyNulsAsSpaces(char* dest, const char* source, std::size_t count);

// Copies at most size - 1 bytes of `text` into `dest` (never splitting a UTF-8
// sequence) and always ends them with a NUL; nothing for a size of 0.
void CopyTextBounded(char* dest, std::size_t size, std::string_view text);

// True for the virtual-key codes of the letters A to Z (65 to 90).
bool IsLetterKey(int keyCode);

// The 1-based position of the first occurrence of `word` in `text` whose
// neighbours (where there are any) are neither ASCII letters nor digits; 0
// when there is none.
std::size_t FindWholeWord(std::string_view word, std::string_view text);

// Every field of a line split on `separator`, empty ones included; a CR or LF
// ends the line.
std::vector<std::string> SplitFields(std::string_view line, char separator);

// The text from `pos` up to the next separator or the end; `pos` moves past
// the separator.
std::string NextPiece(std::string_view text, std::size_t& pos, char separator);

// NextPiece from the start while the position lies within the text: a
// separator at the end gives no empty last piece, an empty text no piece.
std::vector<std::string> SplitOnChar(std::string_view text, char separator);

// Zeroes the buffer and copies the strings into it one after another, each
// with its NUL, stopping before the first that would not fit. Returns how
// many were copied.
std::size_t PackStrings(char* buffer, std::size_t size, const std::vector<std::string>& strings);

// The return addresses of the calling thread's stack from `depth` frames up,
// each as " " and at least eight upper-case hexadecimal digits.
std::string StackTraceText(int depth);

}  // namespace ondo

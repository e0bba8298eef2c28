#pragma once
// The item edge of the mail parser: where the attachment queue and the e-mail
// item turn the parser's bytes (store/mail/mimecodecs.h, store/mail/mailpart.h) into
// the program's UTF-8 text.
//
// Stateless, any thread, never raises; the result is always valid UTF-8.
#include <string>
#include <string_view>

namespace ondo {

// Body or header bytes in a declared charset as UTF-8: converted from the
// charset (through iconv) when the charset is known and all the bytes
// convert; else the bytes as they are when they are valid UTF-8; else read
// as Windows-1252. An empty charset skips the first step. Charset names are
// matched without regard to case; an RFC 2231 language suffix ("utf-8*en")
// is ignored. NUL bytes are dropped.
std::string MailTextToUtf8(std::string_view bytes, std::string_view charset);

// Header text with its encoded words decoded to UTF-8: each word from its own
// charset, adjacent words of one charset joined before the conversion (so a
// character split across two words survives), the blanks between two
// adjacent encoded words dropped (RFC 2047), and the bytes outside encoded
// words through MailTextToUtf8 with `rawCharset` (usually empty: raw 8-bit
// header bytes). Finds the words as DecodeEncodedWords does.
std::string DecodeEncodedWordsUtf8(std::string_view text, std::string_view rawCharset = {});

}  // namespace ondo

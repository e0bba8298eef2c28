#include "store/mail/mailcharset.h"

#include <iconv.h>

#include <array>
#include <cerrno>

#include "core/text/utf8.h"
#include "store/mail/mimecodecs.h"

namespace ondo {

namespace {

// The characters of Windows-1252 at 0x80..0x9F; the five codes it leaves
// free read as the control characters of the same value.
constexpr std::array<char16_t, 32> kWindows1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

std::string Windows1252ToUtf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size() + bytes.size() / 2);
  for (const char c : bytes) {
    const auto u = static_cast<unsigned char>(c);
    if (u == 0) continue;
    if (u < 0x80) out += c;
    else AppendUtf8(out, u < 0xA0 ? kWindows1252High[u - 0x80] : char32_t{u});
  }
  return out;
}

// True when every byte of the text belongs to a valid UTF-8 sequence.
bool IsValidUtf8(std::string_view bytes) {
  for (std::size_t i = 0; i < bytes.size();) {
    if (static_cast<unsigned char>(bytes[i]) < 0x80) {
      ++i;
      continue;
    }
    const Utf8Char ch = DecodeUtf8At(bytes, i);
    if (ch.length == 1) return false;  // a byte read on its own
    i += ch.length;
  }
  return true;
}

std::string WithoutNuls(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (const char c : bytes) {
    if (c != 0) out += c;
  }
  return out;
}

// A charset name as iconv may be given it: letters, digits and - _ . : only
// (so no "//" conversion options reach iconv), at most 40 of them; empty
// when the name is not such a name.
std::string IconvName(std::string_view charset) {
  charset = TrimBlanks(charset.substr(0, charset.find('*')));
  if (charset.empty() || charset.size() > 40) return {};
  for (const char c : charset) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                    c == '_' || c == '.' || c == ':';
    if (!ok) return {};
  }
  return std::string(charset);
}

// The bytes converted from the charset; false when the charset is unknown
// or a byte sequence does not convert.
bool ConvertCleanly(std::string_view bytes, const std::string& charset, std::string& out) {
  iconv_t cd = iconv_open("UTF-8", charset.c_str());
  if (cd == reinterpret_cast<iconv_t>(-1)) return false;
  out.assign(bytes.size() * 2 + 16, '\0');  // grown when it does not suffice
  char* in = const_cast<char*>(bytes.data());
  std::size_t inLeft = bytes.size();
  char* dst = out.data();
  std::size_t outLeft = out.size();
  bool ok = true;
  while (inLeft > 0) {
    if (iconv(cd, &in, &inLeft, &dst, &outLeft) != static_cast<std::size_t>(-1)) continue;
    if (errno == E2BIG) {
      const std::size_t used = out.size() - outLeft;
      out.resize(out.size() * 2);
      dst = out.data() + used;
      outLeft = out.size() - used;
      continue;
    }
    ok = false;
    break;
  }
  if (ok) ok = iconv(cd, nullptr, nullptr, &dst, &outLeft) != static_cast<std::size_t>(-1);
  iconv_close(cd);
  out.resize(out.size() - outLeft);
  return ok;
}

std::string LowerAscii(std::string text) {
  for (char& c : text) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
  return text;
}

bool IsUtf8Name(const std::string& name) {
  const std::string lower = LowerAscii(name);
  return lower == "utf-8" || lower == "utf8";
}

}  // namespace

std::string MailTextToUtf8(std::string_view bytes, std::string_view charset) {
  bool ascii = true;
  for (const char c : bytes) ascii = ascii && static_cast<unsigned char>(c) < 0x80 && c != 0;
  if (ascii) return std::string(bytes);
  const std::string name = IconvName(charset);
  // UTF-8 that is not valid is no better read by iconv: it falls through.
  if (!name.empty() && !IsUtf8Name(name)) {
    std::string converted;
    if (ConvertCleanly(bytes, name, converted) && IsValidUtf8(converted)) return WithoutNuls(converted);
  }
  if (IsValidUtf8(bytes)) return WithoutNuls(bytes);
  return Windows1252ToUtf8(bytes);
}

std::string DecodeEncodedWordsUtf8(std::string_view text, std::string_view rawCharset) {
  text = TrimBlanks(text);
  std::string out;
  out.reserve(text.size());
  std::size_t pos = 0;
  // The run of adjacent encoded words of one charset not yet converted.
  std::string pendingBytes;
  std::string_view pendingCharset;
  auto flush = [&] {
    if (!pendingBytes.empty()) out += MailTextToUtf8(pendingBytes, pendingCharset);
    pendingBytes.clear();
  };
  bool afterWord = false;
  TEncodedWord word;
  while (FindEncodedWord(text, pos, word)) {
    const std::string_view between = text.substr(pos, word.start - pos);
    const bool adjacent = afterWord && TrimBlanks(between).empty();
    if (!adjacent) {
      flush();
      out += MailTextToUtf8(between, rawCharset);
    } else if (LowerAscii(IconvName(word.charset)) != LowerAscii(IconvName(pendingCharset))) {
      flush();
    }
    if (pendingBytes.empty()) pendingCharset = word.charset;
    pendingBytes += word.bytes;
    afterWord = true;
    pos = word.end;
  }
  flush();
  out += MailTextToUtf8(text.substr(pos), rawCharset);
  return out;
}

}  // namespace ondo

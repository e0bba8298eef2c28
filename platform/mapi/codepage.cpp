/*
 * Converts stored text to UTF-8 through iconv. The public functions choose a charset name and
 * share Convert, which replaces bad input instead of failing, so only an unknown charset makes it
 * return false.
 */
#include "platform/mapi/codepage.h"

#include <iconv.h>

#include <cerrno>

namespace ondo::platform::mapi {

namespace {

// Runs iconv over the whole input; an invalid or cut sequence gives U+FFFD
// and the conversion goes on one byte later. False when iconv does not know
// `from`.
bool Convert(std::string_view bytes, const std::string& from, std::string* out) {
  iconv_t cd = iconv_open("UTF-8", from.c_str());
  if (cd == reinterpret_cast<iconv_t>(-1)) return false;
  out->clear();
  out->reserve(bytes.size() + bytes.size() / 2);
  char* in = const_cast<char*>(bytes.data());
  std::size_t inLeft = bytes.size();
  char buffer[4096];
  while (inLeft > 0) {
    char* to = buffer;
    std::size_t toLeft = sizeof buffer;
    const std::size_t r = iconv(cd, &in, &inLeft, &to, &toLeft);
    out->append(buffer, static_cast<std::size_t>(to - buffer));
    if (r == static_cast<std::size_t>(-1)) {
      // The buffer is full but iconv has advanced `in` and `inLeft`, so the loop resumes where it
      // stopped.
      if (errno == E2BIG) continue;
      out->append("\xEF\xBF\xBD");
      ++in;
      --inLeft;
      // Returns the converter to its initial shift state, so a broken sequence does not affect
      // what follows in stateful charsets such as ISO-2022-JP.
      iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
  }
  iconv_close(cd);
  return true;
}

}  // namespace

std::string CodePageCharset(std::uint32_t codePage) {
  switch (codePage) {
    case 65001: return "UTF-8";
    case 1200: return "UTF-16LE";
    case 1201: return "UTF-16BE";
    case 20127: return "US-ASCII";
    case 20866: return "KOI8-R";
    case 21866: return "KOI8-U";
    case 50220:
    case 50221:
    case 50222: return "ISO-2022-JP";
    case 51932: return "EUC-JP";
    case 51936: return "GB2312";
    case 51949: return "EUC-KR";
    case 52936: return "HZ";
    case 54936: return "GB18030";
    default: break;
  }
  // Code page 28605 gives 28605 - 28590 = 15, so "ISO-8859-15".
  if (codePage >= 28591 && codePage <= 28606) return "ISO-8859-" + std::to_string(codePage - 28590);
  return "CP" + std::to_string(codePage);
}

std::string CodePageToUtf8(std::string_view bytes, std::uint32_t codePage) {
  std::string out;
  if (Convert(bytes, CodePageCharset(codePage), &out)) return out;
  // Convert leaves `out` untouched when it returns false, so the second attempt starts empty.
  Convert(bytes, CodePageCharset(kDefaultCodePage), &out);
  return out;
}

std::string Utf16LeToUtf8(std::string_view bytes) {
  std::string out;
  // Clearing the lowest bit rounds the size down to even: 5 bytes become 4.
  Convert(bytes.substr(0, bytes.size() & ~std::size_t{1}), "UTF-16LE", &out);
  return out;
}

}  // namespace ondo::platform::mapi

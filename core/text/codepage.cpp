/*
 * Turns a code page number into an iconv name and converts UTF-16 text with it in chunks.
 * WideToCodePage drives iconv until the input is used up, and steps over what iconv refuses by
 * itself, so one bad character does not end the conversion.
 */
#include "core/text/codepage.h"

#include <iconv.h>

#include <bit>
#include <cerrno>
#include <vector>

namespace ondo {

std::string CodePageName(unsigned codePage) {
  struct Name {
    unsigned codePage;
    const char* name;
  };
  static constexpr Name kNames[] = {
      {0, "UTF-8"},          {65001, "UTF-8"},       {65000, "UTF-7"},     {1200, "UTF-16LE"},
      {1201, "UTF-16BE"},    {20127, "ASCII"},       {20866, "KOI8-R"},    {21866, "KOI8-U"},
      {50220, "ISO-2022-JP"}, {51932, "EUC-JP"},     {51949, "EUC-KR"},    {54936, "GB18030"},
      {936, "GBK"},          {950, "BIG5"},          {874, "CP874"},       {10000, "MACINTOSH"},
  };
  for (const Name& n : kNames) {
    if (n.codePage == codePage) return n.name;
  }
  // The ISO pages are numbered in sequence: 28592 gives "ISO-8859-2" and 28605 "ISO-8859-15".
  if (codePage >= 28591 && codePage <= 28605) return "ISO-8859-" + std::to_string(codePage - 28590);
  return "CP" + std::to_string(codePage);
}

std::string WideToCodePage(std::u16string_view text, unsigned codePage, bool* ok) {
  if (ok) *ok = false;
  // Names the byte order that char16_t has in this machine's memory.
  const char* from = std::endian::native == std::endian::little ? "UTF-16LE" : "UTF-16BE";
  iconv_t cd = iconv_open(CodePageName(codePage).c_str(), from);
  if (cd == reinterpret_cast<iconv_t>(-1)) return {};
  std::string out;
  std::vector<char> chunk(4096);
  auto* in = const_cast<char*>(reinterpret_cast<const char*>(text.data()));
  std::size_t inLeft = text.size() * sizeof(char16_t);
  auto drain = [&](char* end) { out.append(chunk.data(), static_cast<std::size_t>(end - chunk.data())); };
  while (inLeft > 0) {
    char* dst = chunk.data();
    std::size_t dstLeft = chunk.size();
    const std::size_t r = iconv(cd, &in, &inLeft, &dst, &dstLeft);
    drain(dst);
    // E2BIG means only that the chunk is full; iconv has moved `in` and `inLeft`, so the next
    // round goes on from there.
    if (r != static_cast<std::size_t>(-1) || errno == E2BIG) continue;
    // A character the code page cannot hold, or an unpaired surrogate.
    out += '?';
    const auto* unit = reinterpret_cast<const char16_t*>(in);
    const std::size_t units = inLeft / sizeof(char16_t);
    std::size_t skip = 1;
    // A valid surrogate pair is one character and is skipped whole, giving one "?" instead of two.
    if (units >= 2 && unit[0] >= 0xD800 && unit[0] <= 0xDBFF && unit[1] >= 0xDC00 && unit[1] <= 0xDFFF) skip = 2;
    if (skip > units) skip = units;
    if (skip == 0) break;
    in += skip * sizeof(char16_t);
    inLeft -= skip * sizeof(char16_t);
  }
  char* dst = chunk.data();
  std::size_t dstLeft = chunk.size();
  iconv(cd, nullptr, nullptr, &dst, &dstLeft);  // the closing shift sequence, where there is one
  drain(dst);
  iconv_close(cd);
  if (ok) *ok = true;
  return out;
}

}  // namespace ondo

#pragma once
// 8-bit and UTF-16 text of message stores to UTF-8. A byte sequence the
// code page does not define becomes U+FFFD, so one input always gives the
// same output.
#include <cstdint>
#include <string>
#include <string_view>

namespace ondo::platform::mapi {

inline constexpr std::uint32_t kDefaultCodePage = 1252;

// The iconv name of a Windows code page number ("CP1252", "UTF-8",
// "ISO-8859-1"...).
std::string CodePageCharset(std::uint32_t codePage);
// `bytes` in `codePage` as UTF-8; an unknown code page reads as 1252.
std::string CodePageToUtf8(std::string_view bytes, std::uint32_t codePage);
// UTF-16LE (an odd last byte is dropped) as UTF-8.
std::string Utf16LeToUtf8(std::string_view bytes);

}  // namespace ondo::platform::mapi

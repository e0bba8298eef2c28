#pragma once
// The typed text turned into the query of the portal's web search.
#include <cstdint>
#include <string>

namespace ondo {

// Every byte that a URL may not carry unescaped becomes "%" and two
// upper-case hex digits: control bytes, blank, DEL, `"`, `<`, `>`, `\`, `^`,
// "`", `{`, `|`, `}` and every byte from 128 up (UTF-8 escaped byte by
// byte). "%" and the reserved characters stay as they are.
std::string EscapeUnsafeUrlChars(const std::string& text);

// The text escaped (EscapeUnsafeUrlChars) as the main term of a search
// bound to the database of the window's current tab (window 0 the desktop
// window, 1 the window in the mail client), written in the library's web
// format ("murra"). Empty when there is no query; the caller then opens the
// portal's search page without one. User-interface thread.
std::string BuildWebQueryText(std::int32_t window, const std::string& text);

}  // namespace ondo

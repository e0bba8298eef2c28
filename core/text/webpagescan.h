#pragma once
// What the background page loader looks for in a fetched page: its frames,
// inline frames and refresh targets, the resources it links to, and whether
// it needs special handling when shown (active content, script that moves the
// window, a charset without an installed font).
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace ondo {

// Tells whether an installed font can show a charset (an upper-case name as
// CharsetFromContentType gives it).
using FontCharsetCheck = std::function<bool(const std::string& charset)>;

struct TFrameSources {
  std::vector<std::string> sources;  // as written in the page, each once (case ignored)
  bool immediateRefresh = false;     // a META refresh whose content begins "0;"
};

// Frames and refresh targets of the head (tags up to BODY), then the SRC
// values of every IFRAME in the whole text.
TFrameSources FindFrameSources(std::string_view content);

// Links to style sheets (LINK with TYPE "text/css"), the first non-empty SRC
// of every other tag, then bare references to .jpg, .jpeg, .gif, .bmp, .css
// and .js files in the raw text; each once, as written, in that order. A link
// for which `isPage` (given its absolute form) is true is left out.
std::vector<std::string> FindLinkedResources(std::string_view baseUrl, std::string_view content,
                                             const std::function<bool(const std::string&)>& isPage);

// A link made absolute against a base address. A link that begins with "http"
// (any case) stays; a link that cannot be resolved stays as written.
std::string MakeAbsoluteUrl(std::string_view link, std::string_view baseUrl);

// True when the page needs special handling. `charset` is the page's charset
// from its headers; a charset found in a META tag of the head is stored into it.
bool PageNeedsSpecialHandling(std::string_view content, std::string& charset, const FontCharsetCheck& fontsHave);

}  // namespace ondo

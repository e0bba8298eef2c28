#pragma once
// The HTML of an e-mail body, as it is stored (field 6) and previewed: plain
// text becomes a page with live links, and an HTML body is cleaned by an
// allow-list so that nothing in it can run or steer the page: only harmless
// elements and attributes are kept, every event handler goes, script-capable
// elements go (SCRIPT, IFRAME, OBJECT, EMBED, APPLET, SVG, MATH, FRAMESET and
// TEMPLATE with their content), as do META, BASE, LINK and the form
// controls, and addresses (href, src) stay only with http, https, mailto,
// ftp, cid or an image data URL (character references decoded first).
// Quotes count only inside tags. Remote image and style addresses may stay.
//
// Stateless, any thread, never raises. Texts are UTF-8.
#include <string>
#include <string_view>

namespace ondo {

// Line breaks first become CR LF. Plain text gives "<html><body><code>" +
// the text (each line ending "<br>" CR LF, "&", "<", ">" escaped, URLs as
// links) + "</code></body></html>"; HTML gives the cleaned page.
std::string EmailBodyToHtml(std::string_view body, bool isHtml);

// Inserts `text` just after the BODY start tag, or after the HTML start tag
// when there is no BODY tag; false (html unchanged) when neither exists.
bool InsertAfterBodyTag(const std::string& text, std::string& html);

// The charset a page names in a META element (charset attribute, or the
// content of an http-equiv Content-Type), in upper case; empty when none.
std::string HtmlMetaCharset(std::string_view html);

}  // namespace ondo

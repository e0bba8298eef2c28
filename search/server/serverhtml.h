#pragma once
// Text forms of the search server's pages: escapes for HTML and script
// text, tags blanked out, the message page, and hits highlighted with
// numbered anchors.
//
// Pure functions except HighlightHitsInHtml, which asks the database for
// hit positions (user-interface thread, as the server).
#include <cstdint>
#include <string>
#include <string_view>

namespace ondo {

class TDatabase;
class TSearchTerms;

// "&", "<", ">" and the double quote as "&amp;", "&lt;", "&gt;" and
// "&quot;"; every CR removed.
std::string HtmlEscapeText(std::string_view text);
// For a double-quoted script string: "\" as "\\", the double quote as
// "\"", "<" as "\x3C" (so "</script>" cannot end the script), CR as "\r"
// and LF as "\n".
std::string JsEscapeText(std::string_view text);
// Every character from a "<" to the next ">" (both included) as a blank, so
// that positions in the result are positions in the text.
std::string BlankOutTags(std::string_view text);

// "<html><body><p>", then for a path a link to it (the path percent-encoded
// in the link, HTML-escaped in its text) and "<p>", then the message
// (HTML-escaped) and "</body></html>".
std::string MessagePageBody(const std::string& path, const std::string& message);

// The anchor of hit n: <a name="_ondo_m_" + n in six digits + ">.
std::string HitAnchor(int number);

// The text with the hits of every term of `terms` for field `fieldId` (or
// for every field) wrapped in a highlight span of the term's colour and a
// numbered anchor (_ondo_m_000001 on, in text order); positions come from
// the database over the text with its tags blanked out, so no hit lies in a
// tag. Unchanged without a database or hits.
std::string HighlightHitsInHtml(const std::string& text, TSearchTerms& terms, TDatabase* database,
                                std::int32_t fieldId);

}  // namespace ondo

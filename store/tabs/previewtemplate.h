#pragma once
// The preview page of a user tab's row, made from the tab's preview
// template: every "<!--FIELD_" + (i + 1) + "_TEXT-->" and every
// "<!--FIELD_$" + caption of column i + "$_TEXT-->" (any letter case) takes
// the text of field i (the column position) of the tab's database for the
// item, HTML-escaped, since rows come from data files, data sources and other
// servers; a base address goes into a base element before every "</head>".
#include <cstdint>
#include <string>
#include <string_view>

namespace ondo {

// `templateText` is the template itself, or with `templateIsFile` the path
// of the template file. The tab is looked up in the window; without it (or
// its database) no placeholder is filled. A base address without a trailing
// "/" gets one. The output file is replaced. On the user-interface thread;
// the caller holds the UI database access lock where needed. False when the
// template file cannot be read (nothing is written) or the page cannot be
// saved.
bool FillPreviewTemplate(const std::string& templateText, const std::string& outputFile, int32_t tabId,
                         bool templateIsFile, const std::string& baseAddress, int32_t window, int32_t item);

// The pane template of a tab in the program folder: "email_pane.html" (2),
// "contacts_pane.html" (6), "calendar_pane.html" (7). False, `path` left
// untouched, for any other tab.
bool PaneTemplatePath(int32_t tabId, std::string& path);
// The preview page of a tab in the data folder: "email.html" (2),
// "contact.html" (6), "appt.html" (7), "im.html" (11). False, `path` left
// untouched, for any other tab.
bool PreviewPagePath(int32_t tabId, std::string& path);

// Replaces every occurrence of `pattern` (ASCII letters in any case) in
// place; the replacement is not searched again.
void ReplaceAllIgnoringCase(std::string& text, std::string_view pattern, std::string_view replacement);
// The same, letter case compared.
void ReplaceAllExact(std::string& text, std::string_view pattern, std::string_view replacement);

// A value for a double-quoted script string of a pane page that a script sets
// as an element's inner HTML: each line escaped (EscapeForScriptString: the
// quotes and backslash escaped, "<" and ">" as "&lt;" and "&gt;"), the
// lines joined by "<br>" (CR LF, CR and LF each end a line).
std::string ScriptStringWithBreaks(std::string_view text);

}  // namespace ondo

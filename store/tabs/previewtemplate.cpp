#include "store/tabs/previewtemplate.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <optional>
#include <vector>

#include "core/text/strings.h"
#include "core/text/textfiles.h"
#include "platform/folders.h"
#include "store/database.h"
#include "store/datafolder.h"
#include "store/tabs/tabtable.h"

namespace ondo {
namespace {

char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameIgnoringCase(char a, char b) { return LowerAscii(a) == LowerAscii(b); }

bool StartsWithIgnoringCase(std::string_view text, std::string_view start) {
  return text.size() >= start.size() &&
         std::equal(start.begin(), start.end(), text.begin(), SameIgnoringCase);
}

constexpr std::string_view kFieldStart = "<!--FIELD_";
constexpr std::string_view kFieldEnd = "_TEXT-->";

// The length of the placeholder of column i at the start of `text` (after
// "<!--FIELD_"): the numbered one first, then the one named by the caption;
// 0 when neither stands there.
size_t PlaceholderLength(std::string_view text, int32_t i, const std::string& caption) {
  const std::string number = std::to_string(i + 1);
  if (StartsWithIgnoringCase(text, number) && StartsWithIgnoringCase(text.substr(number.size()), kFieldEnd))
    return number.size() + kFieldEnd.size();
  const size_t named = 1 + caption.size() + 1 + kFieldEnd.size();
  if (text.size() >= named && text[0] == '$' && StartsWithIgnoringCase(text.substr(1), caption) &&
      text[1 + caption.size()] == '$' && StartsWithIgnoringCase(text.substr(2 + caption.size()), kFieldEnd))
    return named;
  return 0;
}

// Every placeholder of a column of the tab takes the HTML-escaped text of
// that field (the column position) of the item, in one pass over the page:
// at each "<!--FIELD_" the columns are tried in order, the numbered
// placeholder of a column before its named one.
void FillFieldPlaceholders(std::string& page, const TTabInfo& tab, TDatabase& database, int32_t item) {
  const int32_t count = tab.ColumnCount();
  std::vector<std::optional<std::string>> texts(static_cast<size_t>(count));
  auto text = [&](int32_t i) -> const std::string& {
    std::optional<std::string>& slot = texts[static_cast<size_t>(i)];
    if (!slot) slot = EscapeHtml(database.GetFieldText(i, item));
    return *slot;
  };
  std::string out;
  out.reserve(page.size());
  const std::string_view view(page);
  size_t from = 0;
  for (;;) {
    const auto at = std::search(view.begin() + static_cast<std::ptrdiff_t>(from), view.end(),
                                kFieldStart.begin(), kFieldStart.end(), SameIgnoringCase);
    if (at == view.end()) break;
    const size_t start = static_cast<size_t>(at - view.begin());
    const std::string_view rest = view.substr(start + kFieldStart.size());
    size_t length = 0;
    int32_t column = 0;
    for (; column < count && length == 0; ++column)
      length = PlaceholderLength(rest, column, tab.Columns[static_cast<size_t>(column)].Caption);
    out.append(view.substr(from, start - from));
    if (length > 0) {
      out += text(column - 1);
      from = start + kFieldStart.size() + length;
    } else {
      out.append(view.substr(start, kFieldStart.size()));
      from = start + kFieldStart.size();
    }
  }
  out.append(view.substr(from));
  page = std::move(out);
}

}  // namespace

void ReplaceAllIgnoringCase(std::string& text, std::string_view pattern, std::string_view replacement) {
  if (pattern.empty()) return;
  auto at = std::search(text.begin(), text.end(), pattern.begin(), pattern.end(), SameIgnoringCase);
  if (at == text.end()) return;
  std::string out;
  out.reserve(text.size());
  auto from = text.begin();
  while (at != text.end()) {
    out.append(from, at);
    out.append(replacement);
    from = at + static_cast<std::ptrdiff_t>(pattern.size());
    at = std::search(from, text.end(), pattern.begin(), pattern.end(), SameIgnoringCase);
  }
  out.append(from, text.end());
  text = std::move(out);
}

void ReplaceAllExact(std::string& text, std::string_view pattern, std::string_view replacement) {
  if (pattern.empty()) return;
  for (std::size_t at = text.find(pattern); at != std::string::npos; at = text.find(pattern, at + replacement.size()))
    text.replace(at, pattern.size(), replacement);
}

std::string ScriptStringWithBreaks(std::string_view text) {
  std::string out;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= text.size(); ++i) {
    if (i < text.size() && text[i] != '\r' && text[i] != '\n') continue;
    out += EscapeForScriptString(text.substr(start, i - start));
    if (i == text.size()) break;
    out += "<br>";
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    start = i + 1;
  }
  return out;
}

bool FillPreviewTemplate(const std::string& templateText, const std::string& outputFile, int32_t tabId,
                         bool templateIsFile, const std::string& baseAddress, int32_t window, int32_t item) {
  std::string page;
  if (!templateIsFile)
    page = templateText;
  else if (!ReadWholeFile(templateText, page))
    return false;
  const TabInfoPtr tab = LookupTabInfo(window, tabId);
  if (!baseAddress.empty()) {
    std::string address = baseAddress;
    if (!address.ends_with('/')) address += '/';
    ReplaceAllIgnoringCase(page, "</head>", "<base href=\"" + EscapeHtml(address) + "\"></head>");
  }
  if (TDatabase* database = tab ? TabDatabase(*tab) : nullptr)
    FillFieldPlaceholders(page, *tab, *database, item);
  std::remove(outputFile.c_str());
  std::ofstream out(outputFile, std::ios::binary | std::ios::trunc);
  out << page;
  out.close();
  return static_cast<bool>(out);
}

bool PaneTemplatePath(int32_t tabId, std::string& path) {
  const char* name = tabId == 2 ? "email_pane.html" : tabId == 6 ? "contacts_pane.html" : tabId == 7 ? "calendar_pane.html" : nullptr;
  if (!name) return false;
  path = platform::JoinPath(platform::ProgramFolder(), name);
  return true;
}

bool PreviewPagePath(int32_t tabId, std::string& path) {
  const char* name = tabId == 2    ? "email.html"
                     : tabId == 6  ? "contact.html"
                     : tabId == 7  ? "appt.html"
                     : tabId == 11 ? "im.html"
                                   : nullptr;
  if (!name) return false;
  path = platform::JoinPath(StoreDataFolder(), name);
  return true;
}

}  // namespace ondo

#include "store/previewtemplate.h"

#include <algorithm>
#include <cstdio>
#include <fstream>

#include "core/strings.h"
#include "core/textfiles.h"
#include "store/database.h"
#include "store/tabtable.h"

namespace ondo {
namespace {

char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameIgnoringCase(char a, char b) { return LowerAscii(a) == LowerAscii(b); }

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
  if (TDatabase* database = tab ? TabDatabase(*tab) : nullptr) {
    for (int32_t i = 0; i < tab->ColumnCount(); ++i) {
      const std::string text = EscapeHtml(database->GetFieldText(i, item));
      ReplaceAllIgnoringCase(page, "<!--FIELD_" + std::to_string(i + 1) + "_TEXT-->", text);
      ReplaceAllIgnoringCase(page, "<!--FIELD_$" + tab->Columns[static_cast<size_t>(i)].Caption + "$_TEXT-->", text);
    }
  }
  std::remove(outputFile.c_str());
  std::ofstream out(outputFile, std::ios::binary | std::ios::trunc);
  out << page;
  out.close();
  return static_cast<bool>(out);
}

}  // namespace ondo

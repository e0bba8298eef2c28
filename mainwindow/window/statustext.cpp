#include "mainwindow/window/statustext.h"

#include "core/text/numbers.h"
#include "core/text/translations.h"

namespace ondo {
namespace {

std::string Word(const char* id, const char* english) {
  const std::string text = Translate(id);
  return text.empty() || text == id ? english : text;
}

}  // namespace

std::string ResultCountText(std::int64_t row, std::int64_t count) {
  const std::string total = InsertThousandsSeparators(std::to_string(count));
  if (row < 0) return total + " " + Word("ResultsFound", "results found");
  return InsertThousandsSeparators(std::to_string(row + 1)) + Word("OF", " of ") + total;
}

TStatusLinkText SplitStatusText(const std::string& text) {
  TStatusLinkText parts;
  const std::size_t dollar = text.find('$');
  if (dollar == std::string::npos || text.size() - dollar - 1 < 5) {
    parts.plain = text;
    return parts;
  }
  parts.plain = text.substr(0, dollar);
  parts.code = text[dollar + 1];
  parts.link = text.substr(dollar + 3);
  return parts;
}

int OptionsPageOfStatusLink(char code) {
  switch (code) {
    case 'A': case 'B': return 65537;
    case 'C': return 196609;
    default: return 0;
  }
}

}  // namespace ondo

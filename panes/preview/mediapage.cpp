/*
 * Builds a media page in memory, then swaps it in for the old one. WriteMediaPage reads the whole
 * template, runs it through ReplaceMarkerIgnoringCase once or twice, and writes the result under a
 * temporary name beside the target before renaming it.
 */
#include "panes/preview/mediapage.h"

#include <QUrl>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/text/strings.h"
#include "panes/preview/id3tags.h"

namespace ondo {
namespace {

std::string LowerAscii(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

}  // namespace

std::string ReplaceMarkerIgnoringCase(const std::string& text, const std::string& marker, const std::string& with) {
  if (marker.empty()) return text;
  // Lowering works byte for byte, so a position found in the lowered copy is valid in the original
  // text. The search resumes after the marker in the source, so markers inside inserted text are
  // not replaced again.
  const std::string lower = LowerAscii(text), lowerMarker = LowerAscii(marker);
  std::string out;
  std::size_t from = 0;
  for (std::size_t at; (at = lower.find(lowerMarker, from)) != std::string::npos; from = at + marker.size()) {
    out.append(text, from, at - from);
    out += with;
  }
  out.append(text, from);
  return out;
}

bool WriteMediaPage(const std::string& file, const std::string& templatePath, const std::string& targetPath) {
  try {
    std::ifstream in(templatePath, std::ios::binary);
    if (!in) return false;
    std::stringstream text;
    text << in.rdbuf();
    const std::string address = QUrl::fromLocalFile(QString::fromStdString(file)).toString(QUrl::FullyEncoded).toStdString();
    std::string page = ReplaceMarkerIgnoringCase(text.str(), "<!--FILENAME-->", EscapeHtml(address));
    if (LowerAscii(std::filesystem::path(file).extension().string()) == ".mp3") {
      // Without a summary the table stays empty, which simply removes the marker.
      std::string table;
      if (const auto lines = Mp3SummaryTable(file, true))
        for (const auto& line : *lines) table += line + "\r\n";
      page = ReplaceMarkerIgnoringCase(page, "<!--INFORMATION-->", table);
    }
    const std::string temp = targetPath + ".tmp";
    {
      // The block ends before the rename, so the stream is closed by then.
      std::ofstream out(temp, std::ios::binary | std::ios::trunc);
      out << page;
      if (!out) return false;
    }
    std::error_code ec;
    std::filesystem::rename(temp, targetPath, ec);
    if (ec) std::filesystem::remove(temp, ec);
    return !ec;
  } catch (...) {
    return false;
  }
}

}  // namespace ondo

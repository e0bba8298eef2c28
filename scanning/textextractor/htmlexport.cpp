#include "scanning/textextractor/htmlexport.h"

#include <cstdio>
#include <fstream>

#include "scanning/textextractor/session.h"
#include "scanning/extraction/textprotocol.h"

namespace ondo::extractor {

std::string HtmlOfText(const std::string& text, bool& inParagraph) {
  std::string html;
  html.reserve(text.size() + text.size() / 8);
  for (char c : text) {
    if (!inParagraph) {
      html += "<p>";
      inParagraph = true;
    }
    switch (c) {
      case '&': html += "&amp;"; break;
      case '<': html += "&lt;"; break;
      case '>': html += "&gt;"; break;
      case '"': html += "&quot;"; break;
      default: html += c; break;
    }
    if (c == '\n') {
      html += "</p>";
      inParagraph = false;
    }
  }
  return html;
}

namespace {

// Both modes: the text as it is read, written as HTML (or as it stands).
int RunExport(const std::vector<std::string>& arguments, bool html) {
  std::size_t i = 0;
  bool inverted = false;
  if (i < arguments.size() && arguments[i] == "--inverted") {
    inverted = true;
    ++i;
  }
  if (arguments.size() - i < 2 || arguments.size() - i > 3) {
    std::fprintf(stderr, "usage: ondo-textextractor %s [--inverted] <input> <output> [<link base>]\n",
                 html ? "--html" : "--text");
    return 2;
  }
  const std::string input = arguments[i];
  std::ofstream out(arguments[i + 1], std::ios::binary | std::ios::trunc);
  if (!out) return 3;
  if (html) out << "<html><head><meta charset=\"utf-8\"></head><body>";
  TextSession session;
  session.Start(input, false, inverted, "*");
  bool inParagraph = false;
  std::uint64_t code = 0;
  std::string data;
  int status = 0;
  while (session.Next(code, data)) {
    if (code == kTextReplyPiece) {
      if (html) {
        out << HtmlOfText(data, inParagraph);
      } else {
        out << data;
      }
      out.flush();
      continue;
    }
    if (code == kTextReplyError) {
      const std::uint32_t error = data.size() >= 4 ? static_cast<unsigned char>(data[0]) |
                                                         static_cast<unsigned char>(data[1]) << 8 |
                                                         static_cast<unsigned char>(data[2]) << 16 |
                                                         static_cast<std::uint32_t>(static_cast<unsigned char>(data[3])) << 24
                                                   : 0;
      std::fprintf(stderr, "The text of %s could not be read (error %u)\n", input.c_str(), error);
      status = 1;
    }
    break;  // the end of the document's own text, or its first member
  }
  session.Stop();
  if (html && inParagraph) out << "</p>";
  if (html) out << "</body></html>";
  out.flush();
  if (!out) return 3;
  return status;
}

}  // namespace

int RunHtmlExport(const std::vector<std::string>& arguments) { return RunExport(arguments, true); }

int RunTextExport(const std::vector<std::string>& arguments) { return RunExport(arguments, false); }

}  // namespace ondo::extractor

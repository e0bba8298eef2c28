#include "search/saved/xmlparts.h"

#include <QXmlStreamReader>

namespace ondo {
namespace {

bool IsXmlSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Trimmed, inner runs of white space packed to one blank.
std::string PackWhiteSpace(const std::string& text) {
  std::string packed;
  packed.reserve(text.size());
  bool pendingBlank = false;
  for (const char c : text) {
    if (IsXmlSpace(c)) {
      pendingBlank = !packed.empty();
      continue;
    }
    if (pendingBlank) packed += ' ';
    pendingBlank = false;
    packed += c;
  }
  return packed;
}

}  // namespace

std::string TXmlPart::Attribute(std::string_view attributeName) const {
  for (const auto& [key, value] : attributes)
    if (key == attributeName) return value;
  return {};
}

std::vector<TXmlPart> ScanXmlParts(std::string_view document) {
  std::vector<TXmlPart> parts;
  QXmlStreamReader reader(QByteArray::fromRawData(document.data(), static_cast<qsizetype>(document.size())));
  std::string pendingText;
  auto flushText = [&] {
    if (pendingText.empty()) return;
    std::string packed = PackWhiteSpace(pendingText);
    pendingText.clear();
    if (!packed.empty()) parts.push_back({TXmlPart::Content, {}, {}, std::move(packed)});
  };
  // The offset just past the last start tag, while no other token followed it:
  // an end tag at the same offset closes an empty-element tag.
  qint64 openStartEnd = -1;
  while (!reader.atEnd()) {
    const QXmlStreamReader::TokenType token = reader.readNext();
    if (token == QXmlStreamReader::Invalid) break;
    switch (token) {
      case QXmlStreamReader::StartElement: {
        flushText();
        TXmlPart part{TXmlPart::StartTag, reader.name().toString().toStdString(), {}, {}};
        for (const QXmlStreamAttribute& attribute : reader.attributes())
          part.attributes.emplace_back(attribute.qualifiedName().toString().toStdString(),
                                       attribute.value().toString().toStdString());
        parts.push_back(std::move(part));
        openStartEnd = reader.characterOffset();
        continue;
      }
      case QXmlStreamReader::EndElement:
        if (openStartEnd == reader.characterOffset()) {
          parts.pop_back();  // "<a/>": neither a start nor an end tag
        } else {
          flushText();
          parts.push_back({TXmlPart::EndTag, reader.name().toString().toStdString(), {}, {}});
        }
        break;
      case QXmlStreamReader::Characters:
        // White space that would lead the text is trimmed anyway: the
        // indentation between tags costs nothing.
        if (pendingText.empty() && reader.isWhitespace()) break;
        pendingText += reader.text().toString().toStdString();
        break;
      default:
        break;
    }
    openStartEnd = -1;
  }
  flushText();
  return parts;
}

}  // namespace ondo

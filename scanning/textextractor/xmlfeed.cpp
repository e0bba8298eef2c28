/*
 * Feeds an XML document to the stream reader in blocks, fetching another only when the parser has
 * used up its input.
 */
#include "scanning/textextractor/xmlfeed.h"

#include <algorithm>

namespace ondo::extractor {
namespace {

constexpr std::size_t kBlockBytes = 1u << 20;

}  // namespace

TFedXmlReader::TFedXmlReader(std::string_view bytes) : bytes_(bytes) { Feed(); }

bool TFedXmlReader::Feed() {
  if (fed_ >= bytes_.size()) return false;
  const std::size_t n = std::min(kBlockBytes, bytes_.size() - fed_);
  reader_.addData(QByteArray(bytes_.data() + fed_, static_cast<qsizetype>(n)));
  fed_ += n;
  return true;
}

QXmlStreamReader::TokenType TFedXmlReader::Next() {
  for (;;) {
    const QXmlStreamReader::TokenType token = reader_.readNext();
    // Premature end is recoverable: after addData, readNext resumes where it stopped. Once no
    // bytes remain, the same error goes to the caller, marking a truncated document.
    if (token != QXmlStreamReader::Invalid || reader_.error() != QXmlStreamReader::PrematureEndOfDocumentError ||
        !Feed()) {
      return token;
    }
  }
}

}  // namespace ondo::extractor

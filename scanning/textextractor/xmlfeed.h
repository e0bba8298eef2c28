#pragma once
// An XML reader over a document held in memory that is handed the bytes a
// block at a time: the reader then never holds the whole document as UTF-16
// text (twice its size in bytes), only the block it is reading.
#include <QXmlStreamReader>

#include <cstddef>
#include <string_view>

namespace ondo::extractor {

class TFedXmlReader {
 public:
  // `bytes` must outlive the reader.
  explicit TFedXmlReader(std::string_view bytes);

  // The next token, handing the reader more bytes whenever it has read
  // what it was given.
  QXmlStreamReader::TokenType Next();
  // The end of the document or an error.
  bool AtEnd() const { return reader_.atEnd(); }
  // The document is not well-formed (its end missing counts).
  bool HasError() const { return reader_.hasError(); }
  QXmlStreamReader& Reader() { return reader_; }

 private:
  bool Feed();

  std::string_view bytes_;
  std::size_t fed_ = 0;
  QXmlStreamReader reader_;
};

}  // namespace ondo::extractor

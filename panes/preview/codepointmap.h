#pragma once
// Positions in a UTF-16 text counted two ways: code points (what hit
// positions count) and UTF-16 units (what Qt and web pages count). Made
// once over the text; look-ups are binary searches over its surrogate pairs.
#include <cstdint>
#include <vector>

#include <QString>

namespace ondo {

class TCodePointMap {
 public:
  TCodePointMap() = default;
  explicit TCodePointMap(const QString& text);
  // Code points of the text.
  int32_t Length() const { return length_; }
  int ToUtf16(int32_t codePoint) const;
  int32_t ToCodePoint(int utf16) const;

 private:
  int32_t length_ = 0;
  std::vector<int> pairsUtf16_;     // UTF-16 offsets of surrogate pairs
  std::vector<int32_t> pairsCode_;  // their code-point positions
};

}  // namespace ondo

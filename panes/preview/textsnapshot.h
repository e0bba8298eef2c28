#pragma once
// A highlighter range over a fixed copy of a document's text (UTF-16, with
// U+2029 or U+2028 where the document breaks a line): the moves, the text
// (breaks read as CR LF) and the comparison. Derived ranges add what the
// document does with colours, bold and scrolling.
#include <memory>

#include <QString>

#include "panes/preview/bookmark.h"
#include "panes/preview/codepointmap.h"

namespace ondo {

struct TTextSnapshot {
  TTextSnapshot() = default;
  explicit TTextSnapshot(QString text) : raw(std::move(text)), map(raw) {}
  QString raw;
  TCodePointMap map;
};

class TTextSnapshotRange : public THighlightRange {
 public:
  TTextSnapshotRange(std::shared_ptr<const TTextSnapshot> text, int32_t start, int32_t end)
      : text_(std::move(text)), start_(start), end_(end) {}

  void ExpandToDocument() override;
  void StartToTextStart() override { start_ = 0; }
  void Collapse(bool toStart) override;
  int32_t MoveStart(int32_t count) override;
  int32_t MoveEnd(int32_t count) override;
  std::string Text() const override;
  // Ranges of the same snapshot only (others compare as equal).
  int32_t CompareStart(const THighlightRange& other) const override;

  int32_t Start() const { return start_; }
  int32_t End() const { return end_; }
  int StartUtf16() const { return text_->map.ToUtf16(start_); }
  int EndUtf16() const { return text_->map.ToUtf16(end_); }
  const std::shared_ptr<const TTextSnapshot>& Snapshot() const { return text_; }

 private:
  std::shared_ptr<const TTextSnapshot> text_;
  int32_t start_;
  int32_t end_;
};

}  // namespace ondo

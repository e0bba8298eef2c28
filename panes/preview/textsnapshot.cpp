/*
 * Moves the two ends of a range over an unchanging text. Positions are code points kept within the
 * text with start not after end, and a move that would cross the other end drags it along.
 */
#include "panes/preview/textsnapshot.h"

#include <algorithm>

namespace ondo {

void TTextSnapshotRange::ExpandToDocument() {
  start_ = 0;
  end_ = text_->map.Length();
}

void TTextSnapshotRange::Collapse(bool toStart) {
  if (toStart) {
    end_ = start_;
  } else {
    start_ = end_;
  }
}

int32_t TTextSnapshotRange::MoveStart(int32_t count) {
  // The sum is made in 64 bits so a huge count cannot overflow. With length 10 and start 8, a
  // count of 5 stops at 10 and returns 2.
  const auto to = static_cast<int32_t>(std::clamp<int64_t>(int64_t{start_} + count, 0, text_->map.Length()));
  const int32_t moved = to - start_;
  start_ = to;
  end_ = std::max(end_, start_);
  return moved;
}

int32_t TTextSnapshotRange::MoveEnd(int32_t count) {
  const auto to = static_cast<int32_t>(std::clamp<int64_t>(int64_t{end_} + count, 0, text_->map.Length()));
  const int32_t moved = to - end_;
  end_ = to;
  start_ = std::min(start_, end_);
  return moved;
}

std::string TTextSnapshotRange::Text() const {
  const int from = StartUtf16();
  QString text = text_->raw.mid(from, EndUtf16() - from);
  text.replace(QChar(QChar::ParagraphSeparator), QStringLiteral("\r\n"));
  text.replace(QChar(QChar::LineSeparator), QStringLiteral("\r\n"));
  return text.toStdString();
}

int32_t TTextSnapshotRange::CompareStart(const THighlightRange& other) const {
  // Sameness is judged by the shared pointer, not by equal text.
  const auto* range = dynamic_cast<const TTextSnapshotRange*>(&other);
  return range && range->text_ == text_ ? start_ - range->start_ : 0;
}

}  // namespace ondo

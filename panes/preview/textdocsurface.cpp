/*
 * Lets a highlighter read, colour, embolden and scroll to stretches of a QTextDocument. The
 * surface takes one snapshot of the text, and its body range and each duplicate share that
 * snapshot, so positions are counted against the same text. Edits build a fresh QTextCursor from
 * the UTF-16 positions and touch formats only, which keeps those positions valid.
 */
#include "panes/preview/textdocsurface.h"

#include <QScrollBar>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <algorithm>

namespace ondo {

namespace {

class TTextDocumentRange : public TTextSnapshotRange {
 public:
  TTextDocumentRange(std::shared_ptr<const TTextSnapshot> text, QPointer<QTextDocument> document,
                     QPointer<QTextEdit> view, int32_t start, int32_t end)
      : TTextSnapshotRange(std::move(text), start, end), document_(std::move(document)), view_(std::move(view)) {}

  std::unique_ptr<THighlightRange> Duplicate() const override {
    return std::make_unique<TTextDocumentRange>(Snapshot(), document_, view_, Start(), End());
  }
  // The first character stands for the whole range. -1 means no background, and the alpha byte is
  // masked off, so opaque yellow reads as 0xFFFF00 and can be handed back to SetBackColor
  // unchanged.
  int32_t BackColor() const override {
    const QTextCharFormat format = FirstFormat();
    if (!format.hasProperty(QTextFormat::BackgroundBrush)) return -1;
    return static_cast<int32_t>(format.background().color().rgb() & 0xFFFFFF);
  }
  void SetBackColor(int32_t rgb) override {
    if (!document_) return;
    if (rgb >= 0) {
      QTextCharFormat format;
      format.setBackground(QColor::fromRgb(static_cast<QRgb>(rgb) | 0xFF000000u));
      Selection().mergeCharFormat(format);
      return;
    }
    // Each character keeps its format without a background of its own.
    for (int at = StartUtf16(); at < EndUtf16(); ++at) {
      // Merging a format can add or replace properties but not remove one, so clearing has to set
      // a whole format, one position at a time.
      QTextCursor one(document_);
      one.setPosition(at);
      one.setPosition(at + 1, QTextCursor::KeepAnchor);
      QTextCharFormat format = one.charFormat();
      format.clearBackground();
      one.setCharFormat(format);
    }
  }
  bool Bold() const override { return FirstFormat().fontWeight() >= QFont::Bold; }
  void ToggleBold() override {
    if (!document_) return;
    QTextCharFormat format;
    // Bold() looks at the first character only, so a mixed range ends up uniform.
    format.setFontWeight(Bold() ? QFont::Normal : QFont::Bold);
    Selection().mergeCharFormat(format);
  }
  void ScrollIntoView() override {
    QTextEdit* view = view_;
    if (!view || !document_) return;
    QTextCursor cursor(document_);
    cursor.setPosition(StartUtf16());
    const QRect place = view->cursorRect(cursor);
    QScrollBar* bar = view->verticalScrollBar();
    // cursorRect is relative to the viewport, so adding its top to the present scroll value brings
    // the line to the upper edge; the scroll bar clamps the result.
    bar->setValue(bar->value() + place.top());
  }

 private:
  QTextCursor Selection() const {
    QTextCursor cursor(document_);
    cursor.setPosition(StartUtf16());
    cursor.setPosition(EndUtf16(), QTextCursor::KeepAnchor);
    return cursor;
  }
  QTextCharFormat FirstFormat() const {
    if (!document_) return {};
    QTextCursor cursor(document_);
    const int from = StartUtf16();
    cursor.setPosition(from);
    // charFormat describes the character before the cursor, so the cursor must stand one past the
    // first character.
    if (End() > Start()) cursor.setPosition(from + 1, QTextCursor::KeepAnchor);
    return cursor.charFormat();
  }

  QPointer<QTextDocument> document_;
  QPointer<QTextEdit> view_;
};

}  // namespace

TTextDocumentSurface::TTextDocumentSurface(QTextDocument* document, QTextEdit* view)
    : document_(document), view_(view), text_(std::make_shared<TTextSnapshot>()) {
  if (!document_) return;
  // Raw text keeps U+2029 and U+2028 as single units, so its indexes match cursor positions.
  QString raw = document_->toRawText();
  // The document's closing paragraph break is no part of its text.
  raw.truncate(std::min<int>(static_cast<int>(raw.size()), std::max(0, document_->characterCount() - 1)));
  text_ = std::make_shared<const TTextSnapshot>(std::move(raw));
}

std::unique_ptr<THighlightRange> TTextDocumentSurface::BodyRange() {
  if (!document_) return nullptr;
  return std::make_unique<TTextDocumentRange>(text_, document_, view_, 0, Length());
}

}  // namespace ondo

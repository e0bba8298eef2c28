#pragma once
// The highlighter's document model over a QTextDocument (the plain
// text-browser previews): ranges are pairs of code-point positions into the
// document's text, turned into the document's UTF-16 positions for every
// edit; a paragraph or line break reads as CR LF, as a web page's text does.
// Colours and bold go into the characters' formats. Scrolling needs the
// QTextEdit that shows the document (none: it does nothing).
//
// The document's text is read once when the surface is made and must not be
// edited meanwhile (formats may change); ranges of a document that is gone
// do nothing. User-interface thread only.
#include <memory>

#include <QPointer>
#include <QString>
#include <QTextDocument>
#include <QTextEdit>

#include "panes/preview/bookmark.h"
#include "panes/preview/textsnapshot.h"


namespace ondo {

class TTextDocumentSurface : public THighlightSurface {
 public:
  explicit TTextDocumentSurface(QTextDocument* document, QTextEdit* view = nullptr);

  int32_t FrameCount() override { return 0; }
  THighlightSurface* Frame(int32_t) override { return nullptr; }
  std::unique_ptr<THighlightRange> BodyRange() override;
  bool ReadyComplete() override { return true; }

  // Code points of the text (without the document's closing break).
  int32_t Length() const { return text_->map.Length(); }

 private:
  QPointer<QTextDocument> document_;
  QPointer<QTextEdit> view_;
  std::shared_ptr<const TTextSnapshot> text_;
};

}  // namespace ondo

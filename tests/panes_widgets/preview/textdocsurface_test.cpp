/*
 * Checks that a QTextDocument can be searched and marked through the highlight surface interface.
 * A small adapter lets the shared highlight table run over plain text, a second test pins how
 * positions are counted and line breaks read, and the last follows a hit from search to bold mark
 * to scrolling in a visible browser.
 */
#include "panes/preview/textdocsurface.h"

#include <gtest/gtest.h>

#include <QTextBrowser>
#include <QScrollBar>
#include <QTextDocument>

#include "tests/panes/highlight_cases.h"

namespace ondo::test {
namespace {

// A document that owns its QTextDocument (plain text, CR LF as paragraphs).
class OwnedTextDocument : public THighlightSurface {
 public:
  explicit OwnedTextDocument(const std::string& text) {
    document_.setPlainText(QString::fromStdString(text).replace("\r\n", "\n"));
    surface_ = std::make_unique<TTextDocumentSurface>(&document_);
  }
  // The adapter is a single document without frames, complete from the start, so the highlighter
  // has nothing to wait for or descend into.
  int32_t FrameCount() override { return 0; }
  THighlightSurface* Frame(int32_t) override { return nullptr; }
  std::unique_ptr<THighlightRange> BodyRange() override { return surface_->BodyRange(); }
  bool ReadyComplete() override { return true; }

 private:
  // Declared before surface_, which holds its address, so the surface is destroyed first.
  QTextDocument document_;
  std::unique_ptr<TTextDocumentSurface> surface_;
};

TEST(TextDocumentSurface, TheHighlightTablePasses) {
  RunHighlightTable([](const std::string& text) { return std::make_unique<OwnedTextDocument>(text); });
}

TEST(TextDocumentSurface, CountsCodePointsAndReadsBreaksAsCrLf) {
  QTextDocument document;
  // The literal is split because the "a" would otherwise be read as a further hex digit of the
  // escape.
  document.setPlainText(QString::fromUtf8("\xF0\x9D\x84\x9E" "a\nb"));
  TTextDocumentSurface surface(&document);
  // The first character is four bytes in UTF-8 and two units in a QString but counts once; with
  // "a", the break and "b" that makes 4.
  EXPECT_EQ(surface.Length(), 4);
  auto range = surface.BodyRange();
  EXPECT_EQ(range->Text(), "\xF0\x9D\x84\x9E" "a\r\nb");
  range->Collapse(true);
  EXPECT_EQ(range->MoveStart(1), 1);
  EXPECT_EQ(range->MoveEnd(1), 1);
  EXPECT_EQ(range->Text(), "a");
  // Only the break and "b" are left, so a move of 10 stops at the end and reports 2.
  EXPECT_EQ(range->MoveEnd(10), 2);
}

TEST(TextDocumentSurface, AnHtmlPreviewIsMarkedAndScrolledInItsBrowser) {
  QTextBrowser browser;
  std::string html = "<p>top</p>";
  // The filler makes the page far taller than the 200 pixel browser, so the needle can be seen
  // only after scrolling.
  for (int i = 0; i < 200; ++i) html += "<p>filler line</p>";
  html += "<p>needle</p>";
  browser.setHtml(QString::fromStdString(html));
  browser.resize(300, 200);
  browser.show();
  TTextDocumentSurface surface(browser.document(), &browser);
  TDocumentBookmarkList list;
  FakeHitSource needle({"needle"});
  Highlight(&surface, &needle, &list, true);
  ASSERT_EQ(list.bookmarks.size(), 1u);
  ShowCurrentBookmark(&list, &surface);
  EXPECT_TRUE(list.bookmarks[0].range->Bold());
  EXPECT_GT(browser.verticalScrollBar()->value(), 0) << "the hit is scrolled into view";
}

}  // namespace
}  // namespace ondo::test

/*
 * Shows a document either as drawn PDF pages or as plain text, read directly or made by a
 * converter process, and lays hit highlights over it. ViewFile closes the old document, chooses
 * the path and sets open_, without which text and highlights are refused. Positions throughout are
 * code points into shown_, which is filled on demand, page by page for a PDF; Utf16Index turns
 * them into the units that Qt counts. Highlights gather in highlights_ and are painted together
 * from a timer, while selection_ links hit navigation, Find and copying.
 */
#include "panes/preview/documentview.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QInputDialog>
#include <QKeyEvent>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfSelection>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedLayout>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <atomic>

#include "core/tempfiles.h"
#include "platform/folders.h"

namespace ondo {

namespace {

constexpr int kPageGap = 8;
constexpr int64_t kSliceCodePoints = 65536;

// Rewinds before and after the look, so the reader that follows starts at the first byte. A file
// shorter than five bytes is no PDF.
bool IsPdf(platform::IFileRedirect* redirect) {
  char head[5] = {};
  uint32_t got = 0;
  redirect->Seek(0, 0);
  redirect->Read(head, 5, &got);
  redirect->Seek(0, 0);
  return got == 5 && std::string(head, 5) == "%PDF-";
}

std::string ToUtf8(const std::u32string& points) { return QString::fromUcs4(points.data(), static_cast<qsizetype>(points.size())).toStdString(); }

// The UTF-16 index of code point `index` in `text`.
int Utf16Index(const QString& text, int64_t index) {
  // Walks from the start of the text, a surrogate pair counting as two units: after a letter and a
  // pair, index 2 gives 3. An index past the end gives the text's size, which keeps cursor
  // positions in range.
  int units = 0;
  for (int64_t i = 0; i < index && units < text.size(); ++i)
    units += text.at(units).isHighSurrogate() && units + 1 < text.size() ? 2 : 1;
  return units;
}

// The viewer's scroll codes on one bar: 3 page back, 4 page on, 5 line back,
// 6 line on, 7 to the start (position 0) or the end.
void Scroll(QScrollBar* bar, int code, int position) {
  switch (code) {
    case 3: bar->triggerAction(QAbstractSlider::SliderPageStepSub); break;
    case 4: bar->triggerAction(QAbstractSlider::SliderPageStepAdd); break;
    case 5: bar->triggerAction(QAbstractSlider::SliderSingleStepSub); break;
    case 6: bar->triggerAction(QAbstractSlider::SliderSingleStepAdd); break;
    case 7: bar->setValue(position == 0 ? bar->minimum() : bar->maximum()); break;
    default: break;
  }
}

// Gives the code handed to the keyDown event, or 0 for a key that is left to the views. Plus and
// minus have separate codes on the keypad, and the equals key shares the code of the main plus
// key.
int KeyCode(const QKeyEvent& event) {
  switch (event.key()) {
    case Qt::Key_Plus: return event.modifiers() & Qt::KeypadModifier ? 107 : 187;
    case Qt::Key_Equal: return 187;
    case Qt::Key_Minus: return event.modifiers() & Qt::KeypadModifier ? 109 : 189;
    case Qt::Key_F: return 70;
    case Qt::Key_F3: return 114;
    default: return 0;
  }
}

}  // namespace

// The PDF pages at the width of the view, each drawn when it shows, with
// the hit rectangles over it.
class TPdfPages : public QWidget {
 public:
  // A rectangle relative to the top left corner of its page; painting scales it, so marks stay
  // valid when the width changes.
  struct TMark {
    int page;
    QRectF box;  // in points
    QColor colour;
  };

  explicit TPdfPages(QWidget* parent) : QWidget(parent) {}

  // The document is borrowed from the view. Cached images and marks belong to the previous one and
  // must go with it.
  void SetDocument(QPdfDocument* document, int width) {
    document_ = document;
    cache_.clear();
    marks_.clear();
    Layout(width);
  }

  // Fits the first page to the width between two gaps and uses that scale for all pages: a width
  // of 1216 and a first page 600 points wide give (1216 - 16) / 600 = 2. A later, wider page
  // therefore runs past the edge.
  void Layout(int width) {
    tops_.clear();
    int y = 0;
    scale_ = 1.0;
    const int pages = document_ ? document_->pageCount() : 0;
    if (pages > 0) {
      const QSizeF first = document_->pagePointSize(0);
      if (first.width() > 0) scale_ = std::max(0.1, (width - 2.0 * kPageGap) / first.width());
    }
    for (int p = 0; p < pages; ++p) {
      // Each top leaves a gap above its page: two pages drawn 800 pixels high start at 8 and 816.
      tops_.push_back(y + kPageGap);
      y += kPageGap + static_cast<int>(document_->pagePointSize(p).height() * scale_);
    }
    resize(std::max(width, 10), std::max(y + kPageGap, 10));
    // The images were drawn at the former scale.
    cache_.clear();
    update();
  }

  void SetMarks(std::vector<TMark> marks) {
    marks_ = std::move(marks);
    update();
  }

  // The top of the page in the widget, or of a box on it.
  int TopOf(int page, double pointY = 0) const {
    return page >= 0 && page < static_cast<int>(tops_.size()) ? tops_[static_cast<std::size_t>(page)] + static_cast<int>(pointY * scale_) : 0;
  }
  int RenderedPages() const { return rendered_; }

 protected:
  void paintEvent(QPaintEvent* event) override {
    QPainter painter(this);
    painter.fillRect(event->rect(), QColor(128, 128, 128));
    if (!document_) return;
    for (int p = 0; p < static_cast<int>(tops_.size()); ++p) {
      const QSizeF points = document_->pagePointSize(p);
      const QRect box(kPageGap, tops_[static_cast<std::size_t>(p)], static_cast<int>(points.width() * scale_),
                      static_cast<int>(points.height() * scale_));
      // Pages outside the exposed area are neither rendered nor cached, so opening a long document
      // costs only the pages that show.
      if (!box.intersects(event->rect())) continue;
      auto found = cache_.find(p);
      if (found == cache_.end()) {
        // Holds at most nine page images; when a tenth is needed, all are dropped before it is
        // added.
        if (cache_.size() > 8) cache_.clear();
        found = cache_.emplace(p, document_->render(p, box.size())).first;
        ++rendered_;
      }
      // The rendered image can be transparent where the page is empty, so white paper goes under
      // it.
      painter.fillRect(box, Qt::white);
      painter.drawImage(box.topLeft(), found->second);
      for (const TMark& mark : marks_) {
        if (mark.page != p) continue;
        QColor fill = mark.colour;
        // A translucent fill lets the text under the mark show through.
        fill.setAlpha(110);
        painter.fillRect(QRectF(box.left() + mark.box.left() * scale_, box.top() + mark.box.top() * scale_,
                                mark.box.width() * scale_, mark.box.height() * scale_),
                         fill);
      }
    }
  }

 private:
  QPdfDocument* document_ = nullptr;
  std::vector<int> tops_;
  double scale_ = 1.0;
  std::map<int, QImage> cache_;
  std::vector<TMark> marks_;
  int rendered_ = 0;
};

TDocumentView::TDocumentView(QWidget* parent) : QWidget(parent) {
  stack_ = new QStackedLayout(this);
  stack_->setContentsMargins(0, 0, 0, 0);
  pdfArea_ = new QScrollArea(this);
  // TPdfPages sets its own size in Layout, and the scroll area scrolls over it.
  pdfArea_->setWidgetResizable(false);
  pdfArea_->setAlignment(Qt::AlignHCenter);
  pages_ = new TPdfPages(pdfArea_);
  pdfArea_->setWidget(pages_);
  text_ = new QTextBrowser(this);
  // The text view follows no link itself: anchorClicked hands local ones to viewThisFile and drops
  // those with another scheme, such as http.
  text_->setOpenLinks(false);
  text_->setOpenExternalLinks(false);
  text_->setReadOnly(true);
  stack_->addWidget(text_);
  stack_->addWidget(pdfArea_);
  for (QWidget* view : {static_cast<QWidget*>(text_), static_cast<QWidget*>(pdfArea_)}) view->installEventFilter(this);
  text_->viewport()->installEventFilter(this);
  connect(text_, &QTextBrowser::anchorClicked, this, [this](const QUrl& url) {
    if (!events_.viewThisFile) return;
    if (url.isLocalFile() || url.scheme().isEmpty()) events_.viewThisFile(url.toLocalFile().toStdString());
  });
}

TDocumentView::~TDocumentView() = default;

QWidget* TDocumentView::PdfView() const { return pages_; }

void TDocumentView::Fail(int number, const std::string& text) {
  errorNumber_ = number;
  errorText_ = text;
}

bool TDocumentView::ViewFile(const std::string& path, platform::IFileRedirect* redirect, int specType) {
  CloseFile();
  errorNumber_ = 0;
  errorText_.clear();
  if (redirect) {
    if (const int opened = redirect->Open(path); opened != 0) {
      Fail(opened, "The file cannot be opened.");
      return false;
    }
  }
  // Type 4005 skips the PDF test and has the file read as plain text. Without a redirect there is
  // nothing to test or read here, so the converter gets the path.
  const bool pdf = specType != 4005 && redirect && IsPdf(redirect);
  const bool shown = pdf ? ViewPdf(redirect) : ViewConverted(path, redirect, specType == 4005);
  if (redirect) redirect->Close();
  if (!shown) return false;
  // Set before the events, so that a handler can already read the text and add highlights.
  open_ = true;
  if (events_.fileChange) events_.fileChange(true);
  if (events_.readAheadDone) events_.readAheadDone();
  return true;
}

bool TDocumentView::ViewPdf(platform::IFileRedirect* redirect) {
  // The whole file is read into memory, because ViewFile closes the redirect on return while pages
  // are rendered later, as they come into view.
  QByteArray bytes;
  char chunk[65536];
  for (uint32_t got = 0; redirect->Read(chunk, sizeof chunk, &got) == 0 && got > 0;) bytes.append(chunk, got);
  auto document = std::make_unique<QPdfDocument>(nullptr);
  // The document reads from the buffer as long as it lives; as its child, the buffer is deleted
  // with it.
  auto* buffer = new QBuffer(document.get());
  buffer->setData(bytes);
  buffer->open(QIODevice::ReadOnly);
  document->load(buffer);
  if (document->status() != QPdfDocument::Status::Ready || document->pageCount() <= 0) {
    Fail(static_cast<int>(document->error()), "The PDF document cannot be read.");
    return false;
  }
  pdf_ = std::move(document);
  showsPdf_ = true;
  formatName_ = "Adobe PDF";
  stack_->setCurrentWidget(pdfArea_);
  pages_->SetDocument(pdf_.get(), std::max(pdfArea_->viewport()->width(), 200));
  pdfArea_->verticalScrollBar()->setValue(0);
  return true;
}

bool TDocumentView::ViewConverted(const std::string& path, platform::IFileRedirect* redirect, bool asText) {
  QString text;
  if (asText && redirect) {
    QByteArray bytes;
    char chunk[65536];
    for (uint32_t got = 0; redirect->Read(chunk, sizeof chunk, &got) == 0 && got > 0;) bytes.append(chunk, got);
    text = QString::fromUtf8(bytes);
    formatName_ = "Text";
  } else {
    static std::atomic<int> serial{0};
    QDir folder(QString::fromStdString(ProductTempFolder()));
    // The process id and a running number keep conversions apart, in this process and between
    // several.
    const QString name = QString("docview-%1-%2").arg(QCoreApplication::applicationPid()).arg(++serial);
    // After cd, folder names the new directory itself. The removeRecursively calls below depend on
    // it: without the early return they would delete the product's whole temporary folder.
    if (!folder.mkpath(name) || !folder.cd(name)) {
      Fail(-1, "No folder for the conversion.");
      return false;
    }
    const QString output = folder.filePath("page.txt");
    QStringList arguments{"--text"};
    if (redirect && redirect->Inverted()) arguments << "--inverted";
    arguments << QString::fromStdString(path) << output;
    QProcess converter;
    converter.setWorkingDirectory(folder.path());
    const std::string program =
        converter_.empty() ? platform::ProgramFolder() + "/ondo-textextractor" : converter_;
    converter.start(QString::fromStdString(program), arguments);
    bool cut = false;
    if (!converter.waitForStarted(5000)) {
      folder.removeRecursively();
      Fail(-1, "The document converter does not start.");
      return false;
    }
    // The wait is cut into pieces of 20 ms so that ShouldCut can be asked in between; the calling
    // thread stays blocked until the converter ends or is killed.
    while (!converter.waitForFinished(20)) {
      if (redirect && redirect->ShouldCut()) {
        converter.kill();
        converter.waitForFinished(2000);
        redirect->MarkCut();
        cut = true;
        break;
      }
    }
    QFile page(output);
    // The output must be read before its folder is removed.
    if (page.open(QIODevice::ReadOnly)) text = QString::fromUtf8(page.readAll());
    page.close();
    folder.removeRecursively();
    const bool done = converter.exitStatus() == QProcess::NormalExit && converter.exitCode() == 0;
    // A killed converter does not exit normally, so after a cut its exit state is ignored and
    // whatever text it had written is shown.
    if (!cut && !done) {
      Fail(converter.exitCode(), QString::fromUtf8(converter.readAllStandardError()).trimmed().toStdString());
      return false;
    }
    formatName_ = "Document text";
  }
  // Plain text: no markup is parsed, and the hits are extra selections.
  text_->setPlainText(text);
  showsPdf_ = false;
  stack_->setCurrentWidget(text_);
  text_->verticalScrollBar()->setValue(0);
  return true;
}

// Drops everything that belongs to the document but keeps the styles and the last search text. A
// repaint still waiting in its timer then finds no highlights. The event comes last, when the view
// is already empty, and only if a document was open.
void TDocumentView::CloseFile() {
  const bool wasOpen = open_;
  open_ = false;
  pdf_.reset();
  pages_->SetDocument(nullptr, pdfArea_->viewport()->width());
  text_->clear();
  text_->setExtraSelections({});
  highlights_.clear();
  shown_.clear();
  pageStarts_.clear();
  selection_ = {0, 0};
  formatName_.clear();
  if (wasOpen && events_.fileChange) events_.fileChange(false);
}

// False means that no document is open; a cancelled dialog still gives true.
bool TDocumentView::Print() {
  if (!open_) return false;
  QPrinter printer;
  QPrintDialog dialog(&printer, this);
  if (dialog.exec() != QDialog::Accepted) return true;
  if (!showsPdf_) {
    text_->print(&printer);
    return true;
  }
  QPainter painter(&printer);
  for (int p = 0; p < pdf_->pageCount(); ++p) {
    // A printer starts on its first page, so a new one is begun only from the second on.
    if (p > 0) printer.newPage();
    const QRect area = painter.viewport();
    const QSizeF points = pdf_->pagePointSize(p);
    // The smaller ratio keeps the whole page on the paper: an area of 1200 by 1500 and a page of
    // 600 by 1000 points give 1.5, not 2.
    const double scale = std::min(area.width() / points.width(), area.height() / points.height());
    painter.drawImage(QPoint(0, 0), pdf_->render(p, (points * scale).toSize()));
  }
  return true;
}

void TDocumentView::CopyToClipboard() {
  if (!showsPdf_) {
    text_->copy();
    return;
  }
  const auto [start, end] = selection_;
  if (end <= start) return;
  // The selection may reach into pages whose text has not been read yet.
  ReadPdfTextUpTo(end);
  QApplication::clipboard()->setText(QString::fromStdString(
      ToUtf8(shown_.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start)))));
}

void TDocumentView::ScrollVertical(int code, int position) {
  Scroll(showsPdf_ ? pdfArea_->verticalScrollBar() : text_->verticalScrollBar(), code, position);
}

void TDocumentView::ScrollHorizontal(int code, int position) {
  Scroll(showsPdf_ ? pdfArea_->horizontalScrollBar() : text_->horizontalScrollBar(), code, position);
}

// Appends page texts in order until shown_ covers the offset or the pages run out, with
// pageStarts_ holding where each begins. The line feed after a page keeps its last word apart from
// the next page's first: pages of 100 and 50 characters start at 0 and 101 and take 152 in all.
void TDocumentView::ReadPdfTextUpTo(int64_t offset) const {
  if (!pdf_) return;
  while (static_cast<int64_t>(shown_.size()) <= offset && static_cast<int>(pageStarts_.size()) < pdf_->pageCount()) {
    pageStarts_.push_back(static_cast<int64_t>(shown_.size()));
    shown_ += pdf_->getAllText(static_cast<int>(pageStarts_.size()) - 1).text().toStdU32String();
    shown_ += U'\n';
  }
}

// For a PDF this is the count read so far, not that of the whole document. For text the first call
// fills shown_, which is why other methods call it and ignore the result.
int64_t TDocumentView::RawTextCount() const {
  if (!open_) return 0;
  if (!showsPdf_ && shown_.empty()) shown_ = text_->toPlainText().toStdU32String();
  return static_cast<int64_t>(shown_.size());
}

std::optional<std::string> TDocumentView::RawText(int64_t offset) const {
  if (!open_ || offset < 0) return std::nullopt;
  if (showsPdf_) {
    ReadPdfTextUpTo(offset);
    if (offset >= static_cast<int64_t>(shown_.size())) return std::nullopt;
    // The first page start beyond the offset ends the slice, so a PDF slice never crosses a page;
    // on the last page read, the slice runs to the end of shown_.
    const auto page = std::upper_bound(pageStarts_.begin(), pageStarts_.end(), offset);
    const int64_t end = page == pageStarts_.end() ? static_cast<int64_t>(shown_.size()) : *page;
    return ToUtf8(shown_.substr(static_cast<std::size_t>(offset), static_cast<std::size_t>(end - offset)));
  }
  RawTextCount();
  if (offset >= static_cast<int64_t>(shown_.size())) return std::nullopt;
  return ToUtf8(shown_.substr(static_cast<std::size_t>(offset), static_cast<std::size_t>(kSliceCodePoints)));
}

QColor TDocumentView::StyleColour(int style) const {
  // A style that was never defined shows as yellow.
  const auto found = styles_.find(style);
  const uint32_t rgb = found == styles_.end() ? 0xFFFF00u : found->second;
  return QColor((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
}

bool TDocumentView::AddHighlight(const platform::TDocumentHighlight& highlight, int style) {
  if (!open_ || highlight.end <= highlight.start) return false;
  highlights_.push_back({highlight, style});
  ScheduleRepaint();
  return true;
}

void TDocumentView::ClearHighlights(int first, int last) {
  std::erase_if(highlights_, [&](const TStyledHighlight& h) { return h.range.id >= first && h.range.id <= last; });
  ScheduleRepaint();
}

// Marks come in runs (every hit of a document): they are painted once the
// run is over.
void TDocumentView::ScheduleRepaint() {
  if (repaintPending_) return;
  repaintPending_ = true;
  // With the view as context, the call is dropped if the view is destroyed first.
  QTimer::singleShot(0, this, [this] {
    repaintPending_ = false;
    RepaintHighlights();
  });
}

void TDocumentView::RepaintHighlights() {
  if (showsPdf_) {
    std::vector<TPdfPages::TMark> marks;
    for (const TStyledHighlight& h : highlights_) {
      ReadPdfTextUpTo(h.range.end);
      // The page is the last one that starts at or before the position: with starts 0 and 101,
      // position 150 is on page 1, 49 characters in.
      const auto page = std::upper_bound(pageStarts_.begin(), pageStarts_.end(), h.range.start) - pageStarts_.begin() - 1;
      if (page < 0) continue;
      const int64_t pageStart = pageStarts_[static_cast<std::size_t>(page)];
      const QString pageText = pdf_->getAllText(static_cast<int>(page)).text();
      const int from = Utf16Index(pageText, h.range.start - pageStart);
      // A hit that runs on into the next page is cut at the end of this one, since Utf16Index
      // stops at the page text's size.
      const int to = Utf16Index(pageText, h.range.end - pageStart);
      const QPdfSelection selection = pdf_->getSelectionAtIndex(static_cast<int>(page), from, to - from);
      // A selection over several lines has several outlines, and each becomes a mark of its own.
      for (const QPolygonF& polygon : selection.bounds())
        marks.push_back({static_cast<int>(page), polygon.boundingRect(), StyleColour(h.style)});
    }
    pages_->SetMarks(std::move(marks));
    return;
  }
  RawTextCount();
  const QString plain = QString::fromUcs4(shown_.data(), static_cast<qsizetype>(shown_.size()));
  QList<QTextEdit::ExtraSelection> selections;
  for (const TStyledHighlight& h : highlights_) {
    QTextEdit::ExtraSelection selection;
    selection.cursor = QTextCursor(text_->document());
    selection.cursor.setPosition(Utf16Index(plain, h.range.start));
    selection.cursor.setPosition(Utf16Index(plain, h.range.end), QTextCursor::KeepAnchor);
    selection.format.setBackground(StyleColour(h.style));
    selections.append(selection);
  }
  text_->setExtraSelections(selections);
}

std::optional<platform::TDocumentHighlight> TDocumentView::FindHighlight(int64_t from, bool forward) const {
  std::optional<platform::TDocumentHighlight> best;
  for (const TStyledHighlight& h : highlights_) {
    const int64_t start = h.range.start;
    // Strict comparison makes repeated calls move on. From 50, with marks at 10, 50 and 90,
    // forward gives 90 and backward 10. All marks are looked at, as the list is in the order of
    // adding, not of position.
    if (forward ? start <= from : start >= from) continue;
    if (!best || (forward ? start < best->start : start > best->start)) best = h.range;
  }
  return best;
}

void TDocumentView::ScrollToPosition(int64_t position) {
  if (showsPdf_) {
    ReadPdfTextUpTo(position);
    const auto page = std::upper_bound(pageStarts_.begin(), pageStarts_.end(), position) - pageStarts_.begin() - 1;
    if (page < 0) return;
    double y = 0;
    const QString pageText = pdf_->getAllText(static_cast<int>(page)).text();
    const QPdfSelection at = pdf_->getSelectionAtIndex(
        static_cast<int>(page), Utf16Index(pageText, position - pageStarts_[static_cast<std::size_t>(page)]), 1);
    // Where the character has no outline, y stays 0 and the top of the page is shown.
    if (!at.bounds().isEmpty()) y = at.boundingRectangle().top();
    // The margin of a third of the height keeps some of the page visible around the position.
    pdfArea_->ensureVisible(0, pages_->TopOf(static_cast<int>(page), y), 0, pdfArea_->viewport()->height() / 3);
    return;
  }
  RawTextCount();
  const QString plain = QString::fromUcs4(shown_.data(), static_cast<qsizetype>(shown_.size()));
  QTextCursor cursor(text_->document());
  cursor.setPosition(Utf16Index(plain, position));
  text_->setTextCursor(cursor);
  text_->ensureCursorVisible();
}

void TDocumentView::SetSelection(int64_t start, int64_t end) {
  // Kept for a PDF too, whose page widget shows no selection: copying, Find and the moves between
  // hits start from it.
  selection_ = {start, end};
  if (showsPdf_) return;
  RawTextCount();
  const QString plain = QString::fromUcs4(shown_.data(), static_cast<qsizetype>(shown_.size()));
  QTextCursor cursor(text_->document());
  cursor.setPosition(Utf16Index(plain, start));
  cursor.setPosition(Utf16Index(plain, end), QTextCursor::KeepAnchor);
  text_->setTextCursor(cursor);
}

void TDocumentView::Find(bool next) {
  if (!next || lastFind_.empty()) {
    bool ok = false;
    const QString text = QInputDialog::getText(this, "Find", "Find:", QLineEdit::Normal,
                                               QString::fromStdString(lastFind_), &ok);
    // Cancelling or an empty entry leaves the last search text as it was.
    if (!ok || text.isEmpty()) return;
    lastFind_ = text.toStdString();
  }
  RawTextCount();
  // Reads the text of all remaining PDF pages; for a text document it does nothing.
  ReadPdfTextUpTo(INT64_MAX - 1);
  const QString plain = QString::fromUcs4(shown_.data(), static_cast<qsizetype>(shown_.size()));
  const QString wanted = QString::fromStdString(lastFind_);
  // Starting at the selection's end makes a repeated search move on; when nothing follows, the
  // search wraps to the beginning.
  const int fromUnits = Utf16Index(plain, selection_.second);
  int at = plain.indexOf(wanted, fromUnits, Qt::CaseInsensitive);
  if (at < 0) at = plain.indexOf(wanted, 0, Qt::CaseInsensitive);
  if (at < 0) return;
  // Goes back from UTF-16 units to code points: with one surrogate pair before it, a match at unit
  // 5 starts at 4.
  const int64_t start = QStringView(plain).left(at).toUcs4().size();
  const int64_t end = start + QStringView(wanted).toUcs4().size();
  // Scrolling comes first, because in the text view it sets a cursor without a selection and would
  // undo the one just made.
  ScrollToPosition(start);
  SetSelection(start, end);
}

int TDocumentView::Option(const std::string& name) const {
  const auto found = options_.find(name);
  return found == options_.end() ? 0 : found->second;
}

bool TDocumentView::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress && events_.keyDown) {
    const auto* key = static_cast<QKeyEvent*>(event);
    if (const int code = KeyCode(*key); code != 0) {
      const bool ctrl = key->modifiers() & Qt::ControlModifier;
      // F counts only with Ctrl, while the other keys pass with or without it. A key handed on is
      // consumed, so the view does not act on it as well.
      if (code != 70 || ctrl) {
        events_.keyDown(code, ctrl);
        return true;
      }
    }
  }
  // A new width changes the scale, so the pages are laid out again while a PDF is open.
  if (event->type() == QEvent::Resize && watched == pdfArea_ && pdf_) pages_->Layout(pdfArea_->viewport()->width());
  return QWidget::eventFilter(watched, event);
}

}  // namespace ondo

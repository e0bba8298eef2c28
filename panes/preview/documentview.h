#pragma once
// The document viewer control of the file preview: PDF files drawn page by
// page with Qt PDF, every other document shown as the plain text the text
// extractor reads of it (ondo-textextractor --text), in a read-only text
// browser without network. Hits are ranges of the shown text,
// painted as rectangles on the PDF pages or as extra selections in the
// text.
#include <QWidget>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/documentviewer.h"

class QPdfDocument;
class QScrollArea;
class QStackedLayout;
class QTextBrowser;

namespace ondo {

class TPdfPages;

class TDocumentView : public QWidget, public platform::IDocumentViewer {
  Q_OBJECT

 public:
  explicit TDocumentView(QWidget* parent = nullptr);
  ~TDocumentView() override;

  void SetEvents(platform::TDocumentViewerEvents events) override { events_ = std::move(events); }
  // PDF files (by their first bytes) through Qt PDF, read whole through the
  // redirect; others converted by the extractor of the program folder,
  // stopped (and shown as far as they came) when the redirect says to cut.
  bool ViewFile(const std::string& path, platform::IFileRedirect* redirect, int specType) override;
  void CloseFile() override;
  std::string FormatName() const override { return formatName_; }
  int ErrorNumber() const override { return errorNumber_; }
  std::string ErrorText() const override { return errorText_; }

  bool Print() override;
  void CopyToClipboard() override;
  void ScrollVertical(int code, int position) override;
  void ScrollHorizontal(int code, int position) override;

  int64_t RawTextCount() const override;
  std::optional<std::string> RawText(int64_t offset) const override;

  void DefineHighlightStyle(int style, uint32_t rgb) override { styles_[style] = rgb; }
  bool AddHighlight(const platform::TDocumentHighlight& highlight, int style) override;
  void ClearHighlights(int first, int last) override;
  std::optional<platform::TDocumentHighlight> FindHighlight(int64_t from, bool forward) const override;
  void ScrollToPosition(int64_t position) override;
  void SetSelection(int64_t start, int64_t end) override;
  std::pair<int64_t, int64_t> Selection() const override { return selection_; }
  void Find(bool next) override;
  int Option(const std::string& name) const override;
  void SetOption(const std::string& name, int value) override { options_[name] = value; }

  // The converter for documents other than PDF. Default: "ondo-textextractor"
  // of the program folder.
  void SetConverterProgram(const std::string& path) { converter_ = path; }

  // Whether a PDF or a text page is shown (tests).
  bool ShowsPdf() const { return showsPdf_; }
  QTextBrowser* TextView() const { return text_; }
  // The PDF pages' widget (tests grab it).
  QWidget* PdfView() const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct TStyledHighlight {
    platform::TDocumentHighlight range;
    int style = 1;
  };

  bool ViewPdf(platform::IFileRedirect* redirect);
  bool ViewConverted(const std::string& path, platform::IFileRedirect* redirect, bool asText);
  void Fail(int number, const std::string& text);
  // Pages' text read up to the page holding `offset` (PDF).
  void ReadPdfTextUpTo(int64_t offset) const;
  void RepaintHighlights();
  void ScheduleRepaint();
  QColor StyleColour(int style) const;

  platform::TDocumentViewerEvents events_;
  QStackedLayout* stack_ = nullptr;
  QScrollArea* pdfArea_ = nullptr;
  TPdfPages* pages_ = nullptr;
  QTextBrowser* text_ = nullptr;
  std::unique_ptr<QPdfDocument> pdf_;
  bool showsPdf_ = false;
  bool open_ = false;
  std::string formatName_;
  int errorNumber_ = 0;
  std::string errorText_;
  std::map<int, uint32_t> styles_;
  std::vector<TStyledHighlight> highlights_;  // in id order
  std::pair<int64_t, int64_t> selection_{0, 0};
  std::map<std::string, int> options_;
  std::string lastFind_;
  std::string converter_;
  bool repaintPending_ = false;
  // The shown text: for PDF the pages' texts (each ending "\n") read so
  // far, as UTF-32 with each page's first offset.
  mutable std::u32string shown_;
  mutable std::vector<int64_t> pageStarts_;
};

}  // namespace ondo

/*
 * Shows one file at a time in a panel holding three stacked views: document viewer, page browser
 * and picture paint box. ShowFile may replace the path with a notice or error page, settles which
 * view fits, and then opens, loads or navigates. SetView switches the widgets' visibility, and
 * ActiveView reads the answer back from it, so no separate state is kept. currentFile_ holds the
 * path after replacement and lets a repeated request skip work. Browser callbacks stop hit
 * highlighting on navigation and restart it shortly after an HTML document completes.
 */
#include "panes/preview/fileviewer.h"

#include <QApplication>
#include <QClipboard>
#include <QFileInfo>
#include <QPainter>
#include <QStackedLayout>
#include <QUrl>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>

#include "core/processstate.h"
#include "core/retry.h"
#include "core/text/strings.h"
#include "panes/preview/documentview.h"
#include "panes/preview/filebrowser.h"
#include "panes/preview/mediapage.h"
#include "panes/dialogs/sendfiledialog.h"
#include "panes/preview/textexcerpt.h"
#include "scanning/files/filesourceservices.h"

namespace ondo {
namespace {

namespace fs = std::filesystem;

// The dot is kept, so "a/b.jpeg" gives ".JPEG"; a name without an extension gives an empty string,
// which matches no list here.
std::string UpperExtension(const std::string& file) {
  std::string extension = fs::path(file).extension().string();
  // The parameter is unsigned char because toupper is undefined for negative char values, which
  // bytes of UTF-8 names can be.
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return extension;
}

bool ExtensionIn(const std::string& file, std::initializer_list<const char*> list) {
  const std::string extension = UpperExtension(file);
  return std::any_of(list.begin(), list.end(), [&](const char* e) { return extension == e; });
}

// The canonical form of a folder with a trailing "/".
std::string FolderPrefix(const std::string& folder) {
  std::error_code ec;
  std::string canonical = fs::weakly_canonical(folder, ec).string();
  if (ec || canonical.empty()) canonical = folder;
  // The slash keeps a sibling with a longer name out: "/x/data/" is no prefix of "/x/database/f".
  if (canonical.back() != '/') canonical += '/';
  return canonical;
}

bool InsideFolder(const std::string& file, const std::string& folder) {
  // FolderPrefix calls back() on the name, which needs at least one character.
  if (folder.empty()) return false;
  std::error_code ec;
  // Resolving links and ".." first means "/x/tmp/../data/f" is recognised as lying in "/x/data".
  const std::string canonical = fs::weakly_canonical(file, ec).string();
  const std::string prefix = FolderPrefix(folder);
  return (ec ? file : canonical).rfind(prefix, 0) == 0;
}

// The picture view's paint box.
class TPaintBox : public QWidget {
 public:
  // Only a reference to the picture is kept, so it must outlive this widget's painting. A later
  // Load or Clear shows once the owner calls update().
  TPaintBox(QWidget* parent, const TQuickPix& picture, std::function<void()> clicked)
      : QWidget(parent), picture_(picture), clicked_(std::move(clicked)) {}

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    picture_.Draw(painter, width(), height());
  }
  void mousePressEvent(QMouseEvent*) override {
    if (clicked_) clicked_();
  }

 private:
  const TQuickPix& picture_;
  std::function<void()> clicked_;
};

}  // namespace

TFileViewer::TFileViewer(QWidget* panel, TFileViewerLinks links)
    : panel_(panel), links_(std::move(links)), picture_([](const std::string& file) {
        TSendFileDialog dialog;
        dialog.Execute(file);
      }) {
  if (!panel_->layout()) {
    auto* layout = new QStackedLayout(panel_);
    // StackAll lays the widgets over one another without hiding any, which leaves visibility to
    // SetView.
    layout->setStackingMode(QStackedLayout::StackAll);
    layout->setContentsMargins(0, 0, 0, 0);
  }
  if (!links_.createBrowser) links_.createBrowser = [](QWidget* parent) { return CreateFileBrowser(parent); };
  viewer_ = std::make_unique<TStellantViewer>(panel_, links_.viewer);
  browser_ = links_.createBrowser(panel_);
  paintBox_ = new TPaintBox(panel_, picture_, [this] { panel_->setFocus(); });
  panel_->layout()->addWidget(browser_->Widget());
  panel_->layout()->addWidget(paintBox_);
  panel_->setFocusPolicy(Qt::NoFocus);
  browser_->navigateComplete = [this] {
    if (links_.stopHitHighlighting) links_.stopHitHighlighting();
    if (links_.attachWebEvents) links_.attachWebEvents();
  };
  browser_->documentComplete = [this](bool html) {
    // Starting the single-shot timer again restarts its 50 ms, so documents completing in quick
    // succession lead to one highlighting run.
    if (html) highlightTimer_.start();
  };
  highlightTimer_.setInterval(50);
  highlightTimer_.setSingleShot(true);
  QObject::connect(&highlightTimer_, &QTimer::timeout, [this] {
    if (links_.startHitHighlighting) links_.startHitHighlighting();
  });
  // This timer repeats: while the document viewer is shown, focus that has landed in the browser's
  // widget or a child of it is handed back to the viewer.
  focusTimer_.setInterval(50);
  QObject::connect(&focusTimer_, &QTimer::timeout, [this] {
    if (!panel_->isVisible() || !QApplication::focusWidget()) return;
    QWidget* focused = QApplication::focusWidget();
    if (viewer_->IsVisible() && browser_->Widget()->isAncestorOf(focused)) viewer_->Focus();
  });
  focusTimer_.start();
  SetView(kViewBrowser);
}

TFileViewer::~TFileViewer() {
  // Timers stop first so that none fires into the views while they are being torn down.
  StopTimers();
  viewer_->SaveOptions();
}

bool TFileViewer::IsPictureFile(const std::string& file) { return ExtensionIn(file, {".JPG", ".JPEG", ".BMP", ".GIF"}); }
bool TFileViewer::IsHtmlFile(const std::string& file) { return ExtensionIn(file, {".HTML", ".HTM"}); }
bool TFileViewer::IsDwfFile(const std::string& file) { return ExtensionIn(file, {".DWF"}); }

bool TFileViewer::IsMediaFile(const std::string& file) {
  return ExtensionIn(file, {".MP3", ".WAV", ".MPG", ".AVI", ".WMA", ".WMV", ".MPEG", ".ASF", ".M3U", ".ASX", ".WAX",
                            ".WPL", ".WVX", ".MID", ".RMI", ".MIDI", ".MP2", ".M1V", ".SND", ".AU", ".AIF", ".WM"});
}

// Consulted when ShowFile is asked for kind 4; pictures, HTML and media have views of their own
// and stay out of the document viewer.
bool TFileViewer::PrefersViewer(const std::string& file) {
  return ViewerUsable() && !IsMediaFile(file) && !IsPictureFile(file) && !IsHtmlFile(file);
}

// Empties all three views but leaves currentFile_ and the chosen view alone; ShowFile resets
// currentFile_ itself. The paint box needs update() because it draws from picture_ only when
// painted.
void TFileViewer::Clear() {
  viewer_->Close();
  Navigate("about:blank");
  picture_.Clear();
  paintBox_->update();
}

void TFileViewer::SetView(int view) {
  if (links_.hideOwnPreviewBrowser) links_.hideOwnPreviewBrowser();
  viewer_->SetVisible(view == kViewDocument);
  browser_->Widget()->setVisible(view == kViewBrowser);
  paintBox_->setVisible(view == kViewPicture);
  viewer_->SetTabStop(view == kViewDocument);
  browser_->Widget()->setFocusPolicy(view == kViewBrowser ? Qt::StrongFocus : Qt::NoFocus);
  QWidget* shown = view == kViewDocument ? viewer_->Control() : view == kViewBrowser ? browser_->Widget() : paintBox_;
  // The views overlap, so the shown one is also brought to the top. The document viewer's control
  // may be null.
  if (shown) shown->raise();
}

int TFileViewer::ActiveView() const {
  if (viewer_->IsVisible()) return kViewDocument;
  // isHidden() asks about the widget's own state, whereas isVisible() would also be false whenever
  // the panel is hidden.
  if (!browser_->Widget()->isHidden()) return kViewBrowser;
  if (!paintBox_->isHidden()) return kViewPicture;
  return kViewNone;
}

bool TFileViewer::Visible() const { return panel_->isVisible(); }
void TFileViewer::SetVisible(bool visible) { panel_->setVisible(visible); }

void TFileViewer::ReleaseFile() {
  // The empty path makes ShowFile clear the views and return before it looks at the other
  // arguments.
  if (ActiveView() == kViewDocument && viewer_->ReadsFromDisk()) ShowFile("", false, 4, false, false);
}

void TFileViewer::Print() {
  if (ActiveView() == kViewDocument) viewer_->Print();
  else if (ActiveView() == kViewBrowser) browser_->Print();
  else if (ActiveView() == kViewPicture && !currentFile_.empty()) {
    // The picture is printed as the browser's document of it.
    Navigate(currentFile_);
    browser_->Print();
  }
}

void TFileViewer::FocusView() {
  if (viewer_->IsVisible()) viewer_->Focus();
  else if (!browser_->Widget()->isHidden()) browser_->FocusDocument();
  else panel_->setFocus();
}

void TFileViewer::CopySelection(std::string& text, std::string& textWithContext) {
  text.clear();
  // Both results stay empty when the picture view is active.
  textWithContext.clear();
  if (ActiveView() == kViewDocument) {
    QClipboard* clipboard = QApplication::clipboard();
    const QString kept = clipboard->text();
    // Emptied first: without a selection the viewer copies nothing, and
    // the user's own clipboard text must not pass for the selection.
    clipboard->clear();
    viewer_->CopyToClipboard();
    // The viewer offers no wider selection, so both texts are the same here; only the browser can
    // give two different ones.
    text = textWithContext = clipboard->text().toStdString();
    clipboard->setText(kept);
  } else if (ActiveView() == kViewBrowser) {
    text = browser_->SelectionText(false);
    textWithContext = browser_->SelectionText(true);
  }
}

void TFileViewer::StopTimers() {
  // A later documentComplete can start the highlight timer again, but the focus timer is started
  // only in the constructor.
  highlightTimer_.stop();
  focusTimer_.stop();
  viewer_->StopTimers();
}

// A linked page builder takes precedence. Otherwise one fixed file in the data folder is
// overwritten, with the message escaped because it becomes HTML.
std::string TFileViewer::ErrorPage(const std::string& message) {
  if (links_.buildPreviewErrorPage) return links_.buildPreviewErrorPage(message);
  const std::string page = (fs::path(Identity().dataFolder) / "previewerror.html").string();
  std::ofstream out(page, std::ios::binary | std::ios::trunc);
  out << "<!DOCTYPE html><html><head><meta charset=\"utf-8\"></head><body><p>" << EscapeHtml(message)
      << "</p></body></html>";
  return page;
}

void TFileViewer::Navigate(const std::string& file) {
  const QUrl address = file == "about:blank" ? QUrl("about:blank") : QUrl::fromLocalFile(QString::fromStdString(file));
  // An address already shown is not loaded again and brings no callbacks, so a page rewritten
  // under the same path needs a step through "about:blank".
  if (browser_->Location() == address) return;
  browser_->Stop();
  browser_->Navigate(address);
}

bool TFileViewer::ShowFile(const std::string& fileIn, bool playMediaAutomatically, int askedKind, bool inverted,
                           bool /*temporary*/) {
  std::string file = fileIn;
  if (file.empty() || file.back() == '/') {
    Clear();
    currentFile_.clear();
    return true;
  }
  const std::string dataFolder = Identity().dataFolder;
  const std::string programFolder = Identity().programFolder;
  // The data folder holds the preview's own generated pages. The replacement comes before the open
  // check, so that check applies to the notice page.
  if (InsideFolder(file, dataFolder)) file = (fs::path(programFolder) / "dontshow.html").string();
  if (const int error = FileOpenError(file); error != 0) {
    file = ErrorPage(error == 32 ? "This file is open in another application. Please close the file before "
                                   "previewing the file."
                                 : "The file cannot be opened (error " + std::to_string(error) + ").");
  }
  // Compared after the replacements, so it concerns the page actually shown, not the path asked
  // for.
  const bool same = file == currentFile_;
  currentFile_ = file;
  int kind = askedKind;
  // Kind 4 lets the file decide: "a.jpg" goes to the picture view, while "a.pdf" goes to the
  // document viewer if that is usable and otherwise to the browser.
  if (kind == 4) kind = PrefersViewer(file) ? kViewDocument : IsPictureFile(file) ? kViewPicture : kViewBrowser;
  if (kind == kViewDocument && !ViewerUsable()) kind = kViewBrowser;
  if (links_.stopHitHighlighting) links_.stopHitHighlighting();

  const std::string drawingPage = (fs::path(dataFolder) / "autodeskview.html").string();
  // Tested before the kind, so a drawing goes to the browser even if the document viewer was asked
  // for. WriteMediaPage stands last because it writes a file; if any condition fails, the drawing
  // is handled like other files.
  if (IsDwfFile(file) && links_.progIdRegistered && links_.progIdRegistered("AdView.AdViewer") &&
      WriteMediaPage(file, (fs::path(programFolder) / "autodesktemplate.html").string(), drawingPage)) {
    Navigate("about:blank");
    SetView(kViewBrowser);
    Navigate(drawingPage);
    return true;
  }
  if (kind == kViewDocument) {
    // Unloads the browser's previous page before the viewer takes over.
    Navigate("about:blank");
    SetView(kViewDocument);
    if (same) {
      viewer_->ShowAgain();
      return true;
    }
    // The one path whose result can be false; all others return true.
    return viewer_->Open(file, inverted, false);
  }
  // A repeated picture or media file is left as it is, whereas HTML and text files go on through
  // navigation.
  if (same && (kind == kViewPicture || IsMediaFile(file))) return true;
  if (askedKind != kViewBrowser) {
    // Generated pages reuse fixed names such as "textview.txt", and Navigate ignores an unchanged
    // address; the blank page in between makes the new content load.
    Navigate("about:blank");
    browser_->Stop();
  }
  if (kind == kViewPicture) {
    SetView(kViewPicture);
    picture_.Load(file);
    paintBox_->update();
    return true;
  }
  std::string page;
  if (IsMediaFile(file)) {
    page = (fs::path(dataFolder) / "mediaview.html").string();
    WriteMediaPage(file, (fs::path(programFolder) / "mediatemplate.html").string(), page);
    // "mediaview.html" is written either way; without automatic playing, the page from the other
    // template is shown instead.
    if (!playMediaAutomatically) {
      page = (fs::path(dataFolder) / "mediaDontView.html").string();
      WriteMediaPage(file, (fs::path(programFolder) / "mediaDontView.html").string(), page);
    }
  } else if (IsHtmlFile(file)) {
    page = file;
  } else {
    page = (fs::path(dataFolder) / "textview.txt").string();
    // "report.doc" is copied with the limit 50000, "notes.txt" with 20000. The browser gets the
    // copy, never the file itself.
    CopyTextSkippingBinary(file, page, UpperExtension(file) == ".DOC" ? 50000 : 20000);
  }
  SetView(kViewBrowser);
  Navigate(page);
  return true;
}

}  // namespace ondo

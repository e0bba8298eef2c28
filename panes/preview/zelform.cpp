/*
 * Runs a small pop-up that sends a query through a browser and displays what comes back. ShowQuery
 * picks a local page or fills the template and starts the time-out; after that the browser's
 * callbacks drive the window: a navigation shows it, a finished document stops the timer and sets
 * the size, and a clicked link is kept or sent outside. Hiding the window blanks the browser
 * again. Without a browser, local pages go to a plain text widget.
 */
#include "panes/preview/zelform.h"

#include <QAction>
#include <QHideEvent>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>
#include <QWindow>

#include "core/browserhelpers.h"
#include "core/logs/usagelog.h"
#include "core/shell.h"
#include "core/text/textfiles.h"
#include "platform/folders.h"

namespace ondo {

namespace {

constexpr int kWidth = 148, kHeight = 95, kHiddenSize = 50;

std::string Lower(const std::string& text) { return QString::fromStdString(text).toLower().toStdString(); }

// Case-sensitive: for a test without regard to case, pass the text through Lower first.
bool Contains(const std::string& text, const char* part) { return text.find(part) != std::string::npos; }

}  // namespace

TZelForm::TZelForm(std::unique_ptr<TZelBrowser> browser, std::string programFolder)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint),
      browser_(std::move(browser)),
      programFolder_(programFolder.empty() ? platform::ProgramFolder() : std::move(programFolder)),
      settings_(ReadZelSettings()) {
  auto* layout = new QVBoxLayout(this);
  // This one-pixel border on each side is the 2 that OnDocumentComplete adds to the page's size.
  layout->setContentsMargins(1, 1, 1, 1);
  if (!browser_ && WebEngineUsable()) browser_ = CreateWebEngineZelBrowser(this);
  if (browser_) {
    layout->addWidget(browser_->Widget());
    // The handlers are in place before the first navigation below. That one goes to about:blank,
    // which OnNavigateComplete ignores, so the window stays hidden.
    browser_->onNavigateComplete = [this](const std::string& url) { OnNavigateComplete(url); };
    browser_->onDocumentComplete = [this](const std::string& url, int w, int h) { OnDocumentComplete(url, w, h); };
    browser_->onLinkNavigate = [this](const std::string& url) { return OnLinkNavigate(url); };
    browser_->onExternalCall = [this](const std::string& name, const std::vector<std::string>& args) {
      return Invoke(name, args);
    };
    browser_->Navigate("about:blank");
  } else {
    text_ = new QTextBrowser(this);
    text_->setFrameShape(QFrame::NoFrame);
    text_->setOpenLinks(false);
    layout->addWidget(text_);
  }
  resize(kWidth, kHeight);
  timer_.setSingleShot(true);
  timer_.setInterval(settings_.timeoutSecs * 1000);
  connect(&timer_, &QTimer::timeout, this, [this] { OnTimeout(); });
}

TZelForm::~TZelForm() {
  if (browser_) {
    // Each handler captures this form, so they are cleared before any member is destroyed.
    browser_->onNavigateComplete = nullptr;
    browser_->onDocumentComplete = nullptr;
    browser_->onLinkNavigate = nullptr;
    browser_->onExternalCall = nullptr;
  }
}

std::string TZelForm::PageUrl(const char* file) const {
  return QUrl::fromLocalFile(QString::fromStdString(platform::JoinPath(programFolder_, file))).toString().toStdString();
}

void TZelForm::ShowPage(const char* file) {
  if (browser_) {
    browser_->Navigate(PageUrl(file));
  } else {
    std::string html;
    ReadWholeFile(platform::JoinPath(programFolder_, file), html);
    text_->setHtml(QString::fromStdString(html));
    textPage_ = file;
  }
  show();
}

void TZelForm::ShowQuery(const std::string& context, const std::string& callerText,
                         const std::vector<std::string>& columnTexts, const std::string& mainText) {
  // While this is false, OnLinkNavigate lets links of the local pages load inside the pop-up.
  querySent_ = false;
  if (PortalIsOffline()) {
    ShowPage(kZelOfflineFile);
  } else if (!context.empty()) {
    context_ = context;
    callerText_ = callerText;
    columnTexts_ = columnTexts;
    mainText_ = mainText;
    SubmitQuery();
    querySent_ = true;
  } else {
    ShowPage(kZelHelpFile);
  }
}

void TZelForm::SubmitQuery() {
  if (!browser_) {
    // No browser engine: the query cannot be sent.
    ShowPage(kZelUnavailableFile);
    return;
  }
  std::string templateText;
  ReadWholeFile(platform::JoinPath(programFolder_, kZelTemplateFile), templateText);
  const std::string filled = FillQueryTemplate(templateText, context_, settings_);
  browser_->WriteAndSubmit(filled, PageUrl(kZelTemplateFile), kZelFormName);
  // The wait covers the template, its submission and the answer.
  timer_.start();
}

void TZelForm::OnNavigateComplete(const std::string& url) {
  // The blank page and the template are only steps on the way, so neither brings the window up.
  if (url != "about:blank" && !Contains(Lower(url), "zeltemplate")) show();
}

void TZelForm::OnDocumentComplete(const std::string& url, int width, int height) {
  // Leaving before the stop means a blank page neither ends a running wait nor changes the size.
  if (Contains(url, "about:blank")) return;
  timer_.stop();
  // A size of 0 means the page could not be measured and the window keeps its own. A 300 x 200
  // page gives a 302 x 202 window.
  if (width > 0 && height > 0) resize(width + 2, height + 2);
}

bool TZelForm::OnLinkNavigate(const std::string& url) {
  const std::string lower = Lower(url);
  // True lets the browser follow the link itself. Searching backwards from position 0 makes the
  // last test a pure prefix test.
  if (!querySent_ || lower == "about:blank" || Contains(lower, "zelunavailable") || lower.rfind("res:", 0) == 0) {
    return true;
  }
  if (ZelLinkMayOpen(url)) {
    if (openInDefaultBrowser) {
      openInDefaultBrowser(url);
    } else {
      OpenUrlInDefaultBrowser(url);
    }
  } else {
    WriteLogLine("Query pop-up: a link that is no web address was not followed: " + url);
  }
  return false;
}

void TZelForm::OnTimeout() {
  timer_.stop();
  // Stop the pending load first, then replace it with the local page.
  if (browser_) browser_->Stop();
  ShowPage(kZelUnavailableFile);
}

bool TZelForm::Invoke(const std::string& name, const std::vector<std::string>& args) {
  const std::string lower = Lower(name);
  if (lower == "end") {
    hide();
    return true;
  }
  if (lower == "mv") {
    if (QWindow* window = windowHandle()) window->startSystemMove();
    return true;
  }
  if (lower == "trns") {
    bool ok = false;
    // Arguments arrive as text: " 40 " gives 40, while a missing or non-numeric one leaves ok
    // false and the call is refused.
    const int percent = args.empty() ? 0 : QString::fromStdString(args[0]).trimmed().toInt(&ok);
    if (!ok) return false;
    SetTransparency(percent);
    return true;
  }
  return false;  // "bnav" and the rest: nothing
}

// Opacity runs from 0.0 to 1.0, so the division must be in floating point: an alpha of 51 gives
// 0.2.
void TZelForm::SetTransparency(int32_t percent) { setWindowOpacity(ZelAlpha(percent) / 255.0); }

void TZelForm::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  if (browser_) browser_->Navigate("about:blank");
  // A page's scroll size can grow with the window it is laid out in, so the next page starts from
  // a small one and is measured by its content.
  resize(kHiddenSize, kHiddenSize);
}

}  // namespace ondo

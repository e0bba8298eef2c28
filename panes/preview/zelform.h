#pragma once
// The contextual query pop-up of the portal edition: a borderless window
// (148 x 95 at first) whose browser is given the filled query template,
// submits its form "submitform" to the portal's query service and shows the
// answer; a time-out, an offline page and a help page cover the rest. The
// answer page calls window.external: "end" hides the pop-up, "mv" moves it
// with the mouse, "trns"(percent) fades it, "bnav" does nothing (names
// without regard to case). Links followed from the answer open in the
// default browser when they are http or https; others are dropped and
// logged. The browser is a Qt WebEngine view when WebEngineUsable(), else
// the pop-up shows "zelunavailable.html" in a plain text browser.
// User-interface thread.
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "search/web/zelquery.h"

class QAction;
class QTextBrowser;

namespace ondo {

// The pop-up's browser.
class TZelBrowser {
 public:
  virtual ~TZelBrowser() = default;
  virtual QWidget* Widget() = 0;
  virtual void Navigate(const std::string& url) = 0;
  // Writes the document (its base the given address) and submits its form
  // of that name; false when the document cannot take it.
  virtual bool WriteAndSubmit(const std::string& html, const std::string& baseUrl, const std::string& form) = 0;
  virtual void Stop() = 0;

  // Events, set by the pop-up.
  std::function<void(const std::string& url)> onNavigateComplete;
  std::function<void(const std::string& url, int scrollWidth, int scrollHeight)> onDocumentComplete;
  // A link followed from a page; false cancels the navigation.
  std::function<bool(const std::string& url)> onLinkNavigate;
  // window.external.<name>(args); false: no such call or a bad argument.
  std::function<bool(const std::string& name, const std::vector<std::string>& args)> onExternalCall;
};

// A Qt WebEngine view with window.external over a web channel.
std::unique_ptr<TZelBrowser> CreateWebEngineZelBrowser(QWidget* parent);

class TZelForm : public QWidget {
 public:
  // Null: a WebEngine browser when WebEngineUsable(), else none (the text
  // browser). The program folder holds the four pages.
  explicit TZelForm(std::unique_ptr<TZelBrowser> browser = nullptr, std::string programFolder = {});
  ~TZelForm() override;

  void ShowQuery(const std::string& context, const std::string& callerText,
                 const std::vector<std::string>& columnTexts, const std::string& mainText);
  void SetTransparency(int32_t percent);
  // The external calls by name (any case).
  bool Invoke(const std::string& name, const std::vector<std::string>& args);

  TZelBrowser* Browser() const { return browser_.get(); }
  QTextBrowser* TextBrowser() const { return text_; }
  QTimer& TimeoutTimer() { return timer_; }
  bool QuerySent() const { return querySent_; }
  // The last page shown in the text browser (without a WebEngine view).
  const std::string& TextPage() const { return textPage_; }

  // Opens a link in the default browser (OpenUrlInDefaultBrowser unless set).
  std::function<void(const std::string& url)> openInDefaultBrowser;

 protected:
  void hideEvent(QHideEvent* event) override;

 private:
  std::string PageUrl(const char* file) const;
  void ShowPage(const char* file);
  void SubmitQuery();
  void OnNavigateComplete(const std::string& url);
  void OnDocumentComplete(const std::string& url, int width, int height);
  bool OnLinkNavigate(const std::string& url);
  void OnTimeout();

  std::unique_ptr<TZelBrowser> browser_;
  QTextBrowser* text_ = nullptr;
  QTimer timer_;
  std::string programFolder_;
  TZelSettings settings_;
  std::string context_, callerText_, mainText_;
  std::vector<std::string> columnTexts_;
  bool querySent_ = false;
  std::string textPage_;
};

}  // namespace ondo

#pragma once
// The file preview's page browser: shows HTML files, the pages the preview
// writes (media, text excerpts) and "about:blank". A previewed page runs no
// script and loads nothing from the network; a link it opens in a new
// window, or any web link, goes to the desktop's browser.
#include <QUrl>

#include <functional>
#include <memory>
#include <string>

class QWidget;

namespace ondo {

class TFileBrowser {
 public:
  virtual ~TFileBrowser() = default;
  virtual QWidget* Widget() const = 0;
  // Shows the page (a local file or "about:blank").
  virtual void Navigate(const QUrl& address) = 0;
  virtual QUrl Location() const = 0;
  virtual void Stop() = 0;
  // The print dialog, then printing the shown document.
  virtual void Print() = 0;
  // The selected text; with `widen`, three words more at each end where the
  // browser can.
  virtual std::string SelectionText(bool widen) = 0;
  // Keyboard focus into the shown document.
  virtual void FocusDocument() = 0;

  // After a navigation, and after its document is complete (both with an
  // HTML document; the second not for "about:blank").
  std::function<void()> navigateComplete;
  std::function<void(bool htmlDocument)> documentComplete;
};

// The text browser (media pages show their text only); the window passes
// the Qt WebEngine page browser of panes/web/webfilebrowser.h when the
// engine may run.
std::unique_ptr<TFileBrowser> CreateFileBrowser(QWidget* parent);
std::unique_ptr<TFileBrowser> CreateTextFileBrowser(QWidget* parent);

}  // namespace ondo

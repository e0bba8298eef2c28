// The query pop-up's browser over Qt WebEngine: window.external of every page
// is a small script over a web channel that hands each call, by name, to the
// pop-up; calls made before the channel is up wait for it.
#include <QFile>
#include <QWebChannel>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>
#include <QWebEngineView>

#include "panes/preview/zelform.h"

namespace ondo {

namespace {

// The object that page scripts reach over the web channel. Its call returns nothing, so a page
// cannot learn whether the pop-up accepted a call.
class TZelExternal : public QObject {
  Q_OBJECT
 public:
  std::function<void(const QString&, const QStringList&)> onCall;
  Q_INVOKABLE void call(const QString& name, const QStringList& args) {
    if (onCall) onCall(name, args);
  }
};

// Asks onLink about clicked links only. Form submissions and navigations started by the program
// pass by it, so submitting the template is not mistaken for following a link.
class TZelPage : public QWebEnginePage {
 public:
  using QWebEnginePage::QWebEnginePage;
  std::function<bool(const QUrl&)> onLink;

 protected:
  bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override {
    if (type == NavigationTypeLinkClicked && onLink && !onLink(url)) return false;
    return QWebEnginePage::acceptNavigationRequest(url, type, isMainFrame);
  }
};

// Qt's channel library comes first because the script after it uses QWebChannel. The proxy answers
// any property name with a function, so external.trns(40) becomes call("trns", ["40"]) without a
// list of names here. Calls are queued until the channel delivers its object, then replayed in
// order.
QString ExternalScript() {
  QFile channel(":/qtwebchannel/qwebchannel.js");
  channel.open(QIODevice::ReadOnly);
  return QString::fromUtf8(channel.readAll()) + R"JS(
(function () {
  var target = null, waiting = [];
  function send(name, args) {
    var texts = Array.prototype.map.call(args, function (a) { return String(a); });
    if (target) target.call(String(name), texts); else waiting.push([String(name), texts]);
  }
  var external = new Proxy({}, { get: function (o, name) {
    return function () { send(name, arguments); };
  } });
  try { window.external = external; } catch (e) {}
  Object.defineProperty(window, 'external', { value: external, configurable: true });
  new QWebChannel(qt.webChannelTransport, function (c) {
    target = c.objects.zel;
    waiting.forEach(function (w) { target.call(w[0], w[1]); });
    waiting = [];
  });
})();
)JS";
}

// Drives one web view for the pop-up and turns its signals into the TZelBrowser events. The Qt
// objects are owned through their parents, external by channel, channel by page, page by view and
// view by the given parent, so nothing is deleted here.
class TWebEngineZelBrowser : public TZelBrowser {
 public:
  explicit TWebEngineZelBrowser(QWidget* parent) : view_(new QWebEngineView(parent)) {
    page_ = new TZelPage(view_);
    view_->setPage(page_);
    // The template is a file of the program folder that posts to the
    // service: local content must be allowed to reach it.
    page_->settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, true);
    // The pop-up takes its page's size: no scroll bars.
    page_->settings()->setAttribute(QWebEngineSettings::ShowScrollBars, false);
    channel_ = new QWebChannel(page_);
    external_ = new TZelExternal;
    external_->setParent(channel_);
    // The name must match c.objects.zel in the injected script.
    channel_->registerObject("zel", external_);
    page_->setWebChannel(channel_);
    QWebEngineScript script;
    script.setName("zel-external");
    // Injection at document creation puts window.external in place before the page's own scripts
    // run, and the main world is the one those scripts share; in an isolated world they would not
    // see it.
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    script.setWorldId(QWebEngineScript::MainWorld);
    script.setSourceCode(ExternalScript());
    page_->scripts().insert(script);
    external_->onCall = [this](const QString& name, const QStringList& args) {
      std::vector<std::string> texts;
      for (const QString& arg : args) texts.push_back(arg.toStdString());
      if (onExternalCall) onExternalCall(name.toStdString(), texts);
    };
    // With no handler set, links are followed normally.
    page_->onLink = [this](const QUrl& url) { return !onLinkNavigate || onLinkNavigate(url.toString().toStdString()); };
    QObject::connect(page_, &QWebEnginePage::urlChanged, view_, [this](const QUrl& url) {
      if (onNavigateComplete) onNavigateComplete(url.toString().toStdString());
    });
    QObject::connect(page_, &QWebEnginePage::loadFinished, view_, [this](bool ok) { LoadFinished(ok); });
  }

  QWidget* Widget() override { return view_; }
  void Navigate(const std::string& url) override {
    // Drop a submission still pending, or the next page to finish loading would be searched for
    // the form and its size would not be reported.
    submitForm_.clear();
    page_->setUrl(QUrl(QString::fromStdString(url)));
  }
  bool WriteAndSubmit(const std::string& html, const std::string& baseUrl, const std::string& form) override {
    // setHtml loads asynchronously, so the form's name is kept for LoadFinished. True therefore
    // means only that loading was started.
    submitForm_ = form;
    page_->setHtml(QString::fromStdString(html), QUrl(QString::fromStdString(baseUrl)));
    return true;
  }
  void Stop() override { page_->triggerAction(QWebEnginePage::Stop); }

 private:
  // Runs twice for a query. The first time the template has loaded: its form is submitted and no
  // completion is reported, so the pop-up's timer runs on. The second time the answer has loaded,
  // and its size is measured and reported. Failed loads take the same path.
  void LoadFinished(bool /*ok*/) {
    const std::string url = page_->url().toString().toStdString();
    if (!submitForm_.empty()) {
      const QString form = QString::fromStdString(submitForm_);
      // Cleared before submitting, so that the answer counts as an ordinary page.
      submitForm_.clear();
      page_->runJavaScript("(function(){var f=document.forms['" + form + "']; if (f) f.submit();})()");
      return;
    }
    page_->runJavaScript(
        "document.body ? [document.body.scrollWidth, document.body.scrollHeight] : [0, 0]",
        [this, url](const QVariant& size) {
          const QVariantList both = size.toList();
          // Anything but a pair of values counts as 0 x 0, which leaves the pop-up's size alone.
          const int width = both.size() == 2 ? both[0].toInt() : 0;
          const int height = both.size() == 2 ? both[1].toInt() : 0;
          if (onDocumentComplete) onDocumentComplete(url, width, height);
        });
  }

  QWebEngineView* view_;
  TZelPage* page_;
  QWebChannel* channel_;
  TZelExternal* external_;
  // Not empty only from WriteAndSubmit until the next finished load or Navigate.
  std::string submitForm_;
};

}  // namespace

std::unique_ptr<TZelBrowser> CreateWebEngineZelBrowser(QWidget* parent) {
  return std::make_unique<TWebEngineZelBrowser>(parent);
}

}  // namespace ondo

#include "zelwebbrowser.moc"

// Loads one page in a Qt WebEngine page (no view, local content allowed to
// reach remote addresses) and prints what a script in
// an isolated world reads back from it once loading has finished:
//   email_web_probe <file URL> [element id...]
// Output lines: "loaded=<0|1>", "title=<document title>", then for each
// element (the header elements of the e-mail pane unless ids are given)
// "<id>=<text as JSON>|<child tags>", "captions=<JSON list of the texts of
// the .caption and h2 elements>" and "body=<text of the body element>".
// Exit code 0 when a report was printed.
#include <QApplication>
#include <QTimer>
#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineSettings>
#include <QJsonArray>
#include <QJsonDocument>

#include <cstdio>

namespace {

const char kReadBack[] = R"JS(
(function (ids) {
  var out = ["title=" + document.title];
  ids.forEach(function (id) {
    var e = document.getElementById(id);
    if (!e) return;
    var tags = [];
    for (var i = 0; i < e.children.length; ++i) tags.push(e.children[i].tagName);
    out.push(id + "=" + JSON.stringify(e.textContent) + "|" + tags.join(","));
  });
  var captions = [];
  document.querySelectorAll(".caption, h2").forEach(function (e) { captions.push(e.textContent); });
  out.push("captions=" + JSON.stringify(captions));
  out.push("body=" + JSON.stringify(document.body ? document.body.textContent : ""));
  out.push("marked=" + (document.querySelector("[data-ran]") ? 1 : 0));
  return out.join("\n");
})(IDS)
)JS";

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  QApplication app(argc, argv);
  if (argc < 2) return 2;
  QJsonArray ids;
  for (int i = 2; i < argc; ++i) ids.append(QString::fromLocal8Bit(argv[i]));
  if (ids.isEmpty())
    for (const char* id : {"subject", "from", "sent", "to", "cc", "attachments"}) ids.append(QString::fromUtf8(id));
  QString readBack = QString::fromUtf8(kReadBack);
  readBack.replace("IDS", QString::fromUtf8(QJsonDocument(ids).toJson(QJsonDocument::Compact)));
  QWebEngineProfile profile;  // off the record: nothing kept between runs
  QWebEnginePage page(&profile);
  // A local page may reach remote addresses, so only the page's own
  // defences stand between a message and the network.
  page.settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, true);
  QObject::connect(&page, &QWebEnginePage::loadFinished, &app, [&](bool ok) {
    std::printf("loaded=%d\n", ok ? 1 : 0);
    page.runJavaScript(readBack, QWebEngineScript::ApplicationWorld,
                       [&](const QVariant& result) {
                         std::printf("%s\n", result.toString().toUtf8().constData());
                         std::fflush(stdout);
                         app.exit(0);
                       });
  });
  QTimer::singleShot(60000, &app, [&] { app.exit(3); });
  page.load(QUrl(QString::fromLocal8Bit(argv[1])));
  return app.exec();
}

// The query pop-up in a real browser engine under a display:
//   zel_web_probe <folder> query     the template posts to a loopback page
//   zel_web_probe <folder> silent    a server that never answers, TimeoutSecs 1
//   zel_web_probe <folder> noengine  the engine may not run (root without the
//                                    sandbox variable)
// Output lines name what was seen ("p=...", "context=...", "opacity=127",
// "opened=<url>", "hidden", "unavailable", "textbrowser=..."); exit code 0
// when the run came to its end.
#include <QApplication>
#include <QElapsedTimer>
#include <QTextBrowser>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrlQuery>
#include <QWebEngineView>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "core/browserhelpers.h"
#include "core/settings/adminini.h"
#include "panes/preview/zelform.h"
#include "platform/folders.h"
#include "tests/core/loopback_http.h"

namespace {

using ondo::test::HttpAnswer;
using ondo::test::HttpSeen;
using ondo::test::LoopbackHttpServer;

// Events run in slices of at most 20 ms, so timers and sockets of this thread keep working during
// the wait. The condition is asked once more after the loop, so one that came true in the last
// slice still counts. It is called repeatedly and must have no side effects.
bool WaitFor(QApplication& app, const std::function<bool()>& done, int ms = 30000) {
  QElapsedTimer clock;
  clock.start();
  while (!done() && clock.elapsed() < ms) app.processEvents(QEventLoop::AllEvents, 20);
  return done();
}

// QUrlQuery leaves a plus sign as it is, while a posted form writes a space as one. The swap comes
// before decoding, so "some+words" reads as "some words" and a real plus, sent as %2B, survives. A
// missing field gives an empty string.
std::string Field(const std::string& body, const char* name) {
  const QUrlQuery query(QString::fromStdString(body).replace('+', ' '));
  return query.queryItemValue(name, QUrl::FullyDecoded).toStdString();
}

// The streams are temporaries that close at the end of their statements, so both pages are
// complete on disk before a form is built on the folder.
void WriteTemplate(const std::string& folder, const std::string& action) {
  std::ofstream(folder + "/zeltemplate.html")
      << "<html><body><form name=\"submitform\" method=\"post\" action=\"" << action << "\">"
      << "<input type=hidden name=p value=\"<!--PHERE-->\">"
      << "<input type=hidden name=context value=\"<!--CONTEXTHERE-->\"></form></body></html>";
  std::ofstream(folder + "/zelunavailable.html") << "<html><body><p>Not available</p></body></html>";
}

// The script sets the order the query run relies on: opacity at once, the file link at 100 ms, the
// web link at 200 ms and the end at 1500 ms. Both clicks thus come well before the window hides.
// %1 becomes the server's base address.
const char kAnswer[] = R"(<html><body style="width:120px;height:60px">answer
<a id=web href="%1/elsewhere">web</a> <a id=file href="file:///etc/hostname">file</a>
<script>
window.external.trns(50);
setTimeout(function () { document.getElementById('file').click(); }, 100);
setTimeout(function () { document.getElementById('web').click(); }, 200);
setTimeout(function () { window.external.end(); }, 1500);
</script></body></html>)";

}  // namespace

// A non-zero exit code tells which step failed: 2 arguments, 3 listening, 4 no browser, 5 no web
// view or no unavailable page, 6 no post, 7 no opacity change, 8 not hidden. A mode word other
// than "noengine" and "silent" runs the query part.
int main(int argc, char** argv) {
  if (argc < 3) return 2;
  // Qt reads this attribute when the application object is built, so it has to be set before that.
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  QApplication app(argc, argv);
  const std::string folder = argv[1];
  const std::string mode = argv[2];
  std::filesystem::create_directories(folder);
  // Declared ahead of the forms, so the object behind the registered pointer outlives them.
  ondo::TAdminIni ini(folder + "/state.ini");
  ondo::SetStateIni(&ini);

  if (mode == "noengine") {
    WriteTemplate(folder, "http://127.0.0.1:9/");
    ondo::TZelForm form(nullptr, folder);
    std::printf("engine=%d view=%d\n", ondo::WebEngineUsable() ? 1 : 0, form.Browser() ? 1 : 0);
    form.ShowQuery("some words here", {}, {}, {});
    if (form.TextBrowser()) {
      std::printf("textbrowser=%s %s\n", form.TextPage().c_str(),
                  form.TextBrowser()->toPlainText().toStdString().c_str());
    }
    return 0;
  }

  if (mode == "silent") {
    // Written before the form exists, so the short limit is in place whenever the form reads it.
    ini.WriteInteger("Zel", "TimeoutSecs", 1);
    // Takes every connection and never answers.
    QTcpServer server;
    if (!server.listen(QHostAddress::LocalHost)) return 3;
    // The sockets are children of the server, which deletes them; the list holds plain pointers.
    // They stay open and unanswered while the form waits.
    QList<QTcpSocket*> held;
    QObject::connect(&server, &QTcpServer::newConnection, [&] {
      while (QTcpSocket* socket = server.nextPendingConnection()) held.push_back(socket);
    });
    WriteTemplate(folder, "http://127.0.0.1:" + std::to_string(server.serverPort()) + "/q");
    ondo::TZelForm form(nullptr, folder);
    if (!form.Browser()) return 4;
    QElapsedTimer clock;
    clock.start();
    form.ShowQuery("some words here", {}, {}, {});
    auto* view = qobject_cast<QWebEngineView*>(form.Browser()->Widget());
    if (!view) return 5;
    // Visibility and address are both required: a visible window may still show the query, and the
    // page may load before the window is shown.
    if (!WaitFor(app, [&] { return form.isVisible() && view->url().toString().contains("zelunavailable.html"); }))
      return 5;
    std::printf("unavailable after=%lld\n", static_cast<long long>(clock.elapsed()));
    return 0;
  }

  // A query: the loopback page records the posted fields and answers.
  std::string base;
  // The handler takes the base address by reference because the port is known only once the server
  // exists. The string is filled in below, before the first query is sent.
  LoopbackHttpServer server([&base](const HttpSeen& seen) {
    HttpAnswer answer;
    answer.headers.push_back({"Content-Type", "text/html"});
    answer.body = QString::fromUtf8(kAnswer).arg(QString::fromStdString(base)).toStdString();
    if (seen.path != "/q") answer.body = "<html><body>other</body></html>";
    return answer;
  });
  base = server.Url("");
  // The answer page appends "/elsewhere" itself, so a trailing slash here would double it.
  if (!base.empty() && base.back() == '/') base.pop_back();
  WriteTemplate(folder, server.Url("/q"));
  const std::string contexts[] = {"one two three four", "one two three four five six",
                                  std::string(500, 'x'), "a b c d e <script>document.title='ran'</script>"};
  for (const std::string& context : contexts) {
    ondo::TZelForm form(nullptr, folder);
    if (!form.Browser()) return 4;
    std::vector<std::string> opened;
    form.openInDefaultBrowser = [&](const std::string& url) { opened.push_back(url); };
    // The server and its counts span all the contexts, so a new post shows as a rise over this
    // value, not as a count of one.
    const int before = server.CountFor("/q");
    form.ShowQuery(context, {}, {}, {});
    if (!WaitFor(app, [&] { return server.CountFor("/q") > before; })) return 6;
    const HttpSeen seen = server.Requests().back();
    std::printf("p=[%s] context=[%s]\n", Field(seen.body, "p").c_str(), Field(seen.body, "context").c_str());
    if (!WaitFor(app, [&] { return form.windowOpacity() < 0.99; })) return 7;
    // Adding 0.5 rounds to the nearest step: an opacity of 127/255 prints 127, and exactly 0.5
    // would print 128.
    std::printf("opacity=%d\n", static_cast<int>(form.windowOpacity() * 255 + 0.5));
    if (!WaitFor(app, [&] { return !form.isVisible(); })) return 8;
    std::printf("hidden\n");
    for (const std::string& url : opened) std::printf("opened=%s\n", url.c_str());
    std::printf("other=%d\n", server.CountFor("/elsewhere"));
  }
  std::fflush(stdout);
  return 0;
}

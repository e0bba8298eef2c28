// The previews in a real browser engine under a display:
//   preview_web_probe <folder> highlight   hit highlighting in TMyBrowser pages
//   preview_web_probe <folder> pool        the web tab's pool over a loopback site
//   preview_web_probe <folder> offline     downloads off: a file page's picture
//   preview_web_probe <folder> selection   a page's selection, plain and widened
// Output lines name what was seen; exit code 0 when the run came to its end.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineSettings>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <unistd.h>

#include "core/settings/adminini.h"
#include "core/settings/options.h"
#include "panes/preview/browsersearch.h"
#include "panes/web/mybrowser.h"
#include "panes/web/webhighlight.h"
#include "panes/web/previewhighlight.h"
#include "panes/web/webpool.h"
#include "tests/core/loopback_http.h"
#include "tests/support/treememory.h"
#include "tests/panes/fake_surface.h"

namespace {

using ondo::test::HttpAnswer;
using ondo::test::HttpSeen;
using ondo::test::LoopbackHttpServer;

// Counts by the start of the path because the pop-up addresses carry different queries, such as
// /popup?onload=3 and /popup?from=5. Searching backwards from position 0 can match only at the
// very start.
int CountPrefix(const LoopbackHttpServer& server, const std::string& prefix) {
  int count = 0;
  for (const HttpSeen& seen : server.Requests()) count += seen.path.rfind(prefix, 0) == 0 ? 1 : 0;
  return count;
}

// Keeps the event loop running while it waits, since page loads and script answers arrive as
// events. The condition is asked once more at the end, so one that came true in the last round
// still counts; false means the time ran out.
bool WaitFor(const std::function<bool()>& done, int ms = 30000) {
  QElapsedTimer clock;
  clock.start();
  while (!done() && clock.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  return done();
}

// Turns the engine's asynchronous call into a plain one by waiting for its callback. The default
// world is apart from the page's own scripts, so it works in pages where those are switched off,
// yet it sees the same document.
QVariant RunScript(QWebEnginePage* page, const QString& script, quint32 world = QWebEngineScript::ApplicationWorld) {
  QVariant result;
  // A flag of its own is needed, because a script without a result answers with an invalid value
  // that looks like no answer yet.
  bool done = false;
  page->runJavaScript(script, world, [&](const QVariant& value) {
    result = value;
    done = true;
  });
  WaitFor([&] { return done; });
  return result;
}

// True means that the load came to an end, not that it succeeded: the signal's own flag is
// ignored, so a refused address returns true as well. Only a time-out gives false.
bool Load(ondo::TMyBrowser& view, const std::string& url) {
  bool finished = false;
  // Connected before the address is set, so the end of a quick load is not missed. The connection
  // is cut again below because the callback writes to a local variable.
  auto connection = QObject::connect(&view, &QWebEngineView::loadFinished, [&](bool) { finished = true; });
  view.setUrl(QUrl(QString::fromStdString(url)));
  WaitFor([&] { return finished; });
  QObject::disconnect(connection);
  return finished;
}

// Highlights the loaded page for the words as the window does; prints marks
// and current.
void Highlight(ondo::TMyBrowser& view, const std::vector<std::string>& words, ondo::TDocumentBookmarkList& list,
               std::unique_ptr<ondo::TPreviewHighlighting>& job, bool undo, const char* label) {
  // Set when the answer arrives, even if that answer is null, so an unreadable page ends the wait
  // at once and is reported as such.
  bool read = false;
  ondo::test::FakeHitSource hits(words);
  ondo::StartPreviewHighlighting(&view, &hits, true, undo, &list,
                                 [&](std::unique_ptr<ondo::TPreviewHighlighting> made) {
                                   // The job of the search before is replaced, and so destroyed,
                                   // only here, when the new one has been made.
                                   job = std::move(made);
                                   read = true;
                                 });
  WaitFor([&] { return read; });
  if (!job) {
    std::printf("%s unreadable\n", label);
    return;
  }
  job->search->RunToEnd();
  ondo::ShowCurrentBookmark(&list, job->surface.get());
  // Steps until the search reports nothing left, so the numbers printed next are final.
  while (!job->search->Step()) {
  }
  std::printf("%s marks=%zu current=%d frames=%d\n", label, list.bookmarks.size(), list.current,
              job->surface->FrameCount());
}

// The texts of the marked spans with a background, per document.
std::string Coloured(QWebEnginePage* page) {
  // Texts within one document are joined by commas and documents by bars, with the page itself
  // first and then its frames; a frame that cannot be read gives "?". Two frames with one hit each
  // under an empty outer page give "|beta|beta".
  return RunScript(page, R"JS((function(){
    function of(doc){ var out=[]; doc.querySelectorAll('[data-ondo-hit]').forEach(function(e){
      if (e.style.backgroundColor) out.push(e.textContent); }); return out.join(','); }
    var all=[of(document)];
    for (var i=0;i<window.frames.length;i++){ try { all.push(of(window.frames[i].document)); } catch(e) { all.push('?'); } }
    return all.join('|'); })())JS")
      .toString()
      .toStdString();
}

int HighlightMode(LoopbackHttpServer& server) {
  ondo::TMyBrowser view;
  view.resize(600, 400);
  view.show();
  std::printf("scripts=%d\n", view.page()->settings()->testAttribute(QWebEngineSettings::JavascriptEnabled) ? 1 : 0);
  ondo::TDocumentBookmarkList list;
  std::unique_ptr<ondo::TPreviewHighlighting> surface;
  // Exit code 3 stands for a page that did not finish loading in time.
  if (!Load(view, server.Url("/alpha"))) return 3;
  Highlight(view, {"beta"}, list, surface, true, "beta");
  // Gives the engine time to lay out and paint the marks before their place is asked for.
  QTest::qWait(300);
  // Used below as left, top, width and height; any other number of values skips the pixel check,
  // and no "hitpixels" line is printed.
  const QVariantList rect = RunScript(view.page(), ondo::FirstMarkRectScript()).toList();
  if (rect.size() == 4) {
    view.repaint();
    QTest::qWait(300);
    const QImage shot = view.grab().toImage();
    const QPoint centre(static_cast<int>(rect[0].toDouble() + rect[2].toDouble() / 2),
                        static_cast<int>(rect[1].toDouble() + rect[3].toDouble() / 2));
    int same = 0, all = 0;
    // The mask drops the alpha byte here and in the comparison, so only red, green and blue have
    // to agree.
    const QRgb want = ondo::HighlightColorRgb(0) & 0xFFFFFF;
    // Scans one row of pixels through the middle of the mark, one pixel in from each side. The
    // letters cross that row, so only part of it can have the background's colour.
    for (int x = static_cast<int>(rect[0].toDouble()) + 1; x < rect[0].toDouble() + rect[2].toDouble() - 1; ++x) {
      ++all;
      if ((shot.pixel(x, centre.y()) & 0xFFFFFF) == want) ++same;
    }
    std::printf("hitpixels=%d of %d colour=%06X\n", same, all, static_cast<unsigned>(want));
  }
  std::printf("coloured=[%s]\n", Coloured(view.page()).c_str());
  // The same list is passed on with undo set, so the marks of "beta" are taken back before "alpha"
  // is marked.
  Highlight(view, {"alpha"}, list, surface, true, "alpha");
  QTest::qWait(200);
  std::printf("coloured=[%s]\n", Coloured(view.page()).c_str());
  Highlight(view, {}, list, surface, true, "none");
  if (!Load(view, server.Url("/frames"))) return 3;
  // The outer page's load signal alone is not relied on: the search would miss a frame whose
  // document is still loading.
  WaitFor([&] { return RunScript(view.page(), "window.frames.length === 2 && "
                                              "window.frames[1].document.readyState === 'complete'").toBool(); });
  // No undo here, since the marks of the earlier searches went away with the page that held them.
  Highlight(view, {"beta"}, list, surface, false, "frames");
  QTest::qWait(200);
  std::printf("coloured=[%s]\n", Coloured(view.page()).c_str());
  return 0;
}

int OfflineMode(const std::string& folder, LoopbackHttpServer& server) {
  const std::string page = folder + "/offline.html";
  // The page itself is a local file and only its picture lies on the server, so a request seen
  // there can come only from the picture.
  std::ofstream(page) << "<html><body>text<img src=\"" << server.Url("/picture.png") << "\"></body></html>";
  ondo::TMyBrowser view;
  view.resize(300, 200);
  view.show();
  // Switched off before the load, as the page's first requests must already fall under it.
  view.SetAllowDownloads(false);
  std::printf("control=%X\n", view.DownloadControl());
  Load(view, "file://" + page);
  // A request that did slip out would need a moment to arrive; without the pause a count of 0
  // would prove little.
  QTest::qWait(500);
  std::printf("picture=%d\n", server.CountFor("/picture.png"));
  // Offline, an address of the network is not even asked for.
  Load(view, server.Url("/withpicture"));
  std::printf("offline-page=%d\n", server.CountFor("/withpicture"));
  // With downloads on, the same page and its picture load.
  view.SetAllowDownloads(true);
  Load(view, server.Url("/withpicture"));
  // The page's load can end before the server has noted the picture, so the count itself is waited
  // for.
  WaitFor([&] { return server.CountFor("/picture.png") > 0; }, 10000);
  std::printf("online-page=%d picture-online=%d\n", server.CountFor("/withpicture"), server.CountFor("/picture.png"));
  return 0;
}

int PoolMode(const std::string& folder, LoopbackHttpServer& server, ondo::TAdminIni& ini) {
  // Written before the pool is made, which takes its number of slots from it.
  ini.WriteInteger("General", "MaxBrowsersPerMultibrowser", 5);
  std::vector<std::string> started;
  // Addresses meant for a new window are collected here and nothing is opened, so the probe can
  // print what a click asked for.
  ondo::SetNewWindowStarter([&](const std::string& url) { started.push_back(url); });
  QWidget panel;
  panel.resize(640, 480);
  panel.show();
  auto pool = ondo::MakeWebTabBrowserPool(std::make_unique<ondo::TWebBrowserPoolParts>(&panel), &panel);
  std::printf("slots=%d active=%d\n", pool->SlotCount(), pool->ActiveCount());
  std::vector<std::string> urls, keys;
  for (int i = 0; i < 10; ++i) {
    urls.push_back(server.Url("/p" + std::to_string(i)));
    keys.push_back(std::to_string(i));
  }
  pool->SetPages(urls, keys);
  // Marked before the first page is shown, because showing a page starts the loading of its
  // neighbours.
  pool->MarkNoPreload("7");
  pool->ShowPage("4");
  // A page counts as loaded if it is complete in a slot or held as a snapshot. The pool is
  // captured by reference, so the same check works for the second pool made further down.
  auto allComplete = [&](int from, int to) {
    for (int i = from; i <= to; ++i)
      if (!pool->IsPageComplete(std::to_string(i)) && !pool->HasSnapshot(std::to_string(i))) return false;
    return true;
  };
  WaitFor([&] { return allComplete(2, 6); }, 60000);
  for (int s = 0; s < pool->SlotCount(); ++s)
    std::printf("slot %d page=%d load=%d content=%d\n", s, pool->SlotPage(s), pool->SlotLoadState(s),
                pool->SlotContentState(s));
  // Each page that was asked for adds its digit, so pages 2 to 6 print as "23456".
  std::string fetched;
  for (int i = 0; i < 10; ++i)
    if (server.CountFor("/p" + std::to_string(i)) > 0) fetched += std::to_string(i);
  // Page 3 tries to open a window while it loads, so a popup count of 0 shows that the attempt
  // never reached the server.
  std::printf("fetched=%s complete=%d snapshot3=%d popup=%d\n", fetched.c_str(), allComplete(2, 6) ? 1 : 0,
              pool->HasSnapshot("3") ? 1 : 0, CountPrefix(server, "/popup"));
  QElapsedTimer clock;
  clock.start();
  pool->ShowPage("5");
  // Asked before events are processed again, so it tells whether page 5 was ready from preloading
  // and not from being shown now.
  const bool ready5 = pool->IsPageComplete("5") || pool->HasSnapshot("5");
  ondo::TSlotBrowser* browser = pool->BrowserOfPage("5");
  ondo::TMyBrowser* view = ondo::SlotView(browser);
  QCoreApplication::processEvents();
  std::printf("shown-ms=%lld visible=%d preloaded=%d\n", static_cast<long long>(clock.elapsed()),
              view && view->isVisible() ? 1 : 0, ready5 ? 1 : 0);
  // Exit code 4: without a view for page 5 the steps below have nothing to read or click.
  if (!view) return 4;
  WaitFor([&] { return pool->IsPageComplete("5"); });
  QTest::qWait(500);
  panel.grab().save(QString::fromStdString(folder + "/pool-row5.png"));
  std::printf("text=%s\n",
              RunScript(view->page(), "document.body.innerText").toString().simplified().toStdString().c_str());
  // A click on the page's button asks for a window within the click window.
  const QVariantList rect = RunScript(view->page(),
                                      "(function(){var r=document.getElementById('go').getBoundingClientRect();"
                                      "return [r.left+r.width/2, r.top+r.height/2];})()")
                                .toList();
  // The mouse events go to the view's focus proxy, the inner widget that takes input for the page.
  // Without one the click is left out and "started=" is printed empty.
  if (rect.size() == 2 && view->focusProxy()) {
    const QPoint at(static_cast<int>(rect[0].toDouble()), static_cast<int>(rect[1].toDouble()));
    // The window is allowed within a second of the click: a loaded machine
    // may take longer, so the click is tried a few times.
    for (int attempt = 0; attempt < 4 && started.empty(); ++attempt) {
      QTest::mouseClick(view->focusProxy(), Qt::LeftButton, {}, at);
      WaitFor([&] { return !started.empty(); }, 3000);
    }
  }
  std::printf("started=%s popup=%d\n", started.empty() ? "" : started.front().c_str(), CountPrefix(server, "/popup"));
  // Printed before page 7 is shown, to prove that it was left alone while its neighbours were
  // loaded.
  std::printf("sponsored-before=%d\n", server.CountFor("/p7"));
  pool->ShowPage("7");
  WaitFor([&] { return pool->IsPageComplete("7"); }, 30000);
  std::printf("sponsored-after=%d\n", server.CountFor("/p7") > 0 ? 1 : 0);
  pool->ShowPage("2");
  // -1 means that page 7 holds no slot any more once page 2 is on view.
  std::printf("sponsored-slot=%d\n", pool->SlotOfPage("7"));
  // Eight slots filled: the process tree's memory.
  pool.reset();
  // The first pool is gone by now, and the new number of slots takes effect with the pool made
  // next.
  ini.WriteInteger("General", "MaxBrowsersPerMultibrowser", 8);
  pool = ondo::MakeWebTabBrowserPool(std::make_unique<ondo::TWebBrowserPoolParts>(&panel), &panel);
  pool->SetPages(urls, keys);
  pool->ShowPage("4");
  // With eight slots around page 4, pages 1 to 8 are filled. Page 7 is among them because the new
  // pool was not told to leave it out.
  WaitFor([&] { return allComplete(1, 8); }, 90000);
  QTest::qWait(1000);
  int filled = 0;
  for (int s = 0; s < pool->SlotCount(); ++s) filled += pool->SlotLoadState(s) == ondo::kLoadComplete ? 1 : 0;
  std::printf("filled=%d pss-mb=%llu\n", filled,
              static_cast<unsigned long long>(ondo::test::ProcessTreePssKb() / 1024));
  return 0;
}

// Answers for the loopback site, chosen by path. Anything not listed, /popup included, gets a 404,
// but the request is still recorded and can be counted.
HttpAnswer Site(const HttpSeen& seen) {
  auto html = [](const std::string& body) {
    return HttpAnswer{200, {{"Content-Type", "text/html"}}, body, false};
  };
  if (seen.path == "/alpha") return html("<html><body style=\"font-size:40px\">alpha\r\n\r\nbeta</body></html>");
  if (seen.path == "/frames")
    return html("<html><frameset cols=\"50%,50%\"><frame src=\"/f1\"><frame src=\"/f2\"></frameset></html>");
  if (seen.path == "/f1") return html("<html><body>one beta</body></html>");
  if (seen.path == "/f2") return html("<html><body>two beta</body></html>");
  if (seen.path == "/withpicture") return html("<html><body>text<img src=\"/picture.png\"></body></html>");
  // The body is no real picture; only the fact that it was asked for is of interest.
  if (seen.path == "/picture.png") return {200, {{"Content-Type", "image/png"}}, "x", false};
  // The length of 3 limits this to "/p" and one more character, so "/popup" and "/picture.png" do
  // not match, and "/p5" gives "5".
  if (seen.path.rfind("/p", 0) == 0 && seen.path.size() == 3) {
    const std::string n = seen.path.substr(2);
    std::string body = "<html><body style=\"font-size:48px\">Fixture page " + n;
    // Page 3 opens a window as it loads; page 5 has a button that opens one.
    if (n == "3") body += "<script>window.open('/popup?onload=3');</script>";
    if (n == "5")
      body += "<br><button id=go style=\"font-size:40px\" onclick=\"window.open('/popup?from=5')\">open</button>";
    return html(body + "</body></html>");
  }
  return {404, {}, "", false};
}

}  // namespace

// A word first on a page's second line selected: read plain, widened by
// three words (the line break is no word) and plain again.
int SelectionMode() {
  ondo::TMyBrowser view;
  view.resize(600, 400);
  view.show();
  bool finished = false;
  // Connected before the page is set, so the end of the load cannot be missed.
  QObject::connect(&view, &QWebEngineView::loadFinished, [&](bool) { finished = true; });
  view.setHtml("<p>one two three four<br>zorblaxian five six seven eight</p>");
  if (!WaitFor([&] { return finished; })) return 3;
  // Read before anything is selected: asking for three more words on each side must still give an
  // empty text.
  std::printf("none=[%s]\n", view.SelectionText(3).c_str());
  // The paragraph's children are the first line, the break and the second line, so index 2 is the
  // second line's text; its first 10 characters are "zorblaxian".
  RunScript(view.page(), "(function(){var t=document.querySelector('p').childNodes[2], r=document.createRange();"
                         "r.setStart(t,0); r.setEnd(t,10); getSelection().removeAllRanges(); getSelection().addRange(r);})()");
  if (!WaitFor([&] { return view.hasSelection(); })) return 4;
  std::printf("plain=[%s]\n", view.SelectionText(0).c_str());
  std::printf("widened=[%s]\n", view.SelectionText(3).c_str());
  QTest::qWait(100);
  // Read from the view itself after a pause, so a selection that widening had left changed would
  // show here.
  std::printf("kept=[%s]\n", view.selectedText().toStdString().c_str());
  return 0;
}

// Exit code 2 covers both too few arguments and an unknown mode; the other codes come from the
// mode that ran.
int main(int argc, char** argv) {
  if (argc < 3) return 2;
  // Line by line output gets each finished line to the reader even if the process dies later in
  // the run.
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  // Has to be set before the application object is created, as the web engine shares its graphics
  // context with the widgets.
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  QApplication app(argc, argv);
  const std::string folder = argv[1];
  const std::string mode = argv[2];
  std::filesystem::create_directories(folder);
  // The ini lives on this stack and is shared by address, so it is made before the modes run and
  // the pointer is cleared again before main returns.
  ondo::TAdminIni ini(folder + "/state.ini");
  ondo::SetStateIni(&ini);
  LoopbackHttpServer server(Site);
  int code = 2;
  if (mode == "highlight") code = HighlightMode(server);
  if (mode == "pool") code = PoolMode(folder, server, ini);
  if (mode == "offline") code = OfflineMode(folder, server);
  if (mode == "selection") code = SelectionMode();
  std::fflush(stdout);
  ondo::SetStateIni(nullptr);
  return code;
}

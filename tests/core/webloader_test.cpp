/*
 * Runs the page loader against an HTTP server in the test process, then tries the scanning
 * functions on literal HTML. The loader reports its end by a message to the window it was given,
 * so the test has to pump its own thread's messages: the window hands the event to
 * DispatchWebLoaderEvent, which leads to the callback, and the callback sets the flag the test
 * waits for. Server and window are declared before the loader and so outlive it.
 */
#include "core/webloader.h"

#include <gtest/gtest.h>

#include <chrono>
#include <set>
#include <thread>

#include "tests/core/loopback_http.h"

namespace ondo {
namespace {

using test::HttpAnswer;
using test::HttpSeen;
using test::LoopbackHttpServer;

HttpAnswer Html(const std::string& body, const std::string& type = "text/html") {
  return {200, {{"Content-Type", type}}, body, false};
}

// The framed pages refer to each other in circles: /frames names a and b, /a names /b and /frames,
// and /b names a again and adds /c through an iframe. A loader that forgot its pages would ask for
// some of them twice.
HttpAnswer Site(const HttpSeen& seen) {
  if (seen.path == "/frames")
    return Html("<html><head><frameset><frame src=\"a\"><frame src=\"b\"></frameset></head><body></body></html>");
  if (seen.path == "/a") return Html("<html><head><frame src=\"/b\"><frame src=\"/frames\"></head><body>A</body>");
  if (seen.path == "/b") return Html("<html><head><frame src=\"a\"></head><body><iframe src=\"/c\"></iframe></body>");
  if (seen.path == "/c") return Html("<p>C</p>");
  // A delay of 0 without a target: the page asks to be loaded again at once.
  if (seen.path == "/refresh") return Html("<head><meta http-equiv=\"Refresh\" content=\"0;\"></head>");
  if (seen.path == "/japanese")
    return Html("<head><meta http-equiv=content-type content=\"text/html; charset=shift_jis\"></head>");
  if (seen.path == "/applet") return Html("<body><applet code=x></applet><img src=\"pic.gif\"></body>");
  if (seen.path == "/private") return {401, {}, "", false};
  // An endless chain: "/deep0" gives n = 0 and a frame for "/deep1", which names "/deep2", and so
  // on. A path without digits after "/deep" would make stoi throw.
  if (seen.path.rfind("/deep", 0) == 0) {
    const int n = std::stoi(seen.path.substr(5));
    return Html("<head><frame src=\"/deep" + std::to_string(n + 1) + "\"></head>");
  }
  return {404, {}, "", false};
}

// Runs the owner's message loop until the callback has run or time is up.
bool WaitForCallback(const bool& called) {
  // Gives up after 1000 rounds, so a lost event fails the test and does not hang it. The flag is
  // taken by reference, which lets the loop see the value the callback sets during the pumping.
  for (int i = 0; i < 1000 && !called; ++i) {
    platform::WaitThreadMessage(10);
    platform::PumpThreadMessages();
  }
  return called;
}

struct Owner {
  Owner()
      : window([](platform::Msg& msg) {
          // Other messages are reported as not handled; the loader's own event goes on to the
          // dispatcher.
          if (msg.message != WM_WEBLOADER_EVENT) return false;
          DispatchWebLoaderEvent(msg);
          return true;
        }) {}
  platform::MessageWindow window;
};

TEST(WebLoader, FollowsAFramesetOncePerPage) {
  LoopbackHttpServer server(Site);
  Owner owner;
  TWebLoader loader(owner.window.Handle());
  bool called = false;
  loader.SetCallback([&](TWebLoader& from) {
    EXPECT_EQ(&from, &loader);
    called = true;
  });
  loader.Load(server.Url("/frames"));
  ASSERT_TRUE(WaitForCallback(called));

  std::set<std::string> urls;
  for (const auto& page : loader.Pages()) urls.insert(page->url);
  EXPECT_EQ(urls, (std::set<std::string>{server.Url("/frames"), server.Url("/a"), server.Url("/b"), server.Url("/c")}));
  // A set would hide a page fetched twice, so the server's count for each path is checked too.
  for (const char* path : {"/frames", "/a", "/b", "/c"}) EXPECT_EQ(server.CountFor(path), 1) << path;
  EXPECT_TRUE(loader.HasPage(server.Url("/c")));
  EXPECT_FALSE(loader.HasPage(server.Url("/C")));
  EXPECT_FALSE(loader.NeedsSpecialHandling());
}

TEST(WebLoader, FramesAreFollowedToABoundedDepth) {
  LoopbackHttpServer server(Site);
  Owner owner;
  TWebLoader loader(owner.window.Handle());
  bool called = false;
  loader.SetCallback([&](TWebLoader&) { called = true; });
  loader.Load(server.Url("/deep0"));
  ASSERT_TRUE(WaitForCallback(called));
  // The first page has depth 0, which is why the limit is reached with one page more than
  // kMaxFrameDepth.
  EXPECT_EQ(static_cast<int>(loader.Pages().size()), TWebLoader::kMaxFrameDepth + 1);
}

TEST(WebLoader, FlagsForRefreshSpecialPagesAndAuthentication) {
  LoopbackHttpServer server(Site);
  Owner owner;
  struct Case {
    std::string path;
    bool refresh, special, authentication;
    std::size_t pages;
  } cases[] = {
      {"/refresh", true, false, false, 1},
      {"/applet", false, true, false, 1},
      // By default the installed fonts are asked; a process without a screen has none.
      {"/japanese", false, true, false, 1},
      {"/private", false, false, true, 0},
      {"/missing", false, false, false, 0},
  };
  // A 401 answer and a 404 answer both leave no page behind, but just the first sets the
  // authentication flag. The loader is new in each round, so no flag carries over from the case
  // before.
  for (const Case& c : cases) {
    TWebLoader loader(owner.window.Handle());
    loader.SetFetchLinkedResources(true);
    bool called = false;
    loader.SetCallback([&](TWebLoader&) { called = true; });
    loader.Load(server.Url(c.path));
    ASSERT_TRUE(WaitForCallback(called)) << c.path;
    EXPECT_EQ(loader.ImmediateRefresh(), c.refresh) << c.path;
    EXPECT_EQ(loader.NeedsSpecialHandling(), c.special) << c.path;
    EXPECT_EQ(loader.AuthenticationNeeded(), c.authentication) << c.path;
    EXPECT_EQ(loader.Pages().size(), c.pages) << c.path;
  }
  // The special page's linked picture was fetched to warm the cache.
  EXPECT_EQ(server.CountFor("/pic.gif"), 1);
}

TEST(WebLoader, StopRightAfterLoadDeliversNoEvent) {
  LoopbackHttpServer server(Site);
  Owner owner;
  int calls = 0;
  {
    TWebLoader loader(owner.window.Handle());
    loader.SetCallback([&](TWebLoader&) { ++calls; });
    loader.Load(server.Url("/frames"));
    loader.Stop();
    // Stopping also drops the pages, so a stopped loader looks as if nothing had been loaded.
    EXPECT_TRUE(loader.Pages().empty());
    // A second load whose event is already queued when the loader stops.
    loader.Load(server.Url("/c"));
    while (server.CountFor("/c") == 0) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    while (loader.LiveWorkers() > 0) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    loader.Stop();
  }  // the destructor waits for every worker
  // The window outlives the loader, so an event still in the queue reaches the dispatcher now,
  // when its loader is gone. It must be dropped without running the callback.
  for (int i = 0; i < 20; ++i) platform::PumpThreadMessages();
  EXPECT_EQ(calls, 0);
}

TEST(WebPageScan, FrameSourcesRefreshTargetsAndSpecialPages) {
  TFrameSources frames = FindFrameSources(
      "<head><META HTTP-EQUIV=\"refresh\" CONTENT=\"5; url='next.html'\"><frame src=\"x\" src=\"f.html\">"
      "<FRAME SRC=\"F.HTML\"></head><body><frame src=\"late\"><IFRAME src=\"in.html\"></body>");
  // The refresh target counts as a frame source. Of two src attributes the second wins, "F.HTML"
  // is a duplicate because case is ignored, and a frame tag in the body is skipped while an iframe
  // there is taken. The delay of 5 makes the refresh not immediate.
  EXPECT_EQ(frames.sources, (std::vector<std::string>{"next.html", "f.html", "in.html"}));
  EXPECT_FALSE(frames.immediateRefresh);

  struct Case {
    std::string content, charset;
    bool special;
    std::string charsetAfter;
  } cases[] = {
      {"", "", false, ""},
      {"<p>plain</p>", "", false, ""},
      {"<p>plain</p>", "SHIFT_JIS", true, "SHIFT_JIS"},
      {"<embed src=x>", "", true, ""},
      {"<script>window.location.replace('x')</script>", "", true, ""},
      {"<head><meta http-equiv=content-type content=\"text/html; charset=shift_jis\"></head>", "", true, "SHIFT_JIS"},
      {"<head><meta content=\"text/html; charset=utf-8\"></head>", "", false, "UTF-8"},
  };
  // Stands for a machine that has fonts for everything except SHIFT_JIS, so the result does not
  // depend on the fonts installed here.
  const FontCharsetCheck fonts = [](const std::string& charset) { return charset != "SHIFT_JIS"; };
  for (Case& c : cases) {
    // The call may write the charset it finds in the page into this variable, in upper case, so a
    // copy is passed and compared afterwards.
    std::string charset = c.charset;
    EXPECT_EQ(PageNeedsSpecialHandling(c.content, charset, fonts), c.special) << c.content;
    EXPECT_EQ(charset, c.charsetAfter) << c.content;
  }
  std::string charset = "SHIFT_JIS";
  EXPECT_FALSE(PageNeedsSpecialHandling("<p>x</p>", charset, [](const std::string&) { return true; }));
}

TEST(WebPageScan, LinkedResourcesAndAbsoluteLinks) {
  const auto links = FindLinkedResources(
      "http://h/dir/page.html",
      "<link rel=stylesheet type=\"text/css\" href=\"s.css\"><link href=\"no.css\"><img src=\"a.gif\">"
      "<frame src=\"page.html\"><div style=\"background: url(img/b.JPG)\">",
      [](const std::string& absolute) { return absolute == "http://h/dir/page.html"; });
  // The result is not in document order: "a.gif" comes before "no.css", although its tag stands
  // later. The frame's page, for which the callback answers true, is not in the list.
  EXPECT_EQ(links, (std::vector<std::string>{"s.css", "a.gif", "no.css", "url(img/b.JPG"}));
  EXPECT_EQ(MakeAbsoluteUrl("../x.html", "http://h/dir/page.html"), "http://h/x.html");
  EXPECT_EQ(MakeAbsoluteUrl("HTTPS://other/y", "http://h/"), "HTTPS://other/y");
  EXPECT_FALSE(UrlWasVisited("http://h/"));
}

}  // namespace
}  // namespace ondo

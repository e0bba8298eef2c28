// The browser pool without a browser engine: its slots show the pages the
// loaders fetched in plain text browsers.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTextBrowser>

#include "core/settings/adminini.h"
#include "panes/preview/browserpoolparts.h"
#include "tests/core/loopback_http.h"
#include "tests/support/test_env.h"

namespace ondo::test {
namespace {

bool WaitFor(const std::function<bool()>& done) {
  QDeadlineTimer deadline(20000);
  while (!done() && !deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  return done();
}

TEST(TextBrowserPool, SlotsShowTheFetchedPagesAndThePoolPreloads) {
  LoopbackHttpServer server([](const HttpSeen& seen) {
    return HttpAnswer{200, {{"Content-Type", "text/html"}}, "<html><body>Fixture " + seen.path + "</body></html>", false};
  });
  TAdminIni ini(TestRoot() + "/state.ini");
  ini.WriteInteger("General", "MaxBrowsersPerMultibrowser", 3);
  SetStateIni(&ini);
  QWidget panel;
  panel.resize(400, 300);
  panel.show();
  auto pool = MakeWebTabBrowserPool(nullptr, &panel);
  ASSERT_EQ(pool->SlotCount(), 3);
  pool->SetPages({server.Url("/a"), server.Url("/b"), server.Url("/c"), server.Url("/d")}, {"0", "1", "2", "3"});
  pool->ShowPage("0");
  ASSERT_TRUE(WaitFor([&] { return pool->IsPageComplete("0") && pool->IsPageComplete("1"); }));
  EXPECT_EQ(server.CountFor("/d"), 0) << "outside the window";
  pool->ShowPage("1");
  auto* frame = static_cast<TFramedSlotBrowser*>(pool->CurrentBrowser())->Frame();
  auto* text = qobject_cast<QTextBrowser*>(frame->BrowserWidget());
  ASSERT_NE(text, nullptr);
  EXPECT_TRUE(frame->isVisible());
  EXPECT_EQ(text->toPlainText().toStdString(), "Fixture /b");
  pool.reset();
  SetStateIni(nullptr);
}

}  // namespace
}  // namespace ondo::test

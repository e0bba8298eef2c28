/*
 * Drives TMultiBrowser with fake parts: slot browsers and loaders write what the pool asks of them
 * into one shared journal, and the tests hand the replies back through calls such as LoaderDone
 * and BrowserDocumentComplete. The fakes finish nothing by themselves, so a test either runs the
 * queue to rest with Settle or makes each reply by hand. Tests that depend on time pass in a clock
 * that reads a local variable. The last tests leave the pool and check the navigation sound and
 * the browser option key against the platform registry.
 */
#include "panes/preview/multibrowser.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "core/settings/adminini.h"
#include "panes/preview/browserhost.h"
#include "platform/registry.h"
#include "tests/store/store_test_util.h"

namespace ondo::test {
namespace {

struct Journal {
  std::vector<std::string> lines;
  void Add(const std::string& line) { lines.push_back(line); }
  bool Has(const std::string& line) const { return std::find(lines.begin(), lines.end(), line) != lines.end(); }
};

class FakeSlotBrowser : public TSlotBrowser {
 public:
  FakeSlotBrowser(Journal& journal, int32_t slot) : journal_(journal), slot_(slot) {}
  void Navigate(const std::string& url) override {
    // Only remembers the address. The pool goes on seeing a navigation under way until a test
    // reports it complete with this address.
    location = url;
    journal_.Add("navigate " + std::to_string(slot_) + " " + url);
  }
  void Stop() override {}
  void GoBack() override {}
  void GoForward() override {}
  void Refresh() override {}
  void Repaint() override {}
  std::string LocationUrl() override { return location; }
  void BringToFront() override { journal_.Add("front " + std::to_string(slot_)); }
  void ShowSnapshot() override { journal_.Add("snapshot " + std::to_string(slot_)); }
  void SendToBack() override {}
  bool TakeSnapshot() override { return true; }
  void FreeSnapshot() override {}
  void SetGeometry(int32_t, int32_t, int32_t) override {}
  std::string location;

 private:
  Journal& journal_;
  int32_t slot_;
};

class FakeSlotLoader : public TSlotLoader {
 public:
  FakeSlotLoader(Journal& journal, int32_t slot) : journal_(journal), slot_(slot) {}
  // The line carries no slot number, unlike those of the browser, so a test can ask whether a page
  // was fetched without knowing which slot took it.
  void Load(const std::string& url) override { journal_.Add("fetch " + url); }
  void Stop() override {}
  bool ActiveContent() override { return active; }
  bool ImmediateRedirect() override { return false; }
  bool AuthenticationNeeded() override { return false; }
  bool active = false;

 private:
  Journal& journal_;
  int32_t slot_;
};

// The fakes hold a reference to journal, so this object has to outlive the pool that owns them.
// The tests declare it first, which destroys it last.
class FakeParts : public TBrowserPoolParts {
 public:
  std::unique_ptr<TSlotBrowser> MakeBrowser(TMultiBrowser&, int32_t slot) override {
    auto browser = std::make_unique<FakeSlotBrowser>(journal, slot);
    // A borrowed pointer: the returned unique_ptr owns the browser. Settle indexes this list by
    // slot number, so it relies on the browsers being made in slot order.
    browsers.push_back(browser.get());
    return browser;
  }
  std::unique_ptr<TSlotLoader> MakeLoader(TMultiBrowser&, int32_t slot) override {
    auto loader = std::make_unique<FakeSlotLoader>(journal, slot);
    loaders.push_back(loader.get());
    return loader;
  }
  void MuteNavigationSound() override {}
  void RestoreNavigationSound() override {}
  void SetTimerEnabled(bool on) override { timer = on; }
  Journal journal;
  std::vector<FakeSlotBrowser*> browsers;
  std::vector<FakeSlotLoader*> loaders;
  bool timer = false;
};

std::vector<std::string> Urls(int n) {
  std::vector<std::string> urls;
  for (int i = 0; i < n; ++i) urls.push_back("http://page/" + std::to_string(i));
  return urls;
}

std::vector<std::string> Keys(int n) {
  std::vector<std::string> keys;
  for (int i = 0; i < n; ++i) keys.push_back(std::to_string(i));
  return keys;
}

// Answers every fetch of the queue and completes the navigations, as the
// real parts would, until nothing more happens.
void Settle(TMultiBrowser& pool, FakeParts& parts) {
  // A round ticks once and then answers whatever states that left; a round with nothing to answer
  // ends the loop. The limit of 20 keeps a pool that never comes to rest from hanging the test.
  for (int round = 0; round < 20; ++round) {
    pool.Tick();
    bool changed = false;
    for (int32_t s = 0; s < pool.SlotCount(); ++s) {
      if (pool.SlotPage(s) < 0) continue;
      if (pool.SlotContentState(s) == kContentFetching) {
        pool.LoaderDone(s);
        changed = true;
      }
      // Read after LoaderDone, which may already have sent the browser to its address.
      const std::string url = parts.browsers[static_cast<size_t>(s)]->location;
      // The state is asked anew before each step rather than chained with else, so one round can
      // take a slot from fetching through navigating to a completed document.
      if (pool.SlotLoadState(s) == kLoadNavigating) {
        pool.BrowserNavigateComplete(s, url);
        changed = true;
      }
      if (pool.SlotLoadState(s) == kLoadNavigated || pool.SlotLoadState(s) == kLoadClearing) {
        pool.BrowserDocumentComplete(s, url);
        changed = true;
      }
    }
    if (!changed) return;
  }
}

TEST(BrowserPool, SizeFromMemoryAndSettings) {
  constexpr uint64_t kMB = 1048576;
  struct Case {
    uint64_t bytes;
    int32_t count;
  };
  // The counts stay between 5 and 8: no memory at all still gives 5, and 1024 MB gives no more
  // than 256 MB does.
  for (const Case& c : {Case{64 * kMB, 5}, Case{100 * kMB, 6}, Case{256 * kMB, 8}, Case{1024 * kMB, 8}, Case{0, 5}})
    EXPECT_EQ(BrowsersForMemory(c.bytes, 12), c.count) << c.bytes / kMB << " MB";
  TAdminIni ini(TestPath("state.ini"));
  SetStateIni(&ini);
  // With nothing written yet the result is the 6 that the argument 12 gave above for 100 MB; a
  // stored 24 raises it to 8.
  EXPECT_EQ(MaxBrowsersPerPool(100 * kMB), 6);
  ini.WriteInteger("General", "PercentageRamForBrowsers", 24);
  EXPECT_EQ(MaxBrowsersPerPool(100 * kMB), 8);
  // A stored count replaces the one worked out from memory. 40 passes the upper end of 8 seen
  // above, while 0 is raised to 1.
  ini.WriteInteger("General", "MaxBrowsersPerMultibrowser", 40);
  EXPECT_EQ(MaxBrowsersPerPool(100 * kMB), 40) << "a stored size is taken as it stands";
  ini.WriteInteger("General", "MaxBrowsersPerMultibrowser", 0);
  EXPECT_EQ(MaxBrowsersPerPool(100 * kMB), 1) << "at least one slot";
  EXPECT_EQ(MaxActiveBrowsers(), 2);
  // ini is a local object, so the pointer to it has to be withdrawn before the test ends.
  SetStateIni(nullptr);
}

TEST(BrowserPool, WindowOfPages) {
  struct Case {
    int32_t page, low, high;
  };
  // Both ends are inclusive. The window is as wide as the five slots and slides at the edges
  // instead of shrinking: page 4 gives 2 to 6, page 0 gives 0 to 4 and page 8 gives 5 to 9.
  for (const Case& c : {Case{0, 0, 4}, Case{4, 2, 6}, Case{9, 5, 9}, Case{8, 5, 9}, Case{1, 0, 4}}) {
    const TPageWindow window = PageWindowAround(5, 10, c.page);
    EXPECT_EQ(window.low, c.low) << c.page;
    EXPECT_EQ(window.high, c.high) << c.page;
  }
  // With fewer pages than slots the window is the whole list.
  EXPECT_EQ(PageWindowAround(5, 3, 1).low, 0);
  EXPECT_EQ(PageWindowAround(5, 3, 1).high, 2);
}

TEST(BrowserPool, PagesAreIgnoredWhenTheListsDiffer) {
  FakeParts parts;
  TMultiBrowser pool(parts);
  pool.CreateBrowsers(2, 5);
  pool.SetPages(Urls(3), Keys(3));
  // Addresses and keys belong together by index, so lists of different lengths are dropped whole
  // and the three earlier pages stay.
  pool.SetPages(Urls(4), Keys(2));
  EXPECT_EQ(pool.PageCount(), 3);
  pool.UpdatePages(Urls(1), Keys(4));
  EXPECT_EQ(pool.PageCount(), 3);
}

TEST(BrowserPool, SelectingARowLoadsItsNeighboursAndShowsThemAtOnce) {
  FakeParts parts;
  TMultiBrowser pool(parts);
  pool.CreateBrowsers(2, 5);
  std::vector<std::string> shown;
  TMultiBrowserEvents events;
  events.onPageShown = [&](TMultiBrowser&, const std::string& key) { shown.push_back(key); };
  pool.SetEvents(events);
  pool.SetPages(Urls(10), Keys(10));
  // Around page 4 the window is 2 to 6, which leaves page 7 out in any case. The mark matters once
  // page 5 is current and the window moves to 3 to 7.
  pool.MarkNoPreload("7");
  pool.ShowPage("4");
  EXPECT_TRUE(parts.timer);
  Settle(pool, parts);
  for (int page = 2; page <= 6; ++page) {
    EXPECT_TRUE(parts.journal.Has("fetch http://page/" + std::to_string(page))) << page;
    EXPECT_TRUE(pool.IsPageComplete(std::to_string(page))) << page;
  }
  EXPECT_FALSE(parts.journal.Has("fetch http://page/1"));
  EXPECT_FALSE(parts.journal.Has("fetch http://page/7"));
  // Page 5 was fetched as a neighbour before, so the journal is emptied to show only what
  // selecting it does.
  parts.journal.lines.clear();
  pool.ShowPage("5");
  const int32_t slot = pool.SlotOfPage("5");
  EXPECT_TRUE(parts.journal.Has("front " + std::to_string(slot))) << "a loaded neighbour is shown as it is";
  EXPECT_FALSE(parts.journal.Has("fetch http://page/5"));
  // The event names the selected pages only, not the neighbours loaded behind them.
  EXPECT_EQ(shown, (std::vector<std::string>{"4", "5"}));
  // The same row again changes nothing.
  parts.journal.lines.clear();
  pool.ShowPage("5");
  EXPECT_TRUE(parts.journal.lines.empty());
  EXPECT_EQ(shown.size(), 2u);
}

TEST(BrowserPool, ASponsoredPageLoadsOnlyWhenSelectedAndGivesUpItsSlot) {
  FakeParts parts;
  TMultiBrowser pool(parts);
  pool.CreateBrowsers(2, 5);
  pool.SetPages(Urls(10), Keys(10));
  // Page 3 lies in the window 0 to 4 around page 2, so the mark alone keeps it from being fetched.
  pool.MarkNoPreload("3");
  pool.ShowPage("2");
  Settle(pool, parts);
  EXPECT_FALSE(parts.journal.Has("fetch http://page/3"));
  pool.ShowPage("3");
  Settle(pool, parts);
  EXPECT_TRUE(parts.journal.Has("fetch http://page/3"));
  EXPECT_GE(pool.SlotOfPage("3"), 0);
  pool.ShowPage("2");
  EXPECT_EQ(pool.SlotOfPage("3"), -1) << "released once another page is current";
}

TEST(BrowserPool, AStalledPageLeavesTheQueueAfterFiveSeconds) {
  FakeParts parts;
  int64_t now = 1000;
  TMultiBrowser pool(parts, [&] { return now; });
  pool.CreateBrowsers(2, 5);
  pool.SetPages(Urls(3), Keys(3));
  pool.ShowPage("0");
  // The replies are made by hand so that the page stops halfway: navigated, with 10 of 100
  // reported, but with no completed document. All of this happens at time 1000, so the page is
  // still waiting at 5999 and stalled at 6000.
  pool.LoaderDone(pool.SlotOfPage("0"));
  const int32_t slot = pool.SlotOfPage("0");
  pool.BrowserNavigateComplete(slot, "http://page/0");
  pool.BrowserProgressChange(slot, 10, 100);
  pool.Tick();
  EXPECT_EQ(pool.LoadQueue()[0], 0);
  now += 4999;
  pool.Tick();
  EXPECT_EQ(pool.LoadQueue()[0], 0) << "not yet stalled";
  now += 1;
  pool.Tick();
  // Pages 1 and 2 were never answered, so the queue still has a first entry to read.
  EXPECT_NE(pool.LoadQueue()[0], 0) << "stalled after 5 s";
}

TEST(BrowserPool, ANewWindowOpensOnlyForAClickInTheCurrentPage) {
  FakeParts parts;
  int64_t now = 1000;
  TMultiBrowser pool(parts, [&] { return now; });
  pool.CreateBrowsers(2, 5);
  pool.SetPages(Urls(3), Keys(3));
  pool.ShowPage("0");
  const int32_t current = pool.SlotOfPage("0");
  EXPECT_FALSE(pool.BrowserNewWindow(current, true)) << "no click yet";
  pool.BrowserUserInput(current);
  // A refusal of this kind does not use up the click: the next request is granted on the same one.
  // A granted window does use it up.
  EXPECT_FALSE(pool.BrowserNewWindow(current, false)) << "not user-initiated";
  EXPECT_TRUE(pool.BrowserNewWindow(current, true));
  EXPECT_FALSE(pool.BrowserNewWindow(current, true)) << "once";
  pool.BrowserUserInput(current);
  now += 1001;
  EXPECT_FALSE(pool.BrowserNewWindow(current, true)) << "too long after the click";
  Settle(pool, parts);
  const int32_t hidden = pool.SlotOfPage("1");
  ASSERT_GE(hidden, 0);
  // A fresh click, so that the refusal comes from the page being hidden and not from the lack of a
  // recent click.
  pool.BrowserUserInput(current);
  EXPECT_FALSE(pool.BrowserNewWindow(hidden, true)) << "never from a hidden page";
}

TEST(BrowserPool, ActiveContentIsPhotographedAndBlankedInTheBackground) {
  FakeParts parts;
  TMultiBrowser pool(parts);
  pool.CreateBrowsers(2, 5);
  // The loaders exist once CreateBrowsers has run, and the flag has to be set before ShowPage
  // starts the loading that asks for it.
  for (auto* loader : parts.loaders) loader->active = true;
  pool.SetPages(Urls(5), Keys(5));
  std::vector<std::string> released;
  TMultiBrowserEvents events;
  events.onPageReleased = [&](TMultiBrowser&, const std::string& key) { released.push_back(key); };
  pool.SetEvents(events);
  pool.ShowPage("0");
  Settle(pool, parts);
  // A background page with active content ends as a picture over a blanked browser. It keeps its
  // slot and counts as fully loaded, yet its key is reported as released.
  EXPECT_TRUE(pool.HasSnapshot("1"));
  EXPECT_EQ(pool.SlotLoadState(pool.SlotOfPage("1")), kLoadBlank);
  EXPECT_EQ(pool.PageProgress("1"), 100);
  EXPECT_NE(std::find(released.begin(), released.end(), "1"), released.end());
  parts.journal.lines.clear();
  pool.ShowPage("1");
  EXPECT_TRUE(parts.journal.Has("snapshot " + std::to_string(pool.SlotOfPage("1"))));
  pool.DiscardSnapshots();
  EXPECT_FALSE(pool.HasSnapshot("0"));
}

TEST(BrowserPool, UpdatePagesKeepsKnownPagesAndReleasesTheRest) {
  FakeParts parts;
  TMultiBrowser pool(parts);
  pool.CreateBrowsers(2, 5);
  pool.SetPages(Urls(4), Keys(4));
  pool.ShowPage("1");
  Settle(pool, parts);
  // Kept for comparison: the same slot number afterwards shows that page 1 stayed where it was
  // loaded.
  const int32_t slot = pool.SlotOfPage("1");
  pool.UpdatePages({"http://page/9", "http://page/1"}, {"9", "1"});
  EXPECT_EQ(pool.PageCount(), 2);
  EXPECT_EQ(pool.SlotOfPage("1"), slot);
  EXPECT_EQ(pool.CurrentKey(), "1");
  EXPECT_EQ(pool.SlotOfPage("0"), -1);
  EXPECT_TRUE(pool.IsPageComplete("1"));
}

std::string FileText(const std::string& path) {
  return ondo::test::ReadAll(path);
}

TEST(NavigationSound, AnEmptySoundIsLeftAloneAndASoundComesBack) {
  const std::string key = "\\AppEvents\\Schemes\\Apps\\Explorer\\Navigating\\.Current";
  ResetNavigationSound();
  {
    platform::TRegistry registry;
    ASSERT_TRUE(registry.OpenKey(key, true));
    registry.WriteExpandString("", "");
  }
  const std::string hive = platform::RegistryHivePath(platform::HKEY_CURRENT_USER);
  // The whole hive file is compared and not just the value, so any write that changes its bytes
  // shows up, even if the sound still reads as empty.
  const std::string before = FileText(hive);
  MuteNavigationSound();
  RestoreNavigationSound();
  MuteNavigationSound();
  EXPECT_EQ(FileText(hive), before) << "byte-identical";

  ResetNavigationSound();
  {
    platform::TRegistry registry;
    ASSERT_TRUE(registry.OpenKey(key, true));
    registry.WriteExpandString("", "click.wav");
  }
  MuteNavigationSound();
  platform::TRegistry registry;
  ASSERT_TRUE(registry.OpenKey(key, false));
  // The same open key is read before and after the restore, so it has to see changes made through
  // other registry objects.
  EXPECT_EQ(registry.ReadString(""), "");
  RestoreNavigationSound();
  EXPECT_EQ(registry.ReadString(""), "click.wav");
  ResetNavigationSound();
}

TEST(BrowserHost, DownloadControlAndOptionKey) {
  // The third argument adds 0x300 in either mode: 0x70 becomes 0x370, and 0x10004400 becomes
  // 0x10004700. The first one selects the other base only while the second is false.
  EXPECT_EQ(DownloadControlFlags(false, false, false), 0x70u);
  EXPECT_EQ(DownloadControlFlags(false, false, true), 0x370u);
  EXPECT_EQ(DownloadControlFlags(true, true, false), 0x70u);
  EXPECT_EQ(DownloadControlFlags(true, false, false), 0x10004400u);
  EXPECT_EQ(DownloadControlFlags(true, false, true), 0x10004700u);

  const std::string path = PrepareBrowserOptionKey();
  ASSERT_FALSE(path.empty());
  EXPECT_EQ(path.rfind("Software\\", 0), 0u) << path;
  EXPECT_EQ(ReadBrowserColours().background, 0xFFFFFFu);
  {
    platform::TRegistry registry;
    ASSERT_TRUE(registry.OpenKey("\\" + path + "\\Settings", false));
    registry.WriteString("Background Color", "1,2,3");
  }
  // Preparing again returns the same path and keeps the stored colour. "1,2,3" reads back as
  // 0x010203, with the first number in the highest byte.
  EXPECT_EQ(PrepareBrowserOptionKey(), path);
  EXPECT_EQ(ReadBrowserColours().background, 0x010203u) << "an existing key is not overwritten";
}

}  // namespace
}  // namespace ondo::test

#pragma once
// The web tab's browser pool: a fixed set of browser slots that keeps the
// page of the selected result row and the pages of its neighbours loaded in
// the background, so that moving through the list shows pages at once.
// Pages with active content are photographed after loading (a snapshot) and
// their browser emptied, so background pages make no noise and do not
// navigate away.
//
// The pool is logic only: it drives each slot through a TSlotBrowser and a
// TSlotLoader made by its TBrowserPoolParts (the real ones join a browser
// view and a TWebLoader; tests use fakes), and reads the time from an
// injectable clock. Every call comes on the user-interface thread; the
// browsers and loaders report back through the event entry points below
// (BrowserNavigateComplete, LoaderDone, ...), also on that thread. Calls with
// an unknown key, page or slot do nothing.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "panes/preview/bookmark.h"

namespace ondo {

// ---- Pool size -------------------------------------------------------------

inline constexpr int32_t kMinBrowsersPerPool = 5;
// A view holding a page costs a renderer process of 35-45 MB, so the pool
// stops at 8 slots whatever the machine's memory.
inline constexpr int32_t kMaxBrowsersPerPool = 8;

// totalBytes x percent / 100 / 1 MB / 2, truncated, then kept within
// kMinBrowsersPerPool..kMaxBrowsersPerPool.
int32_t BrowsersForMemory(uint64_t totalBytes, int32_t percent);
// The machine's physical memory in bytes (0 when unknown).
uint64_t TotalPhysicalMemory();
// [General] "PercentageRamForBrowsers" (default 12) over the machine's
// memory; then [General] "MaxBrowsersPerMultibrowser" with that as its
// default replaces it (a stored value unchanged, but at least 1). Without a
// settings store: the computed size.
int32_t MaxBrowsersPerPool(uint64_t totalBytes);
int32_t MaxBrowsersPerPool();
// [General] "MaxActiveBrowsers", default 2 (0 without a settings store: 2).
int32_t MaxActiveBrowsers();

// The pages kept around page `page` of `pageCount` by a pool of `poolSize`
// slots: centred on the page, the odd one after it, shifted near the ends.
struct TPageWindow {
  int32_t low = 0;
  int32_t high = -1;
};
TPageWindow PageWindowAround(int32_t poolSize, int32_t pageCount, int32_t page);

// ---- What the pool drives ---------------------------------------------------

// One slot's browser with its snapshot panel.
class TSlotBrowser {
 public:
  virtual ~TSlotBrowser() = default;
  // Starts a navigation; throws std::exception when it cannot start.
  virtual void Navigate(const std::string& url) = 0;
  virtual void Stop() = 0;
  virtual void GoBack() = 0;
  virtual void GoForward() = 0;
  virtual void Refresh() = 0;
  virtual void Repaint() = 0;
  virtual std::string LocationUrl() = 0;
  // Shows the live browser above the slot's snapshot panel.
  virtual void BringToFront() = 0;
  // Shows the snapshot panel above the browser.
  virtual void ShowSnapshot() = 0;
  // Sends browser and panel behind everything (the display is off).
  virtual void SendToBack() = 0;
  // Takes a picture of the rendered page into the snapshot panel; false when
  // no picture resulted.
  virtual bool TakeSnapshot() = 0;
  virtual void FreeSnapshot() = 0;
  virtual void SetGeometry(int32_t left, int32_t top, int32_t height) = 0;
};

// One slot's background page loader.
class TSlotLoader {
 public:
  virtual ~TSlotLoader() = default;
  // Fetches the page; when done the pool's LoaderDone(slot) is called on the
  // user-interface thread (never for a load stopped meanwhile).
  virtual void Load(const std::string& url) = 0;
  virtual void Stop() = 0;
  virtual bool ActiveContent() = 0;
  virtual bool ImmediateRedirect() = 0;
  virtual bool AuthenticationNeeded() = 0;
};

class TMultiBrowser;

// Makes the slots' parts when the pool's browsers are created.
class TBrowserPoolParts {
 public:
  virtual ~TBrowserPoolParts() = default;
  virtual std::unique_ptr<TSlotBrowser> MakeBrowser(TMultiBrowser& pool, int32_t slot) = 0;
  virtual std::unique_ptr<TSlotLoader> MakeLoader(TMultiBrowser& pool, int32_t slot) = 0;
  // The navigation click sound is muted before the displayed page navigates
  // and restored once nothing loads (by default the desktop's sound scheme,
  // panes/preview/browserhost.h).
  virtual void MuteNavigationSound();
  virtual void RestoreNavigationSound();
  // Starts or stops the 333 ms refresh timer that calls TMultiBrowser::Tick.
  virtual void SetTimerEnabled(bool on) = 0;
};

// ---- The pool ----------------------------------------------------------------

struct TMultiBrowserEvents {
  using Handler = std::function<void(TMultiBrowser& pool, const std::string& key)>;
  Handler onPageNavigated;  // first accepted navigate-complete of a page
  Handler onPageLoaded;     // the page's top document completed
  Handler onPageReleased;   // the page's slot was emptied
  Handler onCommandState;   // back or forward became enabled or disabled
  Handler onPageProgress;   // progress changed, or a snapshot was taken
  Handler onPageShown;      // ShowPage made the page current
};

// Slot load states.
enum TSlotLoadState : uint8_t {
  kLoadNeverUsed = 0,
  kLoadBlank = 1,
  kLoadClearing = 2,
  kLoadNavigating = 3,
  kLoadNavigated = 4,
  kLoadComplete = 5,
  kLoadStopped = 6,
};
// Slot content states.
enum TSlotContentState : uint8_t { kContentNone = 0, kContentFetching = 1, kContentFetched = 2 };

class TMultiBrowser {
 public:
  static constexpr int64_t kStallMs = 5000;
  static constexpr int64_t kClickWindowMs = 1000;
  static constexpr int32_t kTimerMs = 333;

  // The clock gives milliseconds (any epoch); steady time when empty.
  explicit TMultiBrowser(TBrowserPoolParts& parts, std::function<int64_t()> clock = {});
  ~TMultiBrowser();
  TMultiBrowser(const TMultiBrowser&) = delete;
  TMultiBrowser& operator=(const TMultiBrowser&) = delete;

  // Makes the slots (once; later calls do nothing) and blanks each.
  void CreateBrowsers(int32_t maxActive, int32_t poolSize);
  void SetEvents(TMultiBrowserEvents events) { events_ = std::move(events); }
  void SetLeft(int32_t left);
  void SetTop(int32_t top);
  void SetHeight(int32_t height);

  // Pages: two lists of equal length (otherwise nothing happens).
  void SetPages(const std::vector<std::string>& urls, const std::vector<std::string>& keys);
  void UpdatePages(const std::vector<std::string>& urls, const std::vector<std::string>& keys);
  void Clear();
  void MarkNoPreload(const std::string& key);

  int32_t PageCount() const;
  int32_t SlotCount() const { return static_cast<int32_t>(slots_.size()); }
  int32_t ActiveCount() const { return activeCount_; }
  std::string CurrentKey() const;
  int32_t CurrentPage() const { return current_; }
  TPageWindow Window() const { return {low_, high_}; }
  int32_t PageProgress(const std::string& key) const;
  bool IsPageComplete(const std::string& key) const;
  bool HasSnapshot(const std::string& key) const;
  bool CanGoBack(const std::string& key) const;
  bool CanGoForward(const std::string& key) const;
  // The slot holding the page; -1 when none.
  int32_t SlotOfPage(const std::string& key) const;
  TSlotBrowser* BrowserOfPage(const std::string& key);
  TSlotBrowser* CurrentBrowser();
  TSlotBrowser* SlotBrowser(int32_t slot);
  TDocumentBookmarkList* PageBookmarks(const std::string& key);
  TDocumentBookmarkList* CurrentBookmarks();
  // The pages of the load queue (-1 empty entries), as last rebuilt.
  const std::vector<int32_t>& LoadQueue() const { return queue_; }
  uint8_t SlotLoadState(int32_t slot) const;
  uint8_t SlotContentState(int32_t slot) const;
  int32_t SlotPage(int32_t slot) const;

  void ShowPage(const std::string& key);
  void ShowPageIndex(int32_t index);
  bool Active() const { return active_; }
  void SetActive(bool on);
  void NavigateCurrent(const std::string& url);
  void GoBack();
  void GoForward();
  void RefreshCurrent();
  void RepaintCurrent();
  void DiscardSnapshots();

  // The refresh timer's tick.
  void Tick();

  // ---- Reports of the slots' browsers and loaders ----
  void LoaderDone(int32_t slot);
  void BrowserNavigateComplete(int32_t slot, const std::string& url);
  void BrowserProgressChange(int32_t slot, int32_t progress, int32_t maximum);
  void BrowserDocumentComplete(int32_t slot, const std::string& url);
  // Command 1 forward, 2 back.
  void BrowserCommandStateChange(int32_t slot, int32_t command, bool enabled);
  // A key up (Enter or Space) or mouse up inside a slot's page.
  void BrowserUserInput(int32_t slot);
  // A page asks for a new window. True (once) only when the request was
  // user-initiated, the slot holds the current page while the display is on,
  // and the user clicked or pressed a key in a page within kClickWindowMs.
  bool BrowserNewWindow(int32_t slot, bool userInitiated);

 private:
  struct Page {
    std::string url;
    int32_t index = 0;
    std::string key;
    int32_t slot = -1;
    int32_t progress = 0;
    int64_t lastProgress = 0;  // 0 never
    bool canGoBack = false;
    bool canGoForward = false;
    bool activeContent = false;
    bool immediateRedirect = false;
    bool noPreload = false;
  };
  struct Slot {
    int32_t page = -1;
    std::unique_ptr<TSlotLoader> loader;
    uint8_t content = kContentNone;
    std::unique_ptr<TSlotBrowser> browser;
    uint8_t load = kLoadNeverUsed;
    bool snapshot = false;
    bool snapshotFailed = false;
    int32_t navigateCount = 0;
    TDocumentBookmarkList bookmarks;
  };

  int64_t Now() const;
  Page* PageOf(const std::string& key);
  const Page* PageOf(const std::string& key) const;
  Page* PageAt(int32_t index);
  Slot* SlotAt(int32_t slot);
  const Slot* SlotOfPageIndex(int32_t index) const;
  bool Loading(int32_t index) const;
  bool Stalled(int32_t index) const;
  bool Complete(int32_t index) const;
  void RebuildQueue();
  bool InQueue(int32_t index) const;
  int32_t AssignSlot(int32_t index);
  void LoadInBackground(int32_t index);
  void DisplayPage(int32_t index);
  void TidySlots();
  void BlankSlot(int32_t slot);
  void ReleaseSlot(int32_t slot);
  void NavigateSlot(int32_t slot, const std::string& url, uint8_t state);
  void TakeSnapshot(int32_t slot);
  void DisplaySnapshotOfCurrent();
  void Raise(const TMultiBrowserEvents::Handler& handler, const std::string& key);

  TBrowserPoolParts& parts_;
  std::function<int64_t()> clock_;
  bool created_ = false;
  int32_t left_ = 0, top_ = 0, height_ = 400;
  bool active_ = true;
  TMultiBrowserEvents events_;
  bool timerOn_ = false;
  std::vector<std::unique_ptr<Page>> pages_;
  std::unordered_map<std::string, Page*> map_;
  int32_t current_ = -1;
  int32_t low_ = 0, high_ = -1;
  std::vector<int32_t> queue_;
  std::vector<Slot> slots_;
  int32_t activeCount_ = 0;
  bool allowNewWindow_ = false;
  int64_t lastUserInput_ = 0;
  bool haveUserInput_ = false;
  bool snapshotsExist_ = false;
};

}  // namespace ondo

/*
 * Shows one page of a list at a time and preloads its neighbours in a fixed set of browser slots.
 * ShowPageIndex sets the current page, the window around it and the load queue; Tick rebuilds that
 * queue and starts background loads. A load has two sides: the slot's loader fetches the content
 * and its browser navigates, and the report methods at the end move both states forward. Pages and
 * slots refer to each other by index, so the two references must change together. CreateBrowsers
 * has to run before any page can get a slot.
 */
#include "panes/preview/multibrowser.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <exception>

#include "core/settings/adminini.h"
#include "panes/preview/browserhost.h"

namespace ondo {

namespace {

constexpr const char* kBlank = "about:blank";

int64_t SteadyMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

}  // namespace

// ---- Pool size -------------------------------------------------------------

int32_t BrowsersForMemory(uint64_t totalBytes, int32_t percent) {
  // Dividing before multiplying keeps the product from overflowing and loses only a few bytes. The
  // share is then counted at 2 MiB per browser: 1 GiB at 12 percent gives 128849016 bytes, 122
  // whole MiB, so 61 before the limits apply.
  const uint64_t share = percent > 0 ? totalBytes / 100 * static_cast<uint64_t>(percent) : 0;
  const uint64_t count = share / 1048576 / 2;
  if (count < static_cast<uint64_t>(kMinBrowsersPerPool)) return kMinBrowsersPerPool;
  if (count > static_cast<uint64_t>(kMaxBrowsersPerPool)) return kMaxBrowsersPerPool;
  return static_cast<int32_t>(count);
}

uint64_t TotalPhysicalMemory() {
  const long pages = sysconf(_SC_PHYS_PAGES);
  const long size = sysconf(_SC_PAGESIZE);
  // A total of 0 makes BrowsersForMemory return its lower limit.
  if (pages <= 0 || size <= 0) return 0;
  return static_cast<uint64_t>(pages) * static_cast<uint64_t>(size);
}

int32_t MaxBrowsersPerPool(uint64_t totalBytes) {
  TAdminIni* ini = StateIni();
  const int32_t percent = ini ? ini->AdminReadInteger("General", "PercentageRamForBrowsers", 12, true) : 12;
  const int32_t computed = BrowsersForMemory(totalBytes, percent);
  if (!ini) return computed;
  // The number computed from memory is only the default here. The setting that is read is raised
  // to at least 1, but it is not held to kMaxBrowsersPerPool.
  return std::max(1, ini->AdminReadInteger("General", "MaxBrowsersPerMultibrowser", computed, true));
}

int32_t MaxBrowsersPerPool() { return MaxBrowsersPerPool(TotalPhysicalMemory()); }

int32_t MaxActiveBrowsers() {
  TAdminIni* ini = StateIni();
  return ini ? ini->AdminReadInteger("General", "MaxActiveBrowsers", 2, true) : 2;
}

// Gives the range of pages that fit the pool around `page`, both ends included. Bad arguments give
// an empty range, whose high end lies below its low end. With an odd number of neighbours the
// extra one goes after the page, and room unused at one end of the list goes to the other side.
// For a pool of 5 and 10 pages, page 0 gives 0 to 4, page 5 gives 3 to 7 and page 9 gives 5 to 9.
TPageWindow PageWindowAround(int32_t poolSize, int32_t pageCount, int32_t page) {
  if (pageCount <= 0 || page < 0 || page >= pageCount || poolSize <= 0) return {page, page - 1};
  const int32_t a = poolSize - 1;
  const int32_t half = a / 2;
  int32_t after = std::min(a - half, pageCount - page - 1);
  const int32_t before = std::min(a - after, page);
  // Only a page near the start leaves room over here, since `before` was already allowed to take
  // what `after` could not use.
  if (a - after - before > 0) after = std::min(a - before, pageCount - page - 1);
  return {page - before, page + after};
}

// ---- The pool ----------------------------------------------------------------

void TBrowserPoolParts::MuteNavigationSound() { ondo::MuteNavigationSound(); }

// The namespace is spelled out because the plain name would find this member again and call itself
// without end.
void TBrowserPoolParts::RestoreNavigationSound() { ondo::RestoreNavigationSound(); }

TMultiBrowser::TMultiBrowser(TBrowserPoolParts& parts, std::function<int64_t()> clock)
    : parts_(parts), clock_(std::move(clock)) {}

// Clear still calls into parts_, the browsers and the loaders, so it runs before the slots give
// those up, and the parts object must outlive the pool.
TMultiBrowser::~TMultiBrowser() {
  events_ = {};  // nobody is told of the pages that go with the pool
  Clear();
  for (Slot& slot : slots_) {
    ClearBookmarks(&slot.bookmarks);
    slot.loader.reset();
    slot.browser.reset();
  }
}

int64_t TMultiBrowser::Now() const {
  const int64_t now = clock_ ? clock_() : SteadyMs();
  return now == 0 ? 1 : now;  // 0 means "never"
}

// Works once; later calls return at once, so the slot count is fixed from then on. The queue has
// one place per page that may load at the same time, never more than there are slots.
void TMultiBrowser::CreateBrowsers(int32_t maxActive, int32_t poolSize) {
  if (created_) return;
  poolSize = std::max(0, poolSize);
  activeCount_ = std::max(0, std::min(maxActive, poolSize));
  queue_.assign(static_cast<size_t>(activeCount_), -1);
  slots_.resize(static_cast<size_t>(poolSize));
  for (int32_t i = 0; i < poolSize; ++i) {
    Slot& slot = slots_[static_cast<size_t>(i)];
    slot.loader = parts_.MakeLoader(*this, i);
    slot.browser = parts_.MakeBrowser(*this, i);
    if (slot.browser) slot.browser->SetGeometry(left_, top_, height_);
  }
  // The blank page is loaded in a second pass, when each slot already has its loader and browser,
  // so a report that arrives during navigation finds the whole pool set up.
  for (int32_t i = 0; i < poolSize; ++i) NavigateSlot(i, kBlank, kLoadBlank);
  created_ = true;
}

void TMultiBrowser::SetLeft(int32_t left) {
  left_ = left;
  for (Slot& slot : slots_)
    if (slot.browser) slot.browser->SetGeometry(left_, top_, height_);
}

void TMultiBrowser::SetTop(int32_t top) {
  top_ = top;
  SetLeft(left_);
}

void TMultiBrowser::SetHeight(int32_t height) {
  height_ = height;
  SetLeft(left_);
}

// ---- Pages -------------------------------------------------------------------

void TMultiBrowser::SetPages(const std::vector<std::string>& urls, const std::vector<std::string>& keys) {
  if (urls.size() != keys.size()) return;
  Clear();
  map_.reserve(keys.size() * 2 + 99);
  for (size_t i = 0; i < urls.size(); ++i) {
    auto page = std::make_unique<Page>();
    page->url = urls[i];
    page->index = static_cast<int32_t>(i);
    page->key = keys[i];
    // For a repeated key the map keeps the first page, so lookups by key find that one.
    map_.emplace(page->key, page.get());
    pages_.push_back(std::move(page));
  }
}

// Changes the list without reloading pages whose keys remain: such a page moves to the new list
// with its slot, progress and state, and only its index changes. Repeated keys are dropped, unlike
// in SetPages.
void TMultiBrowser::UpdatePages(const std::vector<std::string>& urls, const std::vector<std::string>& keys) {
  if (urls.size() != keys.size()) return;
  if (pages_.empty()) {
    SetPages(urls, keys);
    return;
  }
  const std::string currentKey = CurrentKey();
  std::vector<std::unique_ptr<Page>> fresh;
  std::unordered_map<std::string, Page*> freshMap;
  freshMap.reserve(keys.size() * 2 + 99);
  for (auto& page : pages_) page->index = -1;
  // These pointers lead to the owners inside pages_. Moving a page out leaves its owner null,
  // which is how the loop over departed pages tells them from the kept ones.
  std::unordered_map<std::string, std::unique_ptr<Page>*> old;
  for (auto& page : pages_) old.emplace(page->key, &page);
  for (size_t i = 0; i < urls.size(); ++i) {
    if (freshMap.count(keys[i])) continue;
    std::unique_ptr<Page> page;
    auto known = old.find(keys[i]);
    if (known != old.end() && *known->second) {
      page = std::move(*known->second);
    } else {
      page = std::make_unique<Page>();
      page->url = urls[i];
      page->key = keys[i];
    }
    page->index = static_cast<int32_t>(fresh.size());
    // The slot stores a page index, so it has to follow the page to its new place.
    if (Slot* slot = SlotAt(page->slot)) slot->page = page->index;
    freshMap.emplace(page->key, page.get());
    fresh.push_back(std::move(page));
  }
  // Pages that are gone give up their slots.
  for (auto& page : pages_) {
    if (!page) continue;
    if (Slot* slot = SlotAt(page->slot)) {
      ClearBookmarks(&slot->bookmarks);
      if (slot->snapshot) slot->browser->FreeSnapshot();
      slot->snapshot = false;
      if (slot->load != kLoadBlank) NavigateSlot(page->slot, kBlank, kLoadBlank);
      Raise(events_.onPageReleased, page->key);
      slot->page = -1;
    }
  }
  pages_ = std::move(fresh);
  map_ = std::move(freshMap);
  // Resetting the index makes ShowPageIndex work out the window and queue anew even if the same
  // page stays current. If that page is gone, no page is current afterwards.
  current_ = -1;
  if (!currentKey.empty()) ShowPage(currentKey);
}

void TMultiBrowser::Clear() {
  for (int32_t i = 0; i < SlotCount(); ++i) {
    // Slots are released while pages_ is still filled, because the release event needs the key of
    // the page.
    ReleaseSlot(i);
    Slot& slot = slots_[static_cast<size_t>(i)];
    if (slot.loader) slot.loader->Stop();
    slot.content = kContentNone;
  }
  pages_.clear();
  map_.clear();
  current_ = -1;
  if (timerOn_) parts_.SetTimerEnabled(false);
  timerOn_ = false;
}

void TMultiBrowser::MarkNoPreload(const std::string& key) {
  if (Page* page = PageOf(key)) page->noPreload = true;
}

// Counts as 0 until the browsers have been created, even if pages were set before.
int32_t TMultiBrowser::PageCount() const { return created_ ? static_cast<int32_t>(pages_.size()) : 0; }

std::string TMultiBrowser::CurrentKey() const {
  return current_ >= 0 && current_ < static_cast<int32_t>(pages_.size()) ? pages_[static_cast<size_t>(current_)]->key
                                                                         : std::string();
}

TMultiBrowser::Page* TMultiBrowser::PageOf(const std::string& key) {
  auto found = map_.find(key);
  return found == map_.end() ? nullptr : found->second;
}

const TMultiBrowser::Page* TMultiBrowser::PageOf(const std::string& key) const {
  auto found = map_.find(key);
  return found == map_.end() ? nullptr : found->second;
}

TMultiBrowser::Page* TMultiBrowser::PageAt(int32_t index) {
  return index >= 0 && index < static_cast<int32_t>(pages_.size()) ? pages_[static_cast<size_t>(index)].get()
                                                                    : nullptr;
}

TMultiBrowser::Slot* TMultiBrowser::SlotAt(int32_t slot) {
  return slot >= 0 && slot < SlotCount() ? &slots_[static_cast<size_t>(slot)] : nullptr;
}

const TMultiBrowser::Slot* TMultiBrowser::SlotOfPageIndex(int32_t index) const {
  if (index < 0 || index >= static_cast<int32_t>(pages_.size())) return nullptr;
  const int32_t slot = pages_[static_cast<size_t>(index)]->slot;
  return slot >= 0 && slot < SlotCount() ? &slots_[static_cast<size_t>(slot)] : nullptr;
}

int32_t TMultiBrowser::PageProgress(const std::string& key) const {
  const Page* page = PageOf(key);
  if (!page || page->slot < 0) return 0;
  // A page with a snapshot can be shown at once, so it counts as fully loaded even after its
  // browser was blanked.
  if (slots_[static_cast<size_t>(page->slot)].snapshot) return 100;
  return page->progress;
}

bool TMultiBrowser::IsPageComplete(const std::string& key) const {
  const Page* page = PageOf(key);
  return page && Complete(page->index);
}

bool TMultiBrowser::HasSnapshot(const std::string& key) const {
  const Page* page = PageOf(key);
  const Slot* slot = page ? SlotOfPageIndex(page->index) : nullptr;
  return slot && slot->snapshot;
}

bool TMultiBrowser::CanGoBack(const std::string& key) const {
  const Page* page = PageOf(key);
  return page && page->canGoBack;
}

bool TMultiBrowser::CanGoForward(const std::string& key) const {
  const Page* page = PageOf(key);
  return page && page->canGoForward;
}

int32_t TMultiBrowser::SlotOfPage(const std::string& key) const {
  const Page* page = PageOf(key);
  return page ? page->slot : -1;
}

TSlotBrowser* TMultiBrowser::SlotBrowser(int32_t slot) {
  Slot* s = SlotAt(slot);
  return s ? s->browser.get() : nullptr;
}

TSlotBrowser* TMultiBrowser::BrowserOfPage(const std::string& key) { return SlotBrowser(SlotOfPage(key)); }

TSlotBrowser* TMultiBrowser::CurrentBrowser() { return BrowserOfPage(CurrentKey()); }

TDocumentBookmarkList* TMultiBrowser::PageBookmarks(const std::string& key) {
  Slot* slot = SlotAt(SlotOfPage(key));
  return slot ? &slot->bookmarks : nullptr;
}

TDocumentBookmarkList* TMultiBrowser::CurrentBookmarks() { return PageBookmarks(CurrentKey()); }

uint8_t TMultiBrowser::SlotLoadState(int32_t slot) const {
  return slot >= 0 && slot < SlotCount() ? slots_[static_cast<size_t>(slot)].load : uint8_t{kLoadNeverUsed};
}

uint8_t TMultiBrowser::SlotContentState(int32_t slot) const {
  return slot >= 0 && slot < SlotCount() ? slots_[static_cast<size_t>(slot)].content : uint8_t{kContentNone};
}

int32_t TMultiBrowser::SlotPage(int32_t slot) const {
  return slot >= 0 && slot < SlotCount() ? slots_[static_cast<size_t>(slot)].page : -1;
}

// ---- Queue and slots ------------------------------------------------------------

bool TMultiBrowser::Loading(int32_t index) const {
  const Slot* slot = SlotOfPageIndex(index);
  return slot && (slot->content == kContentFetching || slot->load == kLoadClearing ||
                  slot->load == kLoadNavigating || slot->load == kLoadNavigated);
}

// A browser load is stalled when its last progress report is kStallMs old or more. A page without
// a report has lastProgress 0 and does not count, nor does one whose content is still being
// fetched. Stalled pages lose their queue place, which lets others load.
bool TMultiBrowser::Stalled(int32_t index) const {
  const Slot* slot = SlotOfPageIndex(index);
  if (!slot) return false;
  const Page& page = *pages_[static_cast<size_t>(index)];
  const bool inFlight = slot->load == kLoadClearing || slot->load == kLoadNavigating || slot->load == kLoadNavigated;
  return inFlight && slot->content != kContentFetching && page.lastProgress != 0 &&
         Now() - page.lastProgress >= kStallMs;
}

// Both sides must have finished, the browser's navigation and the loader's fetch.
bool TMultiBrowser::Complete(int32_t index) const {
  const Slot* slot = SlotOfPageIndex(index);
  return slot && slot->load == kLoadComplete && slot->content == kContentFetched;
}

bool TMultiBrowser::InQueue(int32_t index) const {
  return std::find(queue_.begin(), queue_.end(), index) != queue_.end();
}

// Fills the queue with page indexes in order of urgency and ends it with -1. The current page
// comes first unless it is complete or stalled, then the next and previous pages in turn, outward
// to the window's edges. With page 5 current, a window of 3 to 7 and two places, the queue is 5,
// 6; once page 5 is complete it is 6, 4.
void TMultiBrowser::RebuildQueue() {
  if (current_ < 0) return;
  std::fill(queue_.begin(), queue_.end(), -1);
  size_t filled = 0;
  auto push = [&](int32_t index) {
    if (filled < queue_.size()) queue_[filled++] = index;
  };
  if (!Stalled(current_) && !Complete(current_)) push(current_);
  auto wanted = [&](int32_t index) {
    const Page& page = *pages_[static_cast<size_t>(index)];
    const Slot* slot = SlotOfPageIndex(index);
    const bool snapshotted = slot && slot->snapshot;
    // A snapshotted page with active content was blanked on purpose and so is not complete;
    // without the last test it would be loaded again and again.
    return !page.noPreload && !Stalled(index) && !Complete(index) && !(page.activeContent && snapshotted);
  };
  int32_t up = current_ + 1;
  int32_t down = current_ - 1;
  while (filled < queue_.size() && (up <= high_ || down >= low_)) {
    if (up <= high_) {
      if (wanted(up)) push(up);
      ++up;
    }
    if (filled < queue_.size() && down >= low_) {
      if (wanted(down)) push(down);
      --down;
    }
  }
}

// Returns the page's slot, giving it one if needed: a free slot first, otherwise the one whose
// page is farthest away in the list. If the slots hold pages 3 to 7 and page 8 needs one, page 3
// loses its slot. Returns -1 for an invalid index or an empty pool.
int32_t TMultiBrowser::AssignSlot(int32_t index) {
  Page* page = PageAt(index);
  if (!page || slots_.empty()) return -1;
  if (page->slot >= 0) return page->slot;
  int32_t chosen = -1;
  for (int32_t i = 0; i < SlotCount() && chosen < 0; ++i)
    if (slots_[static_cast<size_t>(i)].page == -1) chosen = i;
  if (chosen < 0) {
    int32_t farthest = -1;
    for (int32_t i = 0; i < SlotCount(); ++i) {
      const int32_t distance = std::abs(slots_[static_cast<size_t>(i)].page - index);
      if (distance > farthest) {
        farthest = distance;
        chosen = i;
      }
    }
  }
  ReleaseSlot(chosen);
  Slot& slot = slots_[static_cast<size_t>(chosen)];
  // The loader may still be fetching for the former page, so it is stopped and the content state
  // reset before the new page takes the slot.
  if (slot.loader) slot.loader->Stop();
  slot.content = kContentNone;
  slot.page = index;
  page->slot = chosen;
  return chosen;
}

// Takes a page one step further each time it is called, by Tick or by LoaderDone, and returns when
// the next step depends on a report. Content is fetched first, then the browser navigates. A
// stopped browser goes through the blank page before it gets a new address;
// BrowserDocumentComplete carries on from there.
void TMultiBrowser::LoadInBackground(int32_t index) {
  const int32_t s = AssignSlot(index);
  Slot* slot = SlotAt(s);
  if (!slot) return;
  Page& page = *pages_[static_cast<size_t>(index)];
  if (slot->content == kContentFetched && page.activeContent && slot->snapshot) return;
  if (slot->content == kContentFetching) return;
  if (slot->content != kContentFetched) {
    slot->content = kContentFetching;
    if (slot->loader) slot->loader->Load(page.url);
    if (slot->load == kLoadStopped) NavigateSlot(s, kBlank, kLoadClearing);
    return;
  }
  if (slot->load == kLoadNavigating || slot->load == kLoadNavigated || slot->load == kLoadComplete) return;
  if (slot->load == kLoadStopped) {
    NavigateSlot(s, kBlank, kLoadClearing);
  } else {
    NavigateSlot(s, page.url, kLoadNavigating);
  }
}

// Does the same for the visible page and may be called repeatedly: it starts only what is not yet
// under way. If the content is still missing, LoaderDone calls it again.
void TMultiBrowser::DisplayPage(int32_t index) {
  const int32_t s = AssignSlot(index);
  Slot* slot = SlotAt(s);
  if (!slot) return;
  Page& page = *pages_[static_cast<size_t>(index)];
  if (slot->content != kContentFetching && slot->content != kContentFetched) {
    slot->content = kContentFetching;
    if (slot->loader) slot->loader->Load(page.url);
  }
  if (slot->content == kContentFetched &&
      (slot->load == kLoadNeverUsed || slot->load == kLoadBlank || slot->load == kLoadStopped)) {
    parts_.MuteNavigationSound();
    if (slot->load == kLoadStopped) {
      NavigateSlot(s, kBlank, kLoadClearing);
    } else {
      NavigateSlot(s, page.url, kLoadNavigating);
    }
  }
  // While a snapshot stands in for the page, the live browser stays behind until it has finished
  // loading.
  if ((!slot->snapshot || slot->load == kLoadComplete) && active_ && slot->browser) slot->browser->BringToFront();
}

// Frees work that the new current page has made pointless; the current page itself is left alone.
// It relies on RebuildQueue having run, since background loads outside the queue are stopped here.
void TMultiBrowser::TidySlots() {
  for (int32_t i = 0; i < SlotCount(); ++i) {
    Slot& slot = slots_[static_cast<size_t>(i)];
    Page* page = PageAt(slot.page);
    if (!page) {
      BlankSlot(i);
      continue;
    }
    if (page->index == current_) continue;
    if (page->noPreload) {
      ReleaseSlot(i);
    } else if (page->activeContent) {
      // Active content is not left running in the background. The page keeps its slot and any
      // snapshot, so it can still be shown quickly.
      BlankSlot(i);
    } else if (Loading(page->index) && !Stalled(page->index) && !InQueue(page->index)) {
      if (slot.browser) slot.browser->Stop();
      // The stopped state makes a later load pass through the blank page first.
      if (slot.load != kLoadBlank) slot.load = kLoadStopped;
      if (slot.loader) slot.loader->Stop();
      slot.content = kContentNone;
    }
  }
}

// Empties the browser but keeps the slot assigned, along with its snapshot and fetched content.
// ReleaseSlot goes further and breaks the link to the page.
void TMultiBrowser::BlankSlot(int32_t s) {
  Slot* slot = SlotAt(s);
  if (!slot) return;
  if (slot->load != kLoadBlank) NavigateSlot(s, kBlank, kLoadBlank);
  if (Page* page = PageAt(slot->page)) {
    page->progress = 0;
    page->lastProgress = 0;
    page->canGoBack = false;
    page->canGoForward = false;
    Raise(events_.onPageReleased, page->key);
  }
}

void TMultiBrowser::ReleaseSlot(int32_t s) {
  Slot* slot = SlotAt(s);
  if (!slot) return;
  if (slot->snapshot && slot->browser) slot->browser->FreeSnapshot();
  slot->snapshot = false;
  // This must come before the link is cut, because BlankSlot finds the page to reset and report
  // through slot->page.
  BlankSlot(s);
  if (Page* page = PageAt(slot->page)) page->slot = -1;
  slot->page = -1;
}

// Starts a navigation and records `state` only if it did not throw; after a standard exception the
// slot counts as stopped. Without a browser the state does not change. The navigation count
// restarts because BrowserNavigateComplete treats the first report of a redirecting page
// differently.
void TMultiBrowser::NavigateSlot(int32_t s, const std::string& url, uint8_t state) {
  Slot* slot = SlotAt(s);
  if (!slot || !slot->browser) return;
  try {
    slot->browser->Stop();
    slot->browser->Navigate(url);
    slot->navigateCount = 0;
    slot->load = state;
  } catch (const std::exception&) {
    slot->load = kLoadStopped;
  }
}

// ---- Display and commands ---------------------------------------------------------

void TMultiBrowser::ShowPage(const std::string& key) {
  if (const Page* page = PageOf(key)) ShowPageIndex(page->index);
}

void TMultiBrowser::ShowPageIndex(int32_t index) {
  Page* page = PageAt(index);
  if (!page) return;
  if (!timerOn_) parts_.SetTimerEnabled(true);
  timerOn_ = true;
  // Nothing to do if the page is already on display. After SetActive(false) the display is off, so
  // the same index passes this test and is shown again.
  if (active_ && index == current_) return;
  active_ = true;
  current_ = index;
  const TPageWindow window = PageWindowAround(SlotCount(), static_cast<int32_t>(pages_.size()), index);
  low_ = window.low;
  high_ = window.high;
  // The queue needs the new window, and TidySlots needs the new queue, so this order matters.
  RebuildQueue();
  const int32_t s = AssignSlot(index);
  TidySlots();
  Slot* slot = SlotAt(s);
  if (slot && slot->snapshot && slot->load != kLoadComplete) {
    // The snapshot fills in at once; the next Tick starts the live page through
    // DisplaySnapshotOfCurrent.
    if (slot->browser) slot->browser->ShowSnapshot();
  } else {
    DisplayPage(index);
  }
  Raise(events_.onPageShown, page->key);
}

void TMultiBrowser::SetActive(bool on) {
  if (on == active_) return;
  if (!on) {
    active_ = false;
    for (Slot& slot : slots_)
      if (slot.browser) slot.browser->SendToBack();
    // Without the timer no further queued pages are started while the pool is hidden.
    if (timerOn_) parts_.SetTimerEnabled(false);
    timerOn_ = false;
    return;
  }
  if (current_ >= 0) {
    ShowPageIndex(current_);  // the display is off, so the page is shown again
  } else {
    active_ = true;
  }
}

void TMultiBrowser::NavigateCurrent(const std::string& url) {
  const Page* page = PageAt(current_);
  if (page && page->slot >= 0) {
    NavigateSlot(page->slot, url, kLoadNavigating);
    return;
  }
  if (slots_.empty()) return;
  active_ = true;
  // With no current page in a slot, the first browser is borrowed. Its state differs from
  // kLoadBlank, so BlankSlot will clear it when a page is next assigned there.
  NavigateSlot(0, url, kLoadStopped);
  if (slots_[0].browser) slots_[0].browser->BringToFront();
}

void TMultiBrowser::GoBack() {
  if (TSlotBrowser* browser = CurrentBrowser()) browser->GoBack();
}

void TMultiBrowser::GoForward() {
  if (TSlotBrowser* browser = CurrentBrowser()) browser->GoForward();
}

void TMultiBrowser::RefreshCurrent() {
  TSlotBrowser* browser = CurrentBrowser();
  if (browser && !browser->LocationUrl().empty()) browser->Refresh();
}

void TMultiBrowser::RepaintCurrent() {
  if (TSlotBrowser* browser = CurrentBrowser()) browser->Repaint();
}

// Other pages lose their slots along with their snapshots, since a blanked page would have nothing
// left to show. The current page keeps its slot and its browser.
void TMultiBrowser::DiscardSnapshots() {
  if (!snapshotsExist_) return;
  for (int32_t i = 0; i < SlotCount(); ++i) {
    Slot& slot = slots_[static_cast<size_t>(i)];
    if (!slot.snapshot) continue;
    if (slot.page >= 0 && slot.page != current_) {
      ReleaseSlot(i);
    } else {
      if (slot.browser) slot.browser->FreeSnapshot();
      slot.snapshot = false;
    }
  }
  snapshotsExist_ = false;
}

void TMultiBrowser::Tick() {
  if (pages_.empty()) return;
  RebuildQueue();
  bool any = false;
  for (int32_t index : queue_) {
    if (index < 0) break;
    any = true;
    // The current page holds a queue place but is driven by DisplayPage and LoaderDone instead.
    if (index != current_) LoadInBackground(index);
  }
  // An empty queue means that nothing is left to load, so the sound muted by DisplayPage can
  // return.
  if (!any) parts_.RestoreNavigationSound();
  DisplaySnapshotOfCurrent();
}

void TMultiBrowser::DisplaySnapshotOfCurrent() {
  const Slot* slot = SlotOfPageIndex(current_);
  if (slot && slot->snapshot && active_) DisplayPage(current_);
}

void TMultiBrowser::TakeSnapshot(int32_t s) {
  Slot* slot = SlotAt(s);
  Page* page = slot ? PageAt(slot->page) : nullptr;
  if (!slot || slot->snapshotFailed || !page || !slot->browser) return;
  if (slot->snapshot) slot->browser->FreeSnapshot();
  slot->snapshot = slot->browser->TakeSnapshot();
  if (!slot->snapshot) {
    // After one failure, later calls for this slot return before trying again.
    slot->snapshotFailed = true;
    return;
  }
  snapshotsExist_ = true;
  Raise(events_.onPageProgress, page->key);
}

void TMultiBrowser::Raise(const TMultiBrowserEvents::Handler& handler, const std::string& key) {
  if (handler) handler(*this, key);
}

// ---- Reports -----------------------------------------------------------------------

void TMultiBrowser::LoaderDone(int32_t s) {
  Slot* slot = SlotAt(s);
  Page* page = slot ? PageAt(slot->page) : nullptr;
  if (!slot) return;
  slot->content = kContentFetched;
  if (!page) return;
  if (slot->loader) {
    page->activeContent = slot->loader->ActiveContent();
    page->immediateRedirect = slot->loader->ImmediateRedirect();
  }
  if (page->index == current_) {
    DisplayPage(page->index);
    return;
  }
  const bool refused = slot->loader && slot->loader->AuthenticationNeeded();
  if (!refused && !Loading(page->index) && !Complete(page->index)) LoadInBackground(page->index);
}

void TMultiBrowser::BrowserNavigateComplete(int32_t s, const std::string& url) {
  Slot* slot = SlotAt(s);
  Page* page = slot ? PageAt(slot->page) : nullptr;
  if (!page || url == kBlank) return;
  ++slot->navigateCount;
  // A page that redirects at once reports its own address first; only the following report counts
  // as the arrival.
  if (slot->navigateCount == 1 && page->immediateRedirect) return;
  if (slot->load != kLoadNavigating) return;
  slot->load = kLoadNavigated;
  if (page->index == current_ && !slot->snapshot && active_ && slot->browser) slot->browser->BringToFront();
  page->progress = 20;
  Raise(events_.onPageNavigated, page->key);
}

void TMultiBrowser::BrowserProgressChange(int32_t s, int32_t progress, int32_t maximum) {
  Slot* slot = SlotAt(s);
  Page* page = slot ? PageAt(slot->page) : nullptr;
  if (!page || (slot->load != kLoadNavigating && slot->load != kLoadNavigated)) return;
  // Reports without a usable range count as 100 percent. Otherwise the percentage, computed in 64
  // bits against overflow, is raised to at least the stored progress.
  int32_t value = 100;
  if (progress >= 0 && maximum >= 1)
    value = std::min(100, std::max(static_cast<int32_t>(int64_t{progress} * 100 / maximum), page->progress));
  // Maps 0 to 100 onto 20 to 80, leaving 20 for the finished navigation and 100 for the complete
  // document. A report of 50 out of 100 on a page at 20 gives 50.
  page->progress = static_cast<int32_t>(value * 0.6) + 20;
  page->lastProgress = Now();
  Raise(events_.onPageProgress, page->key);
}

void TMultiBrowser::BrowserDocumentComplete(int32_t s, const std::string& url) {
  Slot* slot = SlotAt(s);
  Page* page = slot ? PageAt(slot->page) : nullptr;
  if (!page) return;
  if (url != kBlank && slot->load == kLoadNavigated) {
    slot->load = kLoadComplete;
    page->progress = 100;
    Raise(events_.onPageLoaded, page->key);
    if (page->activeContent) {
      // The snapshot must be taken before the browser is blanked, as it is all that remains of a
      // background page with active content.
      TakeSnapshot(s);
      if (page->index != current_) BlankSlot(s);
    }
  } else if (url == kBlank && slot->load == kLoadClearing) {
    // The blank page has cleared a stopped browser, so the real address can follow.
    NavigateSlot(s, page->url, kLoadNavigating);
  }
}

void TMultiBrowser::BrowserCommandStateChange(int32_t s, int32_t command, bool enabled) {
  Slot* slot = SlotAt(s);
  Page* page = slot ? PageAt(slot->page) : nullptr;
  if (!page) return;
  if (command == 1) page->canGoForward = enabled;
  if (command == 2) page->canGoBack = enabled;
  Raise(events_.onCommandState, page->key);
}

void TMultiBrowser::BrowserUserInput(int32_t s) {
  if (!SlotAt(s)) return;
  lastUserInput_ = Now();
  haveUserInput_ = true;
  allowNewWindow_ = true;
}

// Grants at most one window for each user input: the request must come from the current page's
// slot, while the pool is active and within kClickWindowMs of the input. A refusal does not use up
// the permission, a grant does.
bool TMultiBrowser::BrowserNewWindow(int32_t s, bool userInitiated) {
  Slot* slot = SlotAt(s);
  if (!slot || !allowNewWindow_) return false;
  const bool recent = haveUserInput_ && Now() - lastUserInput_ <= kClickWindowMs;
  if (!userInitiated || !recent || !active_ || slot->page < 0 || slot->page != current_) return false;
  allowNewWindow_ = false;
  return true;
}

}  // namespace ondo

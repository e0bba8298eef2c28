#pragma once
// Background page loader of the web result pane: fetches a page with its
// frames, inline frames and refresh targets on a worker thread, records every
// page fetched, optionally warms the linked images, style sheets and scripts,
// tells whether a page needs special handling, and then posts
// WM_WEBLOADER_EVENT to its owner window. The owner's handler passes the
// message to DispatchWebLoaderEvent, which calls the loader's callback on the
// owner's thread unless the load was stopped meanwhile.
//
// Load and Stop return at once: a superseded worker is only asked to end; it
// finishes its current network call and then changes nothing more, and its
// event (even one already queued) arrives cancelled. Frames are followed to a
// depth of kMaxFrameDepth and up to kMaxPages pages a load.
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "core/text/webpagescan.h"
#include "platform/winbus.h"

namespace ondo {

constexpr std::uint32_t WM_WEBLOADER_EVENT = platform::WM_USER + 10;

struct TWebLoaderPage {
  std::string content;   // the whole response body
  std::string charset;   // from the Content-Type header, else from the page's META tags
  std::string url;       // the address asked for
  std::string finalUrl;  // the address after redirects
};

class TWebLoader;
using TWebLoaderCallback = std::function<void(TWebLoader& loader)>;

// The record posted with WM_WEBLOADER_EVENT (lParam points at it).
class TWebLoaderEvent : public platform::MessagePayload {
 public:
  TWebLoader* loader = nullptr;
  TWebLoaderCallback callback;
  std::shared_ptr<std::atomic<bool>> cancelled;
};

class TWebLoader {
 public:
  static constexpr int kMaxFrameDepth = 8;
  static constexpr int kMaxPages = 64;

  explicit TWebLoader(platform::HWND ownerWindow);
  ~TWebLoader();  // stops and waits until no worker of this loader is alive
  TWebLoader(const TWebLoader&) = delete;
  TWebLoader& operator=(const TWebLoader&) = delete;

  void Load(const std::string& url);
  void Stop();

  std::vector<std::shared_ptr<const TWebLoaderPage>> Pages() const;
  bool HasPage(const std::string& url) const;

  bool NeedsSpecialHandling() const;
  bool AuthenticationNeeded() const;
  bool ImmediateRefresh() const;
  std::string Url() const;

  void SetCallback(TWebLoaderCallback callback);
  void SetUserData(void* data) { userData_ = data; }
  void* UserData() const { return userData_; }
  void SetFetchLinkedResources(bool on) { fetchLinkedResources_ = on; }
  void SetCheckPages(bool on) { checkPages_ = on; }
  // Which charsets the installed fonts can show: FontsHaveCharset unless
  // set; an empty check counts every charset as shown.
  void SetFontCharsetCheck(FontCharsetCheck check);

  int LiveWorkers() const { return liveWorkers_.load(); }

 private:
  friend class TWebLoaderWorkerThread;
  friend void DispatchWebLoaderEvent(platform::Msg& msg);
  struct Worker;

  void Reset();
  void RunWorker(const std::shared_ptr<Worker>& worker);
  bool HasPageLocked(const std::string& url) const;

  const platform::HWND owner_;
  mutable std::mutex lock_;
  std::shared_ptr<Worker> worker_;
  std::shared_ptr<std::atomic<bool>> pendingEvent_;
  void* userData_ = nullptr;
  std::atomic<bool> fetchLinkedResources_{true};
  std::atomic<bool> checkPages_{true};
  TWebLoaderCallback callback_;
  FontCharsetCheck fontCheck_;
  std::atomic<int> liveWorkers_{0};
  std::string url_;
  std::vector<std::shared_ptr<const TWebLoaderPage>> pages_;
  bool needsSpecialHandling_ = false;
  bool authenticationNeeded_ = false;
  bool immediateRefresh_ = false;
};

// Handles WM_WEBLOADER_EVENT on the owner's thread: calls the callback of a
// live (not cancelled) event and frees the event. A message without an event
// is ignored.
void DispatchWebLoaderEvent(platform::Msg& msg);

// Links in result rows are always painted as not visited.
bool UrlWasVisited(const std::string& url);

}  // namespace ondo

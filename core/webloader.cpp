#include "core/webloader.h"

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <chrono>
#include <set>
#include <thread>

#include "core/text/asciitext.h"
#include "core/text/charsetmap.h"
#include "core/logs/crashreport.h"
#include "core/text/htmlscanner.h"
#include "core/httpclient.h"

namespace ondo {

struct TWebLoader::Worker {
  std::atomic<bool> terminated{false};
};

namespace {
constexpr std::size_t kMaxPageBytes = 16 * 1024 * 1024;
constexpr int kPageIdleTimeoutMs = 30000;
constexpr int kLowerPriority = 5;
}  // namespace

// One load of a page tree, on its own thread.
class TWebLoaderWorkerThread {
 public:
  TWebLoaderWorkerThread(TWebLoader& loader, std::shared_ptr<TWebLoader::Worker> state)
      : loader_(loader), state_(std::move(state)) {
    client_.SetCancelCheck([this] { return Terminated(); });
    std::lock_guard<std::mutex> guard(loader_.lock_);
    url_ = loader_.url_;
    fontCheck_ = loader_.fontCheck_;
  }

  void Execute() {
    LoadTree(url_, 0);
    if (!Terminated() && loader_.fetchLinkedResources_ && NeedsSpecialHandling()) FetchLinkedResources();
    if (!Terminated()) PostEvent();
  }

  void Finish() {
    std::lock_guard<std::mutex> guard(loader_.lock_);
    if (!Terminated() && loader_.worker_ == state_) loader_.worker_.reset();
  }

 private:
  bool Terminated() const { return state_->terminated.load(); }

  bool NeedsSpecialHandling() {
    std::lock_guard<std::mutex> guard(loader_.lock_);
    return loader_.needsSpecialHandling_;
  }

  // Changes a flag of the loader unless this worker was asked to end.
  void RaiseFlag(bool TWebLoader::*flag) {
    std::lock_guard<std::mutex> guard(loader_.lock_);
    if (!Terminated()) loader_.*flag = true;
  }

  bool Fetch(std::string url, bool keepBody, TWebLoaderPage& page) {
    if (!StartsWithNoCase(url, "http")) url = "http://" + url;
    THttpRequest request;
    request.url = url;
    request.userAgent = "Ondo";
    request.keepBody = keepBody;
    request.maxBodyBytes = kMaxPageBytes;
    request.idleTimeoutMs = kPageIdleTimeoutMs;
    THttpResponse response = client_.Send(request);
    if (response.status == 401 || response.status == 407) {
      RaiseFlag(&TWebLoader::authenticationNeeded_);
      return false;
    }
    if (Terminated()) return false;
    page.content = std::move(response.body);
    page.url = url;
    page.finalUrl = response.finalUrl.empty() ? url : response.finalUrl;
    page.charset = CharsetFromContentType(response.Header("Content-Type"));
    if (page.charset.empty()) page.charset = response.Header("Accept-Charset");
    return true;
  }

  void LoadTree(const std::string& url, int depth) {
    if (Terminated() || depth > TWebLoader::kMaxFrameDepth) return;
    if (!attempted_.insert(url).second) return;
    {
      std::lock_guard<std::mutex> guard(loader_.lock_);
      if (static_cast<int>(loader_.pages_.size()) >= TWebLoader::kMaxPages) return;
    }
    auto page = std::make_shared<TWebLoaderPage>();
    if (!Fetch(url, true, *page) || page->content.empty() || Terminated()) return;
    bool special = false;
    if (loader_.checkPages_ && !NeedsSpecialHandling()) {
      special = PageNeedsSpecialHandling(page->content, page->charset, fontCheck_);
    }
    {
      std::lock_guard<std::mutex> guard(loader_.lock_);
      if (Terminated() || static_cast<int>(loader_.pages_.size()) >= TWebLoader::kMaxPages) return;
      if (special) loader_.needsSpecialHandling_ = true;
      loader_.pages_.push_back(page);
    }
    const TFrameSources frames = FindFrameSources(page->content);
    if (frames.immediateRefresh) RaiseFlag(&TWebLoader::immediateRefresh_);
    for (const std::string& source : frames.sources) {
      if (Terminated()) return;
      const std::string absolute = MakeAbsoluteUrl(source, page->finalUrl);
      if (!loader_.HasPage(absolute)) LoadTree(absolute, depth + 1);
    }
  }

  void FetchLinkedResources() {
    for (const auto& page : loader_.Pages()) {
      const auto links = FindLinkedResources(page->finalUrl, page->content,
                                             [this](const std::string& link) { return loader_.HasPage(link); });
      for (const std::string& link : links) {
        if (Terminated()) return;
        TWebLoaderPage ignored;
        Fetch(MakeAbsoluteUrl(link, page->finalUrl), false, ignored);
      }
    }
  }

  void PostEvent() {
    std::lock_guard<std::mutex> guard(loader_.lock_);
    if (Terminated() || loader_.owner_ == 0 || !loader_.callback_) return;
    auto event = std::make_unique<TWebLoaderEvent>();
    event->loader = &loader_;
    event->callback = loader_.callback_;
    event->cancelled = std::make_shared<std::atomic<bool>>(false);
    loader_.pendingEvent_ = event->cancelled;
    const auto address = reinterpret_cast<platform::LPARAM>(event.get());
    if (!platform::PostMessage(loader_.owner_, WM_WEBLOADER_EVENT, 0, address, std::move(event))) {
      loader_.pendingEvent_.reset();
    }
  }

  TWebLoader& loader_;
  std::shared_ptr<TWebLoader::Worker> state_;
  THttpClient client_;
  std::string url_;
  FontCharsetCheck fontCheck_;
  std::set<std::string> attempted_;
};

TWebLoader::TWebLoader(platform::HWND ownerWindow)
    : owner_(ownerWindow), fontCheck_([](const std::string& charset) { return FontsHaveCharset(charset); }) {}

TWebLoader::~TWebLoader() {
  Stop();
  while (liveWorkers_.load() > 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

void TWebLoader::Load(const std::string& url) {
  Stop();
  auto state = std::make_shared<Worker>();
  {
    std::lock_guard<std::mutex> guard(lock_);
    url_ = url;
    worker_ = state;
  }
  liveWorkers_.fetch_add(1);
  std::thread([this, state] {
    setpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)), kLowerPriority);
    RunWorker(state);
    liveWorkers_.fetch_sub(1);
  }).detach();
}

void TWebLoader::RunWorker(const std::shared_ptr<Worker>& state) {
  RunReportingExceptions("TWebLoaderWorkerThread", [&] {
    TWebLoaderWorkerThread worker(*this, state);
    try {
      worker.Execute();
    } catch (...) {
      worker.Finish();
      throw;
    }
    worker.Finish();
  });
}

void TWebLoader::Stop() {
  std::lock_guard<std::mutex> guard(lock_);
  if (pendingEvent_) pendingEvent_->store(true);
  pendingEvent_.reset();
  if (worker_) worker_->terminated.store(true);
  worker_.reset();
  Reset();
}

void TWebLoader::Reset() {
  pages_.clear();
  needsSpecialHandling_ = false;
  authenticationNeeded_ = false;
  immediateRefresh_ = false;
  url_.clear();
}

std::vector<std::shared_ptr<const TWebLoaderPage>> TWebLoader::Pages() const {
  std::lock_guard<std::mutex> guard(lock_);
  return pages_;
}

bool TWebLoader::HasPageLocked(const std::string& url) const {
  for (const auto& page : pages_) {
    if (page->url == url || page->finalUrl == url) return true;
  }
  return false;
}

bool TWebLoader::HasPage(const std::string& url) const {
  std::lock_guard<std::mutex> guard(lock_);
  return HasPageLocked(url);
}

bool TWebLoader::NeedsSpecialHandling() const {
  std::lock_guard<std::mutex> guard(lock_);
  return needsSpecialHandling_;
}

bool TWebLoader::AuthenticationNeeded() const {
  std::lock_guard<std::mutex> guard(lock_);
  return authenticationNeeded_;
}

bool TWebLoader::ImmediateRefresh() const {
  std::lock_guard<std::mutex> guard(lock_);
  return immediateRefresh_;
}

std::string TWebLoader::Url() const {
  std::lock_guard<std::mutex> guard(lock_);
  return url_;
}

void TWebLoader::SetCallback(TWebLoaderCallback callback) {
  std::lock_guard<std::mutex> guard(lock_);
  callback_ = std::move(callback);
}

void TWebLoader::SetFontCharsetCheck(FontCharsetCheck check) {
  std::lock_guard<std::mutex> guard(lock_);
  fontCheck_ = std::move(check);
}

void DispatchWebLoaderEvent(platform::Msg& msg) {
  auto* event = dynamic_cast<TWebLoaderEvent*>(msg.payload.get());
  if (!event) return;
  if (!event->cancelled->load()) {
    TWebLoader& loader = *event->loader;
    {
      std::lock_guard<std::mutex> guard(loader.lock_);
      if (loader.pendingEvent_ == event->cancelled) loader.pendingEvent_.reset();
    }
    TWebLoaderCallback callback = event->callback;
    callback(loader);
  }
  msg.payload.reset();
}

bool UrlWasVisited(const std::string&) { return false; }

}  // namespace ondo

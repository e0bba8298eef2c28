#pragma once
// One HTTP or HTTPS request on a thread of its own: a GET, or a POST when it
// has a body. The portal's sign-on and address-book threads derive from it
// and add their protocol after the fetch; the usage link's throttled ping
// starts it detached and drops the reply.
//
// The fetch goes through THttpClient (core/httpclient.h): TLS follows the
// address's scheme (an address without one is fetched over plain http), the
// reply is decoded by the client (gzip, deflate), every request skips caches.
// With UseOwnCookies the request sends only `Cookies` and, after the reply,
// `Cookies` holds the reply's Set-Cookie values, unchanged and in order;
// otherwise the process-wide in-memory jar serves the request.
//
// Nothing is reported: a bad address, an unreachable host, a short or broken
// reply end the fetch with whatever text came, and Done() is still set.
// A no-network build fetches nothing.
//
// Ownership: the creator sets the fields, starts the thread, polls Done() and
// reads the results (the fields are the thread's while it runs); destroying
// a running thread asks it to stop and waits for it.
#include <QThread>

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace ondo {

struct TSplitUrl {
  std::string scheme;  // "http" or "https"
  std::string host;
  std::string path;
  std::string extra;   // the query, with its "?"
  int port = 0;
};

// The longest address (with its scheme) that is fetched.
inline constexpr std::size_t kMaxPageUrlLength = 2055;

// "http://" is put in front of an address without "http://" or "https://"
// (exact case); an address longer than kMaxPageUrlLength, or one that does
// not parse, gives nothing.
std::optional<TSplitUrl> SplitHttpUrl(const std::string& url);

class TDownloadPageThread : public QThread {
 public:
  explicit TDownloadPageThread(std::string url, std::string postData = {});
  ~TDownloadPageThread() override;

  std::string URL;
  std::string PostData;               // non-empty: a POST
  std::vector<std::string> Cookies;   // "name=value" entries; the reply's Set-Cookie values after it
  bool UseOwnCookies = false;

  // The body (cut at a NUL byte in each 64 KB piece); valid once Done().
  const std::string& ResultText() const { return resultText_; }
  bool Done() const { return done_.load(std::memory_order_acquire); }

  // Asks a running fetch to end; the thread then ends without its results.
  void RequestStop() { stop_.store(true); }
  bool StopRequested() const { return stop_.load(); }

  // A self-deleting fetch whose reply is dropped (user-interface thread).
  static void StartDetached(const std::string& url);

 protected:
  void run() override;
  // The fetch itself, on the thread: fills ResultText() (and Cookies).
  void FetchPage();
  void ClearResult() { resultText_.clear(); }
  void SetDone() { done_.store(true, std::memory_order_release); }

 private:
  std::string resultText_;
  std::atomic<bool> done_{false};
  std::atomic<bool> stop_{false};
};

// Starts a detached fetch of the address unless one was started within the
// last `throttleMs` (200,000 ms; the scanning clock's tick count, unsigned
// difference). User-interface thread.
inline constexpr std::uint32_t kPingThrottleMs = 200000;
// True when a ping was started.
bool PingUrlThrottled(const std::string& url, std::uint32_t throttleMs = kPingThrottleMs);
// Forgets the last ping (tests).
void ResetPingThrottle();
// Replaces the starter of PingUrlThrottled's fetch (tests; null: the real one).
void SetPingStarter(void (*starter)(const std::string& url));

}  // namespace ondo

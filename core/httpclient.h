#pragma once
// A small blocking HTTP client over Qt Network, for worker threads.
//
// A THttpClient belongs to the thread that first sends with it: the request
// runs in a local event loop on that thread, so the thread needs no event loop
// of its own. "https://" addresses go over TLS with the system's certificate
// checks (a certificate error fails the request); "http://" over plain TCP,
// each on its own default port unless the address names one. Compressed
// replies ("gzip", "deflate") are decoded with zlib, cookies are kept as the
// request's cookie mode says, redirects are followed (never from https to
// http), and a request ends when no byte moved for the time-out, when the
// cancel check says so, or when the body would grow beyond its limit.
//
// Certificates: the system's list, plus the certificates of the PEM file that
// the environment variable ONDO_TEST_CA_FILE names (tests trust their local
// TLS stand-in through it; the program never sets it).
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class QNetworkAccessManager;

namespace ondo {

// Where a request's cookies come from and where the reply's go.
enum class THttpCookieMode {
  Client,  // the client's own jar, kept for the client's lifetime
  Shared,  // the one in-memory jar of the process, shared by every client (thread-safe)
  Own,     // only THttpRequest::cookies are sent; the reply's are only reported
};

struct THttpRequest {
  std::string method = "GET";  // "GET" or "POST"
  std::string url;             // absolute http:// or https:// address
  std::string body;            // sent with POST
  std::string contentType = "application/x-www-form-urlencoded";  // of the POST body
  std::vector<std::pair<std::string, std::string>> headers;       // extra request headers
  std::string userAgent = "Ondo";
  int idleTimeoutMs = 30000;                     // no byte up or down for this long ends the request
  std::size_t maxBodyBytes = 32 * 1024 * 1024;   // decoded body limit
  bool keepBody = true;                          // false: read and drop the body
  bool followRedirects = true;
  THttpCookieMode cookieMode = THttpCookieMode::Client;
  // With THttpCookieMode::Own: "name=value" entries, sent in order as one
  // Cookie header joined by "; ".
  std::vector<std::string> cookies;
};

struct THttpResponse {
  bool completed = false;  // the server answered and the body was read to its end
  int status = 0;          // HTTP status, 0 when no answer came
  std::string body;
  std::string finalUrl;    // the address after redirects
  std::vector<std::pair<std::string, std::string>> headers;
  std::string error;       // empty on success
  bool cancelled = false;
  bool timedOut = false;
  bool tooLarge = false;   // the body was cut at maxBodyBytes
  bool badCoding = false;  // the compressed body did not decode; body holds what did
  std::vector<std::string> setCookies;  // the reply's Set-Cookie values, in order, unchanged

  // The value of a reply header, names compared without case; empty when absent.
  std::string Header(const std::string& name) const;
};

class THttpClient {
 public:
  THttpClient();
  ~THttpClient();
  THttpClient(const THttpClient&) = delete;
  THttpClient& operator=(const THttpClient&) = delete;

  // Polled about every 20 ms while a request runs; true cancels it.
  void SetCancelCheck(std::function<bool()> check) { cancelCheck_ = std::move(check); }

  THttpResponse Send(const THttpRequest& request);

 private:
  QNetworkAccessManager& ManagerFor(THttpCookieMode mode);

  std::function<bool()> cancelCheck_;
  std::unique_ptr<QNetworkAccessManager> manager_;        // the client's jar
  std::unique_ptr<QNetworkAccessManager> sharedManager_;  // the process jar
  std::unique_ptr<QNetworkAccessManager> ownManager_;     // no jar
};

// The process jar's cookies for an address, as "name=value" entries; and
// cookies put into it for an address ("name=value" entries, session cookies).
std::vector<std::string> SharedCookiesFor(const std::string& url);
void SetSharedCookies(const std::string& url, const std::vector<std::string>& cookies);
// Empties the process jar.
void ClearSharedCookies();

// The environment variable naming the extra certificate file.
inline constexpr const char* kTestCaFileVariable = "ONDO_TEST_CA_FILE";

}  // namespace ondo

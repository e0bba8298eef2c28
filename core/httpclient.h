#pragma once
// A small blocking HTTP client over Qt Network, for worker threads.
//
// A THttpClient belongs to the thread that first sends with it: the request
// runs in a local event loop on that thread, so the thread needs no event loop
// of its own. "https://" addresses go over TLS with the system's certificate
// checks (a certificate error fails the request); "http://" over plain TCP,
// each on its own default port unless the address names one. Compressed
// replies ("gzip", "deflate") are decoded with zlib, cookies are kept for the
// client's lifetime, redirects are followed (never from https to http), and a
// request ends when no byte moved for the time-out, when the cancel check says
// so, or when the body would grow beyond its limit.
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class QNetworkAccessManager;

namespace ondo {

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
  std::function<bool()> cancelCheck_;
  std::unique_ptr<QNetworkAccessManager> manager_;
};

}  // namespace ondo

#pragma once
// One portal sign-on on a thread of its own (started by StartSignOn,
// portalsession.h):
//   1. GET <base>/config/pwtoken_get?login=<id>&passwd=<password>&src=wex
//      with the session cookies of the process jar when it holds both; a
//      reply beginning "0" carries the token on its second line;
//   2. GET <base>/config/pwtoken_login?src=wex&token=<token> with the first
//      reply's cookies; a reply beginning "0" is a success, and its Y and T
//      cookies become the session's (and the process jar's, for the
//      address-book host).
// The base address is https (StartSignOn refuses any other), so the
// password and the token travel only inside TLS. The ID, the password and
// the token are form-encoded. The contacts scan log gets each request and
// reply with the password and the token replaced by "*".
// A sign-on that is no longer the current one (abandoned, stale) reports
// nothing and stores nothing.
#include <cstdint>
#include <string>

#include "sources/portal/downloadpage.h"

namespace ondo {

class TTellanSignOnThread : public TDownloadPageThread {
 public:
  TTellanSignOnThread(std::uint64_t generation, const std::string& id, const std::string& password,
                      const std::string& baseUrl);

  std::uint64_t Generation() const { return generation_; }
  std::uint32_t StartTick() const { return startTick_; }

  // Set by the starter before the thread runs.
  bool storeOnEnd = false;
  bool remember = true;
  bool autoSignIn = true;

 protected:
  void run() override;

 private:
  void Finish(bool succeeded);

  std::uint64_t generation_;
  std::string id_;
  std::string password_;
  std::string baseUrl_;
  std::uint32_t startTick_;
};

// The first request's address and the same with the password masked.
std::string SignOnTokenUrl(const std::string& baseUrl, const std::string& id, const std::string& password);
// The text of `line` with each occurrence of `secret` replaced by as many "*".
std::string MaskSecret(const std::string& line, const std::string& secret);
// The token of a first reply beginning "0": from its fourth character up to
// the next CR LF (empty without one).
std::string SignOnToken(const std::string& reply);

}  // namespace ondo

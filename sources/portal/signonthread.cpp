#include "sources/portal/signonthread.h"

#include "core/httpclient.h"
#include "core/text/htmlscanner.h"
#include "scanning/scanclock.h"
#include "scanning/scanlog.h"
#include "sources/portal/portalendpoints.h"
#include "sources/portal/portalsession.h"

namespace ondo {

namespace {

// A Set-Cookie value as a Cookie entry: its name and value, no attributes.
std::string CookieEntry(const std::string& setCookie) { return setCookie.substr(0, setCookie.find(';')); }

}  // namespace

std::string SignOnTokenUrl(const std::string& baseUrl, const std::string& id, const std::string& password) {
  return baseUrl + "/config/pwtoken_get?login=" + UrlEncode(id) + "&passwd=" + UrlEncode(password) + "&src=wex";
}

std::string MaskSecret(const std::string& line, const std::string& secret) {
  if (secret.empty()) return line;
  std::string out = line;
  for (std::size_t at = out.find(secret); at != std::string::npos; at = out.find(secret, at + secret.size())) {
    out.replace(at, secret.size(), std::string(secret.size(), '*'));
  }
  return out;
}

std::string SignOnToken(const std::string& reply) {
  if (reply.size() < 3) return {};
  const std::size_t end = reply.find("\r\n", 3);
  if (end == std::string::npos) return {};
  return reply.substr(3, end - 3);
}

TTellanSignOnThread::TTellanSignOnThread(std::uint64_t generation, const std::string& id, const std::string& password,
                                         const std::string& baseUrl)
    : TDownloadPageThread(SignOnTokenUrl(baseUrl, id, password)),
      generation_(generation),
      id_(id),
      password_(password),
      baseUrl_(baseUrl),
      startTick_(ScanTickCount()) {
  UseOwnCookies = true;
  // The session of an earlier sign-on rides along when the jar has both.
  std::string y;
  std::string t;
  for (const std::string& entry : SharedCookiesFor(AddressBookBase())) {
    if (entry.size() > 2 && entry[1] == '=') {
      if (entry[0] == 'Y') y = entry;
      if (entry[0] == 'T') t = entry;
    }
  }
  if (!y.empty() && !t.empty()) Cookies = {y, t};
  LogContactScan("Request: " + MaskSecret(URL, UrlEncode(password)), 1);
}

void TTellanSignOnThread::run() {
  FetchPage();
  if (StopRequested() || !IsCurrentSignOn(generation_)) return Finish(false);
  std::string reply = ResultText();
  const bool first = reply.rfind('0', 0) == 0;
  const std::string token = first ? SignOnToken(reply) : std::string();
  LogContactScan("Response: " + MaskSecret(reply, token), 1);
  if (!first) return Finish(false);

  ClearResult();
  URL = baseUrl_ + "/config/pwtoken_login?src=wex&token=" + UrlEncode(token);
  LogContactScan("Request: " + MaskSecret(URL, UrlEncode(token)), 1);
  std::vector<std::string> entries;
  for (const std::string& value : Cookies) entries.push_back(CookieEntry(value));
  Cookies = std::move(entries);
  FetchPage();
  if (StopRequested() || !IsCurrentSignOn(generation_)) return Finish(false);
  reply = ResultText();
  LogContactScan("Response: " + reply, 1);
  if (reply.rfind('0', 0) != 0) return Finish(false);

  bool kept = false;
  for (const std::string& value : Cookies) kept = StoreSessionCookie(value) || kept;
  const TSessionCookies session = GetSessionCookies();
  if (kept && session.Both()) {
    SetSharedCookies(AddressBookBase(), {session.y, session.t});
    PortalSessionHost().PostSignOnTime(ToDateTime(QDateTime::currentDateTime()));
  }
  Finish(true);
}

void TTellanSignOnThread::Finish(bool succeeded) {
  const bool current = !StopRequested() && IsCurrentSignOn(generation_);
  if (current) {
    if (!succeeded) PortalSessionHost().PostSignOnTime(0);
    if (storeOnEnd) {
      PortalSessionHost().StoreAccount({id_, succeeded ? password_ : std::string(), remember, autoSignIn});
    }
    if (!succeeded && SignOnWantsFailureNotice(generation_)) PortalSessionHost().NotifySignOnFailure();
  }
  ReportSignOnOutcome(generation_, succeeded);
  SetDone();
}

}  // namespace ondo

#include "sources/portal/addressbookrequest.h"

#include "scanning/scanlog.h"
#include "sources/portal/portalsession.h"

namespace ondo {

TTellanRequestThread::TTellanRequestThread(const std::string& url, const std::string& postData, const std::string& id,
                                           const std::string& password)
    : TDownloadPageThread(url, postData), id_(id), password_(password) {
  UseOwnCookies = true;
}

void TTellanRequestThread::RequestOnce() {
  LogContactScan("Request: " + URL, 3);
  if (!PostData.empty()) LogContactScan("Post data: " + PostData, 3);
  ClearResult();
  const TSessionCookies session = GetSessionCookies();
  Cookies.clear();
  if (session.Both()) Cookies = {session.y, session.t};
  FetchPage();
  if (ScanLogDetail("Contact") >= 3) {
    std::string shown = ResultText();
    for (std::size_t at = shown.find('>'); at != std::string::npos; at = shown.find('>', at + 3)) {
      shown.insert(at + 1, "\r\n");
    }
    LogContactScan("Response: " + shown, 3);
  }
  reply_ = ParseAddressBookReply(ResultText());
  if (!reply_.parsed) {
    LogContactScan("Error parsing XML", 1);
    return;
  }
  LogContactScan("Address book status: " + reply_.status, 1);
}

void TTellanRequestThread::run() {
  RequestOnce();
  replyOk_ = reply_.GoodFor(id_);
  if (!replyOk_ && !password_.empty() && !StopRequested()) {
    authenticating_.store(true);
    const bool signedOn = SignOnAndWait(id_, password_, true);
    authenticating_.store(false);
    if (signedOn && !StopRequested()) {
      RequestOnce();
      replyOk_ = reply_.GoodFor(id_);
    }
  }
  SetDone();
}

}  // namespace ondo

#pragma once
// One request to the address-book service on a thread of its own: the
// session cookies (Y, T) of the portal session are sent, the reply is
// parsed (addressbookreply.h) and checked for the thread's ID; a bad reply,
// when a password is known, makes one forced sign-on and, when that
// succeeds, one repeat. The contacts scan log gets each request (level 3),
// the reply at level 3 and the status at level 1.
// The creator starts it, polls Done() and reads Reply() and ReplyOK().
#include <atomic>
#include <string>

#include "sources/portal/addressbookreply.h"
#include "sources/portal/downloadpage.h"

namespace ondo {

class TTellanRequestThread : public TDownloadPageThread {
 public:
  TTellanRequestThread(const std::string& url, const std::string& postData, const std::string& id,
                       const std::string& password);

  bool Authenticating() const { return authenticating_.load(); }
  bool ReplyOK() const { return replyOk_; }
  const TAddressBookReply& Reply() const { return reply_; }
  const std::string& UserID() const { return id_; }

 protected:
  void run() override;

 private:
  void RequestOnce();

  std::string id_;
  std::string password_;
  std::atomic<bool> authenticating_{false};
  bool replyOk_ = false;
  TAddressBookReply reply_;
};

}  // namespace ondo

#include "store/mail/mailclientlink.h"

namespace ondo {

namespace {

TMailClientLink*& CurrentLink() {
  static TMailClientLink* link = nullptr;
  return link;
}

TLotusHandOffCalls& LotusCalls() {
  static TLotusHandOffCalls calls;
  return calls;
}

}  // namespace

void SetLotusHandOffCalls(TLotusHandOffCalls calls) { LotusCalls() = std::move(calls); }

bool TMailClientLink::OutlookSendNewMessage(const std::string&, const std::string&, const std::vector<std::string>&) {
  return false;
}

bool TMailClientLink::GetOutlookEmailLocation(int32_t, std::string&, std::string&, std::string&, std::string&) {
  return false;
}

bool TMailClientLink::IsOutlookMessageUnread(int32_t) { return false; }

bool TMailClientLink::MarkOutlookEmailRead(const std::string&, const std::string&, const std::string&, bool) {
  return false;
}

void TMailClientLink::RespondInOutlook(int, const std::string&, const std::string&, const std::string&,
                                       const std::string&) {}

void TMailClientLink::RespondInLotus(int, int32_t, int32_t) {}

bool TMailClientLink::EnsureLotusPassword() { return LotusCalls().ensurePassword && LotusCalls().ensurePassword(); }

void TMailClientLink::ApplyStoredLotusPassword() {
  if (LotusCalls().applyPassword) LotusCalls().applyPassword();
}

void TMailClientLink::ReleaseLotusPassword() {
  if (LotusCalls().releasePassword) LotusCalls().releasePassword();
}

void SetMailHandOffLink(TMailClientLink* link) { CurrentLink() = link; }

TMailClientLink& MailHandOffLink() {
  static TMailClientLink none;
  return CurrentLink() ? *CurrentLink() : none;
}

}  // namespace ondo

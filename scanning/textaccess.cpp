/*
 * Keeps one client object that the free functions at the end create, hand out and destroy; the
 * pointer from TextAccess is null before CreateTextAccess and after FreeTextAccess. A request goes
 * straight to the failure count and leaves the requester and the current path as they were. Only
 * Claim changes the requester, and it clears the current path first.
 */
#include "scanning/textaccess.h"

#include <memory>

namespace ondo {

// Until the extraction process is wired in, the client has no process to
// start: it counts as disabled and refuses every request.
TTextAccess::TTextAccess() : enabled_(false) {}
TTextAccess::~TTextAccess() = default;

void TTextAccess::SetAbandonCallback(std::int32_t requesterId, AbandonCallback callback) {
  // The table has 13 slots, so an id of 13 or a negative one is ignored.
  if (requesterId >= 0 && requesterId < static_cast<std::int32_t>(abandon_.size())) {
    abandon_[static_cast<std::size_t>(requesterId)] = std::move(callback);
  }
}
void TTextAccess::Claim(std::int32_t requesterId) {
  if (requesterId == requesterId_) return;
  Reset();
  requesterId_ = requesterId;
}
void TTextAccess::ProcessReply() {}
bool TTextAccess::IsBusy() { return false; }
bool TTextAccess::RequestText(std::int32_t, std::int32_t, std::int32_t, const std::string&, std::int32_t,
                              std::uint8_t, ContainerFilter, MemberCallback, ErrorCallback, bool, bool) {
  ++failures_;
  return false;
}
void TTextAccess::CancelRequest() { Reset(); }
void TTextAccess::Reset() { currentPath_.clear(); }
void TTextAccess::HandleReady(platform::Msg&) {}
bool TTextAccess::HandleReply(std::uint64_t, const std::string&) { return true; }
std::string TTextAccess::TakeLastNotTaken() {
  std::string path;
  // The swap empties the member, so a second call returns an empty string.
  path.swap(lastNotTaken_);
  return path;
}

std::string ExtractorErrorName(std::uint32_t code) { return std::to_string(code); }

namespace {
std::unique_ptr<TTextAccess>& Instance() {
  static std::unique_ptr<TTextAccess> instance;
  return instance;
}
}  // namespace

TTextAccess* TextAccess() { return Instance().get(); }
TTextAccess& CreateTextAccess() {
  // A repeated call keeps the existing client, so pointers already handed out stay valid.
  if (!Instance()) Instance() = std::make_unique<TTextAccess>();
  return *Instance();
}
void FreeTextAccess() { Instance().reset(); }

}  // namespace ondo

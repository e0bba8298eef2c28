#pragma once
// TTextAccess: the one client of the text-extraction process. It starts the
// process ("ondo-textextractor" in the program folder), sends it one file at
// a time, collects the text the process sends back in pieces, cuts it into
// deliveries of at most 20480 bytes at word boundaries and hands each one to
// the index as text of the current item. For a container file it also
// receives the members one by one and lets the requester make an item for
// each. A request that gets no reply within 20 seconds counts the process as
// dead; the next request starts a new one.
//
// Three requesters share the client, each with its own id: the file source
// (0), the attachment queue (3) and the external scanner (5). Everything runs
// on the scanner thread, except construction and destruction; the process's
// replies arrive through the scanner thread's hidden window (TTextClientLink).
//
// How a requester uses it: SetAbandonCallback once; at every step Claim(its
// id) and ProcessReply; when IsBusy, come back later; else RequestText.
#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "core/dates.h"
#include "platform/winbus.h"
#include "scanning/scanlinks.h"

namespace ondo {

inline constexpr std::int32_t kFileSourceRequester = 0;
inline constexpr std::int32_t kAttachmentRequester = 3;
inline constexpr std::int32_t kExternalRequester = 5;
inline constexpr std::size_t kTextDeliverySize = 20480;
inline constexpr const char* kTextExtractorProgram = "ondo-textextractor";

class TTextAccess : public TTextClientLink {
 public:
  using ErrorCallback = std::function<void(std::int32_t item, std::uint32_t code, const std::string& text)>;
  // Whether the members of the container at `topPath` are wanted.
  using ContainerFilter = std::function<bool(const std::string& topPath)>;
  // Makes the item of a member; false when it cannot be made now (the member
  // is offered again by a later ProcessReply).
  using MemberCallback = std::function<bool(const std::string& memberPath, std::uint32_t size, bool indexable,
                                            TDateTime date, std::int32_t& item)>;
  using AbandonCallback = std::function<void(std::int32_t item, const std::string& path)>;

  TTextAccess();
  // Closes the process handle (the process itself is not ended).
  ~TTextAccess() override;
  TTextAccess(const TTextAccess&) = delete;
  TTextAccess& operator=(const TTextAccess&) = delete;

  // Requester ids 0..12.
  void SetAbandonCallback(std::int32_t requesterId, AbandonCallback callback);
  // Another requester takes the client over: an outstanding request of the
  // current one is abandoned (its abandon entry is called) and reset.
  void Claim(std::int32_t requesterId);
  // Consumes a waiting delivery or member report.
  void ProcessReply();
  bool IsBusy();
  // False (a failure counted) when disabled or busy.
  bool RequestText(std::int32_t databaseId, std::int32_t requesterId, std::int32_t fieldId,
                   const std::string& path, std::int32_t item, std::uint8_t mode, ContainerFilter containerFilter,
                   MemberCallback memberCallback, ErrorCallback errorCallback, bool extraFlag, bool useContentList);
  void CancelRequest();
  void Reset();

  // TTextClientLink: the messages of the process on the scanner window.
  void HandleReady(platform::Msg& msg) override;
  bool HandleReply(std::uint64_t id, const std::string& data) override;

  bool Enabled() const { return enabled_; }
  std::int32_t CurrentRequester() const { return requesterId_; }
  const std::string& CurrentPath() const { return currentPath_; }
  // The last top-level file whose text the index did not take; taking it
  // clears it.
  const std::string& LastNotTaken() const { return lastNotTaken_; }
  std::string TakeLastNotTaken();
  std::int32_t DeliveriesOfCurrent() const { return deliveriesOfCurrent_; }
  std::int32_t FilesCompleted() const { return filesCompleted_; }
  std::int32_t Failures() const { return failures_; }
  void ResetCounters() {
    filesCompleted_ = 0;
    failures_ = 0;
  }

 private:
  bool enabled_ = true;
  std::int32_t requesterId_ = 0;
  std::string currentPath_;
  std::string lastNotTaken_;
  std::int32_t deliveriesOfCurrent_ = 0;
  std::int32_t filesCompleted_ = 0;
  std::int32_t failures_ = 0;
  std::array<AbandonCallback, 13> abandon_;
};

// The name of an extraction error code; other codes as decimal text.
std::string ExtractorErrorName(std::uint32_t code);

// The run's client: made on the main thread during start-up, null before.
TTextAccess* TextAccess();
TTextAccess& CreateTextAccess();
void FreeTextAccess();

}  // namespace ondo

#pragma once
// TExternalScanner: the channel through which programs of the same user feed
// the All database (id 100) with records of their own sources. They send
// WM_COPYDATA to the scanner thread's published window (the message layer
// refuses peers of another user); wParam is the sender's window, dwData the
// command:
//
//   288 name                    -> queued; reply 289: int32 4, int32 N, N x
//                                  (int32 i, field i's name as a short
//                                  string), 36 zero bytes (36 N + 44 bytes)
//   290 name, int32 result field (32), int32 mark-seen (36), int32 lookup
//       field (40), lookup text (44)
//                               -> queued; reply 291: the result field's text
//                                  of the source's item with that value, NUL
//                                  (a single NUL when none)
//   292 name, int32 field (32), text (36)   mark unseen (text "" = all items
//                                           of the source)
//   293 as 292                              mark seen
//   294 name                                delete the unseen items of the source
//   295 a record (scanning/tabs/extrecord.h)     submit; the result says whether
//                                           the index took it
//   296 name                    -> queued; reply 297: int32 item count
//
// Replies go to the sender's window with a blocking send of at most 10000 ms.
// A malformed payload (scanning/tabs/extrecord.h) or an empty source name gets
// result false and changes nothing. A submitted record whose field 7 value
// is "<-!!^!!->" has its document fetched (scanning/tabs/filedownloader.h) and its
// text extracted by the text-extraction client as requester 5; while that
// document is in flight every further 295 is answered false. Download and
// extraction failures go to the source's scan log ("Content indexer reports
// error ...") and close the item with an empty text. When a document's text
// ends, its last piece goes into the index at once (no later request pushes
// it in) and a commit is asked for; at the scanner thread's end an item
// still waiting for its document is closed and logged.
//
// Everything runs on the scanner thread: HandleCopyData while it handles its
// messages, the rest in its pass.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/winbus.h"
#include "scanning/tabs/extrecord.h"
#include "scanning/tabs/filedownloader.h"
#include "scanning/scanlinks.h"

namespace ondo {

class TDatabase;

inline constexpr int kExternalReplyTimeoutMs = 10000;

class TExternalScanner : public TExternalScannerLink {
 public:
  TExternalScanner();
  ~TExternalScanner() override;

  bool HandleCopyData(platform::HWND sender, std::uint64_t id, const std::string& data) override;
  // Answers the queued 288, 290 and 296 requests in arrival order.
  void ProcessQueue() override;
  // The build or merge the channel asked for, then the pending document.
  void BuildMergeStep(bool& idle) override;
  // Closes the text of an item whose document failed.
  void FinishPendingExternalText() override;
  // Hands in the last document's held text and closes an item whose
  // document is still being fetched (with the text it has: none).
  void FinishAtExit() override;

  void ExternalTextError(std::int32_t item, std::uint32_t code, const std::string& text);
  void ExternalTextAbandoned(std::int32_t item, const std::string& path);

  // The window replies name as their sender. Default: the running scanner
  // thread's.
  void SetReplyWindow(std::function<platform::HWND()> window) { replyWindow_ = std::move(window); }

  bool FetchPending() const { return fetch_ != nullptr; }
  std::int32_t PendingItem() const { return pendingItem_; }
  std::size_t QueuedCount() const { return queue_.size(); }
  bool BuildRequested() const { return buildRequested_; }

 private:
  struct TQueuedRequest {
    std::uint64_t command = 0;
    std::string source;
    platform::HWND sender = 0;
    std::int32_t resultField = 0;
    std::int32_t lookupField = 0;
    std::string lookupValue;
    std::int32_t markSeen = 0;
  };

  bool Submit(const std::string& data);
  void MarkItems(const std::string& data, bool seen);
  void DeleteUnseen(const std::string& source);
  void Reply(platform::HWND to, std::uint64_t id, const std::string& bytes);
  void AnswerFieldList(const TQueuedRequest& request);
  void AnswerLookup(const TQueuedRequest& request);
  void AnswerCount(const TQueuedRequest& request);
  void StepPendingDocument();
  void Log(const std::string& text);

  std::vector<TQueuedRequest> queue_;
  bool buildRequested_ = false;
  bool mergePending_ = false;
  TExtRecord record_;
  std::string currentSource_;
  std::unique_ptr<TGenericDownloader> fetch_;
  std::int32_t pendingItem_ = -1;
  std::function<platform::HWND()> replyWindow_;
};

// The items of `source` (field 81) in the All database, narrowed to those
// whose `field` matches `value` (mode 0: begins with, 1: equals) unless mode
// is 0 and the value is empty; in item order.
std::vector<std::int32_t> FindExternalItems(TDatabase& database, std::int32_t mode, std::int32_t field,
                                            const std::string& value, const std::string& source);

// The run's channel: made by InstallExternalScanner (which installs it as
// the scanner thread's external link), null before.
TExternalScanner* ExternalScanner();
void InstallExternalScanner();
void FreeExternalScanner();

}  // namespace ondo

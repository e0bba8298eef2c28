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
// Only the process this client started is listened to: announcements and
// replies of any other process are ignored.
//
// How a requester uses it: SetAbandonCallback once; at every step Claim(its
// id) and ProcessReply; when IsBusy, come back later; else RequestText.
//
// So that the process and the index work at the same time, and neither
// waits on the other at every piece: requests are posted (the scanner thread
// goes on at once; a refusal comes back as a reply), the process sends a
// document's pieces together in one reply where they fit (they are queued
// and handed in one delivery at a time), the scanner window's answer to a
// reply asks for the next one at once (ReplyAnswer), and a document's last
// delivery goes into the index after the next document's request has gone
// out (TTextAccessHooks::holdLastDelivery). Text beyond a full body is not
// asked for: the index's kBodyFull closes the item and drops queued pieces.
//
// The protocol is in scanning/extraction/textprotocol.h.
#include <sys/types.h>

#include <array>
#include <chrono>
#include <deque>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/text/dates.h"
#include "platform/process.h"
#include "platform/winbus.h"
#include "scanning/scanlinks.h"
#include "scanning/extraction/textprotocol.h"

namespace ondo {

inline constexpr std::int32_t kFileSourceRequester = 0;
inline constexpr std::int32_t kAttachmentRequester = 3;
inline constexpr std::int32_t kExternalRequester = 5;
inline constexpr std::size_t kTextDeliverySize = 20480;
inline constexpr const char* kTextExtractorProgram = "ondo-textextractor";

// Where the client's text goes: the index databases (the default) or a test.
class TTextIndexTarget {
 public:
  static constexpr int kNoWriter = -1;
  static constexpr int kBodyFull = 2;
  virtual ~TTextIndexTarget() = default;
  virtual bool DatabaseOpen(std::int32_t databaseId) = 0;
  // Adds text to the item's field: kNoWriter when the database gives no
  // writer now, else the index's answer (0 taken, more wanted; 1 not taken;
  // kBodyFull taken, and the item's body is full: the client closes the item
  // with an empty last delivery and reads no more of its text; other: taken,
  // stop).
  virtual int AddItemText(std::int32_t databaseId, std::int32_t item, bool last, std::int32_t field,
                          const std::string& text) = 0;
};
// The target over the open databases (FindDatabase).
TTextIndexTarget& DatabaseTextTarget();

// What the client reaches around it; an empty entry takes the default.
struct TTextAccessHooks {
  // The scanner thread's hidden window. Default: the running scanner thread's.
  std::function<platform::HWND()> scannerWindow;
  // The content-extension list text sent with UseContentList requests, and
  // the test of a member's extension. Default: the scanner conduit's.
  std::function<std::string()> contentExtensions;
  std::function<bool(const std::string& path)> isContentExtension;
  // Default: ProgramClosing of the start-up.
  std::function<bool()> programClosing;
  // Default: DatabaseTextTarget().
  TTextIndexTarget* index = nullptr;
  // The process to start. Default: the extractor in the program folder.
  std::string program;
  // Arguments given after the window handle and the process id.
  std::vector<std::string> extraArguments;
  // The last delivery of a document (not a container's member) is handed to
  // the index only once the next request has gone out, so that the process
  // reads the next document while the index closes the last one. Without a
  // next request it goes in at the second ProcessReply after it came, or at
  // Claim by another requester, CancelRequest, HandInHeldText and the
  // destruction. Off: at once.
  bool holdLastDelivery = true;
};

class TTextAccess : public TTextClientLink {
 public:
  using ErrorCallback = std::function<void(std::int32_t item, std::uint32_t code, const std::string& text)>;
  // Whether the members of the container at `topPath` are wanted.
  using ContainerFilter = std::function<bool(const std::string& topPath)>;
  // Makes the item of a member; false when it cannot be made now (the member
  // is offered again by a later ProcessReply). An accepted member whose item
  // is negative gets no text.
  using MemberCallback = std::function<bool(const std::string& memberPath, std::uint32_t size, bool indexable,
                                            TDateTime date, std::int32_t& item)>;
  using AbandonCallback = std::function<void(std::int32_t item, const std::string& path)>;

  static constexpr TDateTime kParked = 500000;
  static constexpr TDateTime kReplyLimit = 20.0 / 86400.0;

  TTextAccess();
  // Asks the process to close (it is not terminated) and frees the buffers.
  ~TTextAccess() override;
  TTextAccess(const TTextAccess&) = delete;
  TTextAccess& operator=(const TTextAccess&) = delete;

  void SetHooks(TTextAccessHooks hooks);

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
  // Hands a held last delivery to the index now (see holdLastDelivery).
  void HandInHeldText() { FlushHeldDelivery(); }

  // TTextClientLink: the messages of the process on the scanner window.
  void HandleReady(platform::Msg& msg) override;
  bool HandleReply(pid_t senderPid, std::uint64_t id, const std::string& data) override;
  // HandleReply, whose answer also asks for the next piece when the client
  // wants it now (kTextAnswerNextPiece; no "next piece" message is posted).
  platform::LRESULT ReplyAnswer(pid_t senderPid, std::uint64_t id, const std::string& data) override;

  bool Enabled() const { return enabled_; }
  std::int32_t CurrentRequester() const { return requesterId_; }
  const std::string& CurrentPath() const { return currentPath_; }
  std::int32_t CurrentItem() const { return currentItem_; }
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
  // The running process (0: none) and its window (0: not announced yet).
  pid_t ProcessId() const { return process_.Pid(); }
  platform::HWND ExtractorWindow() const { return extractorWindow_; }
  TDateTime Deadline() const { return deadline_; }

 private:
  // False when the index gave no writer (the delivery is kept).
  bool FlushHeldDelivery();
  bool StartProcess();
  bool SendRequest();
  // The request was not taken (`answer` logged): the process is ended.
  void RefuseRequest(platform::LRESULT answer);
  // A kTextReplyRefused reply: the request is not taken, as a refused send.
  void HandleRefusal();
  void AskNext();
  void KillProcess();
  void HandleDeath();
  void HandleChunk(const std::string* data);
  // ProcessReply without the queued pieces.
  void HandOverReply();
  void HandleMember(const std::string& data);
  void HandleError(const std::string& data);
  // A kTextReplyPieces reply: its pieces are queued and handed in.
  void HandlePieces(const std::string& data);
  // Hands queued pieces (and a queued end) in, one delivery at a time, until
  // the queue is empty or a delivery waits (parked); then asks for the next
  // reply when the last delivery wanted one.
  void DrainQueued();
  bool QueueHolds() const { return !queuedPieces_.empty() || queuedEnd_; }
  void ClearQueue();
  void ForgetProcess();
  bool ProcessEnded();
  bool ProcessEndedLately();
  void ReportError(std::uint32_t code, const std::string& text);
  void Log(const std::string& text);
  platform::HWND ScannerWindow() const;
  TTextIndexTarget& Index() const;

  TTextAccessHooks hooks_;
  platform::ProcessHandle process_;
  platform::HWND extractorWindow_ = 0;
  TDateTime deadline_ = 0;
  std::string topPath_;
  std::string currentPath_;
  std::int32_t currentItem_ = -1;
  std::int32_t databaseId_ = 0;
  std::int32_t requesterId_ = 0;
  std::int32_t fieldId_ = 0;
  std::uint8_t mode_ = 1;
  bool extraFlag_ = false;
  bool useContentList_ = false;
  bool final_ = false;
  bool memberMode_ = false;
  bool replyReady_ = false;
  ErrorCallback errorCallback_;
  ContainerFilter containerFilter_;
  MemberCallback memberCallback_;
  TDateTime memberDate_ = 0;
  std::uint32_t memberSize_ = 0;
  std::string pendingMember_;
  // The delivery (zero-terminated) followed by room for one more piece: the
  // carried bytes and a new piece are laid out here before the cut.
  std::vector<char> textBuffer_;
  std::vector<char> carryBuffer_;
  std::size_t carryLength_ = 0;
  std::int32_t deliveriesOfCurrent_ = 0;
  bool enabled_ = true;
  bool inReplyAnswer_ = false;  // in ReplyAnswer: AskNext goes into the answer
  bool nextInAnswer_ = false;
  // The pieces of a kTextReplyPieces reply not handed in yet, and whether
  // the text ends after them. While any wait, the next reply is not asked
  // for (nextWanted_ notes that it will be).
  std::deque<std::string> queuedPieces_;
  bool queuedEnd_ = false;
  bool draining_ = false;
  bool nextWanted_ = false;
  std::string lastNotTaken_;
  std::int32_t filesCompleted_ = 0;
  std::int32_t failures_ = 0;
  std::array<AbandonCallback, 13> abandon_;
  struct HeldDelivery {
    std::int32_t databaseId = 0;
    std::int32_t item = -1;
    std::int32_t fieldId = 0;
    std::string path;
    std::string text;
    int age = 0;  // ProcessReply calls since it was held
  };
  std::optional<HeldDelivery> held_;
  static constexpr std::chrono::milliseconds kEndCheckGap{20};
  std::chrono::steady_clock::time_point lastEndCheck_{};
};

// The name of an extraction error code; other codes as decimal text.
std::string ExtractorErrorName(std::uint32_t code);
// Whether an error code means the process is no longer fit to go on.
bool IsFatalExtractorError(std::uint32_t code);
// A packed MS-DOS date-time as a date-time (each part limited first); 0
// when it names no date.
TDateTime DosDateTimeToDateTime(std::uint32_t packed);

// The run's client: made on the main thread during start-up, null before.
TTextAccess* TextAccess();
// The text extractor that the copy `runningCopy` started: the process of a
// published extractor window whose parent is that copy; 0 for none. (What a
// closing uninstaller ends along with the running copy.)
pid_t FindRunningCopyExtractor(pid_t runningCopy);

TTextAccess& CreateTextAccess();
void FreeTextAccess();

}  // namespace ondo

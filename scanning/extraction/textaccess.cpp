#include "scanning/extraction/textaccess.h"

#include <unistd.h>

#include <QLocale>
#include <QTime>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>

#include "core/text/chartables.h"
#include "core/startupservices.h"
#include "core/tempfiles.h"
#include "indexlib/ondolib.h"
#include "platform/folders.h"
#include "scanning/files/filechecks.h"
#include "scanning/scanclock.h"
#include "scanning/scanlog.h"
#include "scanning/scannerthread.h"
#include "scanning/varconduit.h"
#include "store/database.h"

namespace ondo {
namespace {

static_assert(TTextIndexTarget::kBodyFull == kBodyFull, "the index's answer for a full body");

constexpr int kEndGraceMs = 500;
constexpr std::int32_t kAbandonEntries = 13;

bool IsUtf8Continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

std::uint32_t ReadU32(const std::string& data, std::size_t at) {
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < 4 && at + i < data.size(); ++i) {
    value |= static_cast<std::uint32_t>(static_cast<unsigned char>(data[at + i])) << (8 * i);
  }
  return value;
}

std::string LocaleTime() {
  QString format = QLocale::system().timeFormat(QLocale::LongFormat);
  format.remove(QLatin1Char('t'));
  return QLocale::system().toString(QTime::currentTime(), format.trimmed()).toStdString();
}

class DatabaseTarget : public TTextIndexTarget {
 public:
  bool DatabaseOpen(std::int32_t databaseId) override { return FindDatabase(databaseId) != nullptr; }
  int AddItemText(std::int32_t databaseId, std::int32_t item, bool last, std::int32_t field,
                  const std::string& text) override {
    TDatabase* database = FindDatabase(databaseId);
    if (!database) return kNoWriter;
    Writer writer = database->GetWriter();
    if (!writer) return kNoWriter;
    return database->AddItemText(writer, item, text, field, last);
  }
};

}  // namespace

TTextIndexTarget& DatabaseTextTarget() {
  static DatabaseTarget target;
  return target;
}

TDateTime DosDateTimeToDateTime(std::uint32_t packed) {
  const int year = static_cast<int>(packed >> 25) + 1980;
  const int month = std::min<int>((packed >> 21) & 0x0F, 12);
  const int day = std::min<int>((packed >> 16) & 0x1F, 31);
  const int hour = std::min<int>((packed >> 11) & 0x1F, 23);
  const int minute = std::min<int>((packed >> 5) & 0x3F, 59);
  const int second = std::min<int>((packed & 0x1F) * 2, 59);
  TDateTime value = 0;
  return EncodeDateTime(year, month, day, hour, minute, second, 0, value) ? value : 0;
}

TTextAccess::TTextAccess()
    : textBuffer_(2 * kTextDeliverySize + 1, '\0'), carryBuffer_(kTextDeliverySize, '\0') {
  Reset();
}

TTextAccess::~TTextAccess() {
  // The process ends by itself once asked to close (or once this process is
  // gone); it is not terminated.
  FlushHeldDelivery();
  if (extractorWindow_) platform::PostMessage(extractorWindow_, platform::WM_CLOSE, 0, 0);
  extractorWindow_ = 0;
  Reset();
}

void TTextAccess::SetHooks(TTextAccessHooks hooks) { hooks_ = std::move(hooks); }

platform::HWND TTextAccess::ScannerWindow() const {
  if (hooks_.scannerWindow) return hooks_.scannerWindow();
  TScannerThread* thread = ScannerThread();
  return thread ? thread->Window() : 0;
}

TTextIndexTarget& TTextAccess::Index() const { return hooks_.index ? *hooks_.index : DatabaseTextTarget(); }

void TTextAccess::Log(const std::string& text) { LogScanKind("TextAccess", LocaleTime() + ": " + text); }

void TTextAccess::SetAbandonCallback(std::int32_t requesterId, AbandonCallback callback) {
  if (requesterId >= 0 && requesterId < kAbandonEntries) {
    abandon_[static_cast<std::size_t>(requesterId)] = std::move(callback);
  }
}

void TTextAccess::Claim(std::int32_t requesterId) {
  if (requesterId == requesterId_) return;
  FlushHeldDelivery();
  if (deadline_ > 0 && requesterId_ >= 0 && requesterId_ < kAbandonEntries) {
    // Copies: the entry may make a new request of its own.
    const AbandonCallback entry = abandon_[static_cast<std::size_t>(requesterId_)];
    const std::int32_t item = currentItem_;
    const std::string path = currentPath_;
    if (entry) entry(item, path);
  }
  Reset();
  requesterId_ = requesterId;
}

void TTextAccess::Reset() {
  deadline_ = 0;
  currentPath_.clear();
  currentItem_ = -1;
  carryLength_ = 0;
  pendingMember_.clear();
  ClearQueue();
}

void TTextAccess::ClearQueue() {
  queuedPieces_.clear();
  queuedEnd_ = false;
  nextWanted_ = false;
}

std::string TTextAccess::TakeLastNotTaken() {
  std::string path;
  path.swap(lastNotTaken_);
  return path;
}

void TTextAccess::ForgetProcess() {
  extractorWindow_ = 0;
  process_ = platform::ProcessHandle();
}

bool TTextAccess::ProcessEnded() { return process_.Valid() && process_.Wait(0); }

bool TTextAccess::ProcessEndedLately() {
  // Asked at every pass while a request is out: the system is asked at most
  // every kEndCheckGap.
  const auto now = std::chrono::steady_clock::now();
  if (now - lastEndCheck_ < kEndCheckGap) return false;
  lastEndCheck_ = now;
  return ProcessEnded();
}

void TTextAccess::ReportError(std::uint32_t code, const std::string& text) {
  if (errorCallback_) errorCallback_(currentItem_, code, text);
}

bool TTextAccess::IsBusy() {
  if (!enabled_ || !process_.Valid()) return false;
  if (deadline_ > 0) {
    // A process that has ended will not answer: no need to wait for the
    // deadline (a parked request waits for the index, not the process).
    const bool ended = deadline_ != kParked && ProcessEndedLately();
    if (ended || ScanNow() > deadline_) {
      HandleDeath();
      return false;
    }
  }
  return deadline_ > 0;
}

bool TTextAccess::RequestText(std::int32_t databaseId, std::int32_t requesterId, std::int32_t fieldId,
                              const std::string& path, std::int32_t item, std::uint8_t mode,
                              ContainerFilter containerFilter, MemberCallback memberCallback,
                              ErrorCallback errorCallback, bool extraFlag, bool useContentList) {
  if (!enabled_ || deadline_ > 0) {
    ++failures_;
    FlushHeldDelivery();
    return false;
  }
  databaseId_ = databaseId;
  requesterId_ = requesterId;
  fieldId_ = fieldId;
  currentPath_ = path;
  topPath_ = path;
  currentItem_ = item;
  mode_ = mode;
  containerFilter_ = std::move(containerFilter);
  memberCallback_ = std::move(memberCallback);
  errorCallback_ = std::move(errorCallback);
  extraFlag_ = extraFlag;
  useContentList_ = useContentList;
  deliveriesOfCurrent_ = 0;
  lastNotTaken_.clear();
  replyReady_ = false;
  pendingMember_.clear();
  ClearQueue();
  carryLength_ = 0;
  // A process that ended while idle is replaced by a new one.
  if (ProcessEnded()) KillProcess();
  bool sent = false;
  if (!process_.Valid()) {
    sent = StartProcess();
  } else if (!(sent = SendRequest())) {
    ReportError(0, "SendMessage failed");
    Reset();
  }
  // The last document's final text goes in while the process reads this one.
  FlushHeldDelivery();
  return sent;
}

bool TTextAccess::FlushHeldDelivery() {
  if (!held_) return true;
  const int taken = Index().AddItemText(held_->databaseId, held_->item, true, held_->fieldId, held_->text);
  if (taken == TTextIndexTarget::kNoWriter) return false;
  if (taken == 1) lastNotTaken_ = held_->path;
  held_.reset();
  return true;
}

bool TTextAccess::StartProcess() {
  ForgetProcess();
  const std::string program =
      hooks_.program.empty() ? platform::JoinPath(platform::ProgramFolder(), kTextExtractorProgram) : hooks_.program;
  std::vector<std::string> arguments = {std::to_string(ScannerWindow()), std::to_string(getpid())};
  arguments.insert(arguments.end(), hooks_.extraArguments.begin(), hooks_.extraArguments.end());
  platform::StartOptions options;
  options.hidden = true;
  options.idlePriority = true;
  // The private temp folder: nothing the extractor leaves in its working
  // folder (a core file, say) lands where others can read it.
  const std::string temp = ProductTempFolder();
  options.workingFolder = temp.empty() ? std::string("/") : temp;
  std::string error;
  process_ = platform::StartProcess(program, arguments, options, &error);
  if (process_.Valid()) {
    Log("TextAccess: Process created");
    deadline_ = ScanNow() + kReplyLimit;
    return true;
  }
  enabled_ = false;
  const std::string text = "TextAccess: Could not create process: " + error;
  Log(text);
  ++failures_;
  ReportError(0, text);
  return false;
}

bool TTextAccess::SendRequest() {
  if (!process_.Valid() || !extractorWindow_) return false;
  std::uint64_t code = mode_ == 1 ? kTextRequestExtract : kTextRequestPlain;
  if (extraFlag_) code |= kTextRequestInverted;
  std::string list = "*";
  if (useContentList_) {
    list = hooks_.contentExtensions ? hooks_.contentExtensions()
                                    : GetScannerVarConduit(false)->GetContentExtensions();
  }
  std::string data = currentPath_;
  data.push_back('\0');
  data += list;
  data.push_back('\0');
  // Posted: the scanner thread goes on while the process takes it; a
  // refusal comes back as a reply (HandleRefusal).
  if (platform::PostCopyData(extractorWindow_, ScannerWindow(), code, data)) {
    memberMode_ = false;
    AskNext();
    return true;
  }
  RefuseRequest(0);
  return false;
}

void TTextAccess::RefuseRequest(platform::LRESULT answer) {
  Log("TextAccess: SendMessage returned " + std::to_string(answer));
  Log("TextAccess: Killing external process");
  KillProcess();
}

void TTextAccess::HandleRefusal() {
  RefuseRequest(0);
  ReportError(0, "SendMessage failed");
  Reset();
}

void TTextAccess::AskNext() {
  if (!enabled_ || !extractorWindow_) return;
  if (draining_ || QueueHolds()) {
    // The queued pieces go in first; the next reply is asked for after them.
    nextWanted_ = true;
  } else if (inReplyAnswer_) {
    nextInAnswer_ = true;
  } else {
    platform::PostMessage(extractorWindow_, WM_TEXT_NEXT_PIECE, 0, 0);
  }
  deadline_ = ScanNow() + kReplyLimit;
}

void TTextAccess::CancelRequest() {
  FlushHeldDelivery();
  if (!enabled_ || !extractorWindow_) return;
  platform::PostMessage(extractorWindow_, WM_TEXT_STOP, 0, 0);
  Reset();
}

void TTextAccess::KillProcess() {
  // Whenever the process is known, announced or not: a process that never
  // announced itself is still ours and must not be left running.
  if (!process_.Valid()) return;
  if (!process_.Finished() && !process_.Wait(0)) {
    platform::EndProcess(process_.Pid(), kEndGraceMs);
    process_.Wait(kEndGraceMs);
  }
  ForgetProcess();
}

void TTextAccess::HandleDeath() {
  deadline_ = 0;
  if (process_.Valid()) {
    if (!extractorWindow_) {
      enabled_ = false;
      Log("TextAccess: Process did not respond with TSP_INIT");
    }
    KillProcess();
  }
  if (currentPath_.empty()) return;
  Log("TextAccess: Process died while parsing file \"" + currentPath_ + "\"");
  ++failures_;
  if (errorCallback_) {
    ReportError(0, "TextAccess process died while parsing file");
    Reset();
  } else {
    HandleChunk(nullptr);
  }
}

void TTextAccess::HandleReady(platform::Msg& msg) {
  // Only the process this client started may announce itself, and only with
  // a window of its own.
  if (!process_.Valid() || msg.senderPid != process_.Pid()) return;
  const auto window = static_cast<platform::HWND>(msg.lParam);
  if (platform::WindowProcessId(window) != process_.Pid()) return;
  deadline_ = 0;
  if (!extractorWindow_) extractorWindow_ = window;
  if (currentPath_.empty()) return;
  if (!SendRequest()) {
    ReportError(0, "SendMessage failed");
    Reset();
  }
}

platform::LRESULT TTextAccess::ReplyAnswer(pid_t senderPid, std::uint64_t id, const std::string& data) {
  inReplyAnswer_ = true;
  nextInAnswer_ = false;
  const bool handled = HandleReply(senderPid, id, data);
  inReplyAnswer_ = false;
  // A next piece asked for while the process itself was not the sender
  // (a stranger's reply) still goes out as a message.
  const bool next = nextInAnswer_;
  nextInAnswer_ = false;
  if (next && handled && process_.Valid() && senderPid == process_.Pid()) return kTextAnswerNextPiece;
  if (next) AskNext();
  return handled ? 1 : 0;
}

bool TTextAccess::HandleReply(pid_t senderPid, std::uint64_t id, const std::string& data) {
  if (!process_.Valid() || senderPid != process_.Pid()) return false;
  const bool closing = hooks_.programClosing ? hooks_.programClosing() : ProgramClosing();
  if (closing || !Index().DatabaseOpen(databaseId_)) return true;
  if (id == kTextReplyPiece) {
    HandleChunk(&data);
  } else if (id == kTextReplyPieces) {
    HandlePieces(data);
  } else if (id == kTextReplyRefused) {
    HandleRefusal();
  } else if (id == kTextReplyMember) {
    HandleMember(data);
  } else if (id == kTextReplyError) {
    HandleError(data);
  } else {
    HandleChunk(nullptr);
  }
  return true;
}

void TTextAccess::HandleError(const std::string& data) {
  // A report too short to hold a code counts as an unknown failure.
  const std::uint32_t code = data.size() >= 4 ? ReadU32(data, 0) : kExtractUnknown;
  ++failures_;
  ReportError(code, "Stellent returned error " + ExtractorErrorName(code));
  Reset();
  if (IsFatalExtractorError(code)) {
    Log("TextAccess: Killing external process");
    KillProcess();
  }
}

void TTextAccess::HandlePieces(const std::string& data) {
  if (currentPath_.empty()) return;
  // A reply that does not hold whole pieces is taken as far as it does.
  std::size_t at = 4;
  while (at + 4 <= data.size()) {
    const std::size_t length = ReadU32(data, at);
    at += 4;
    if (length > data.size() - at) break;
    queuedPieces_.emplace_back(data, at, length);
    at += length;
  }
  queuedEnd_ = data.size() >= 4 && (ReadU32(data, 0) & kTextPiecesEnd) != 0;
  nextWanted_ = false;
  DrainQueued();
}

void TTextAccess::DrainQueued() {
  if (draining_) return;
  draining_ = true;
  // Each delivery is handed in before the next piece is laid out: a parked
  // one (replyReady_ still set) stops the queue until a later ProcessReply.
  while (!currentPath_.empty() && !replyReady_ && QueueHolds()) {
    if (!queuedPieces_.empty()) {
      const std::string piece = std::move(queuedPieces_.front());
      queuedPieces_.pop_front();
      HandleChunk(&piece);
    } else {
      queuedEnd_ = false;
      HandleChunk(nullptr);
    }
  }
  draining_ = false;
  // The text closed early (refused, or the body full): the rest goes nowhere.
  if (currentPath_.empty()) ClearQueue();
  if (nextWanted_ && !QueueHolds() && !replyReady_) {
    nextWanted_ = false;
    AskNext();
  }
}

// The carried bytes and the new piece are laid out one after the other in
// the text buffer; the delivery is its front part, cut at the last separator
// of the new piece that fits, and what follows the cut is carried. A cut
// that finds no separator delivers everything before the last byte that fits
// and carries that byte too (stepping back to the start of a UTF-8 sequence),
// so nothing is lost and no character is split.
void TTextAccess::HandleChunk(const std::string* data) {
  if (currentPath_.empty()) return;
  char* buffer = textBuffer_.data();
  const std::size_t start = carryLength_;
  std::memcpy(buffer, carryBuffer_.data(), start);
  if (!data) {
    buffer[start] = '\0';
    carryLength_ = 0;
    final_ = true;
    replyReady_ = true;
    ProcessReply();
    return;
  }
  const std::size_t length = data->size();
  if (length > kTextPieceLimit) return;
  std::memcpy(buffer + start, data->data(), length);
  const std::size_t total = start + length;
  const std::size_t fits = std::min(total, kTextDeliverySize);  // positions below this may end the delivery
  std::size_t cut = fits;
  while (cut > start && !IsSeparator(buffer[cut - 1])) --cut;
  std::size_t carryFrom;
  if (fits == 0) {
    carryFrom = 0;  // an empty piece and nothing carried
  } else if (cut > start) {
    --cut;  // the separator itself is dropped
    carryFrom = cut + 1;
  } else {
    cut = fits - 1;
    std::size_t back = cut;
    while (back > 0 && cut - back < 3 && IsUtf8Continuation(buffer[back])) --back;
    if (!IsUtf8Continuation(buffer[back])) cut = back;
    carryFrom = cut;
  }
  // Only a long run of full-sized pieces without any separator could fill
  // the carry; what does not fit then is dropped.
  carryLength_ = std::min(total - carryFrom, carryBuffer_.size());
  std::memcpy(carryBuffer_.data(), buffer + carryFrom, carryLength_);
  buffer[cut] = '\0';
  final_ = false;
  replyReady_ = true;
  ProcessReply();
}

void TTextAccess::HandleMember(const std::string& data) {
  const std::size_t end = data.size() >= 8 ? data.find('\0', 8) : std::string::npos;
  if (end == std::string::npos || end == 8 || !memberCallback_ || !containerFilter_ ||
      !containerFilter_(topPath_)) {
    AskNext();
    return;
  }
  memberDate_ = DosDateTimeToDateTime(ReadU32(data, 0));
  memberSize_ = ReadU32(data, 4);
  pendingMember_ = data.substr(8, end - 8);
  replyReady_ = true;
  HandleChunk(nullptr);
}

void TTextAccess::ProcessReply() {
  HandOverReply();
  DrainQueued();
}

void TTextAccess::HandOverReply() {
  if (held_ && ++held_->age >= 2) FlushHeldDelivery();
  if (!replyReady_) return;
  TTextIndexTarget& index = Index();
  if (!currentPath_.empty()) {
    int taken = 0;
    const bool hold = final_ && !memberMode_ && pendingMember_.empty() && hooks_.holdLastDelivery;
    // A member accepted without an item gets no text.
    if (currentItem_ >= 0 && hold && FlushHeldDelivery()) {
      held_ = HeldDelivery{databaseId_, currentItem_, fieldId_, currentPath_, std::string(textBuffer_.data()), 0};
    } else if (currentItem_ >= 0) {
      taken = index.AddItemText(databaseId_, currentItem_, final_, fieldId_, std::string(textBuffer_.data()));
      if (taken == TTextIndexTarget::kNoWriter) {
        deadline_ = kParked;
        return;
      }
      if (taken == TTextIndexTarget::kBodyFull && !final_) {
        // The item holds all the text it can: it is closed, and the rest of
        // the document is not asked for. A container's member ends alone;
        // the rest of its pieces go nowhere and the members after it follow.
        index.AddItemText(databaseId_, currentItem_, true, fieldId_, std::string());
        if (memberMode_) {
          currentItem_ = -1;
          taken = 0;
        }
      }
    }
    if (taken == 1 && !memberMode_) lastNotTaken_ = currentPath_;
    ++deliveriesOfCurrent_;
    if (taken == 0 && !final_) {
      if (pendingMember_.empty()) AskNext();
    } else {
      if (pendingMember_.empty()) ++filesCompleted_;
      deadline_ = 0;
      currentPath_.clear();
      currentItem_ = -1;
      carryLength_ = 0;
    }
  }
  if (pendingMember_.empty()) {
    replyReady_ = false;
    return;
  }
  memberMode_ = true;
  const bool indexable = !useContentList_ ||
                         (hooks_.isContentExtension ? hooks_.isContentExtension(pendingMember_)
                                                    : IsContentExtension(pendingMember_));
  std::int32_t newItem = -1;
  if (!memberCallback_(pendingMember_, memberSize_, indexable, memberDate_, newItem)) {
    deadline_ = kParked;
    return;
  }
  replyReady_ = false;
  AskNext();
  currentPath_ = pendingMember_;
  currentItem_ = newItem;
  pendingMember_.clear();
}

namespace {
std::unique_ptr<TTextAccess>& Instance() {
  static std::unique_ptr<TTextAccess> instance;
  return instance;
}
}  // namespace

pid_t FindRunningCopyExtractor(pid_t runningCopy) {
  if (runningCopy <= 0) return 0;
  for (const platform::WindowInfo& window :
       platform::FindWindows(kTextExtractorWindowClass, kTextExtractorWindowTitle)) {
    // Field 4 of /proc/<pid>/stat, after the name in parentheses: the parent.
    std::ifstream stat("/proc/" + std::to_string(window.pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    const std::size_t close = text.rfind(')');
    if (close == std::string::npos) continue;
    std::istringstream rest(text.substr(close + 1));
    std::string state;
    long parent = 0;
    if (rest >> state >> parent && parent == runningCopy) return window.pid;
  }
  return 0;
}

TTextAccess* TextAccess() { return Instance().get(); }
TTextAccess& CreateTextAccess() {
  if (!Instance()) Instance() = std::make_unique<TTextAccess>();
  return *Instance();
}
void FreeTextAccess() { Instance().reset(); }

}  // namespace ondo

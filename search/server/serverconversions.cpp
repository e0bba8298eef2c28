/*
 * Converts documents to HTML with an external program and keeps the browser waiting until the
 * result is there. StartConversion gives each conversion a record with its own folder and answers
 * with a wait page, whose image request HandleWait leaves unanswered while the program runs.
 * PollExports, which has to be called regularly, notices the end and sends the image; its loading
 * makes the page ask for the item again, and FindExport then finds the finished record. Waits
 * point to records and clients without owning them, so they must be removed before either goes.
 */
#include "search/server/serverconversions.h"

#include <QProcess>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <mutex>
#include <random>

#include "core/startmodes.h"
#include "core/tempfiles.h"
#include "core/text/htmlscanner.h"
#include "platform/folders.h"
#include "search/server/proxyrequest.h"
#include "search/server/server.h"
#include "search/server/servercommands.h"
#include "search/server/serverhtml.h"

namespace ondo {
namespace {

constexpr int kStartLimitMs = 10000;
constexpr int kKillLimitMs = 5000;
// The highest nice value, which is the lowest priority, so a conversion yields to the server and
// other programs.
constexpr int kIdlePriority = 19;
constexpr uint32_t kUniqueBound = 1000000;

std::string DefaultViewerFolder() {
  const std::string folder = StartValues().viewerFolder;
  return folder.empty() ? platform::JoinPath(platform::ProgramFolder(), "Stellent") : folder;
}

// Gives 0 to bound - 1, so `bound` must be at least 1. The generator is shared by all callers,
// hence the lock.
uint32_t DefaultRandom(uint32_t bound) {
  static std::mutex mutex;
  static std::mt19937 generator{std::random_device{}()};
  std::lock_guard lock(mutex);
  return std::uniform_int_distribution<uint32_t>(0, bound - 1)(generator);
}

// The steady clock does not jump when the system time is set. Its values mean something only as
// differences, as in the timeout and lifetime tests of PollExports.
qint64 DefaultClock() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// The reload address inside a single-quoted script string inside a
// double-quoted attribute: quotes, angle brackets, the backslash, blanks and
// control characters as "%" and two hex digits (the server reads them back),
// and "&" as "&amp;" so that no character reference of the request becomes
// a quote when the attribute is read.
std::string ReloadAddressText(const std::string& address) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string text;
  for (const char c : address) {
    // Where char is signed, a byte from 0x80 up would be negative and pass the test for control
    // characters; as unsigned it is copied unchanged.
    const auto byte = static_cast<unsigned char>(c);
    if (c == '\'' || c == '"' || c == '<' || c == '>' || c == '\\' || byte <= 0x20 || byte == 0x7f) {
      text += '%';
      // The upper four bits give the first digit and the lower four the second: a single quote,
      // 0x27, becomes "%27". A "%" already in the address is copied, so earlier escapes survive.
      text += kHex[byte >> 4];
      text += kHex[byte & 15];
    } else if (c == '&') {
      text += "&amp;";
    } else {
      text += c;
    }
  }
  return text;
}

// Waits for the end after the kill, so that the folder can be removed afterwards without the
// process still writing to it. Without a process it does nothing and may be called again. An empty
// `process` is what marks a record as no longer running.
void KillProcess(TExportProcess& record) {
  if (!record.process) return;
  record.process->kill();
  record.process->waitForFinished(kKillLimitMs);
  record.process.reset();
}

}  // namespace

// Defined here, where QProcess is a complete type, which destroying the `process` member needs.
TExportProcess::TExportProcess() = default;
TExportProcess::~TExportProcess() = default;

qint64 TExportProcess::Pid() const { return process ? process->processId() : 0; }

// Fills in only the functions the caller left empty, so the other methods can call them all
// without a test.
TDocumentConversions::TDocumentConversions(TConversionSettings settings) : settings_(std::move(settings)) {
  if (!settings_.viewerFolder) settings_.viewerFolder = DefaultViewerFolder;
  if (!settings_.tempFolder) settings_.tempFolder = ProductTempFolder;
  if (!settings_.random) settings_.random = DefaultRandom;
  if (!settings_.clock) settings_.clock = DefaultClock;
}

// The records' processes are killed as the records go; the folders stay.
TDocumentConversions::~TDocumentConversions() {
  // The waits point to the records, so they go first.
  waits_.clear();
  for (const auto& record : exports_) KillProcess(*record);
}

// Finds running, finished and failed conversions alike, so a failure is reported again until
// PollExports drops the record. Another reader's conversion of the same item does not count. The
// pointer stays valid when the list grows, since the list holds pointers to the records, but not
// after DropRecord.
TExportProcess* TDocumentConversions::FindExport(const std::string& searchName, int32_t item,
                                                 const TRequestIdentity& reader) const {
  for (const auto& record : exports_) {
    if (record->searchName == searchName && record->item == item && SameReader(record->owner, reader))
      return record.get();
  }
  return nullptr;
}

// The record enters the list only when the program has started. On any earlier failure the client
// gets the failure page and nothing is left to poll.
void TDocumentConversions::StartConversion(TServer& server, TClient& client, const TCommand& command,
                                           const std::string& searchName, int tabId, int32_t item,
                                           const std::string& path) {
  auto record = std::make_unique<TExportProcess>();
  record->searchName = searchName;
  record->item = item;
  record->owner = client.Identity();
  // Counts up for the life of this object ("s1", "s2"), so no two records share a folder. The same
  // name stands in the links of the converted page and is looked up by ConversionFile.
  record->folderName = "s" + std::to_string(++folderCounter_);
  const std::string temp = settings_.tempFolder();
  std::error_code error;
  if (!temp.empty()) {
    record->folder = platform::JoinPath(temp, record->folderName);
    // A folder left by an earlier run of the server holds nothing of this one.
    std::filesystem::remove_all(record->folder, error);
    // create_directory is false also for a folder that already exists. An old one that could not
    // be removed therefore makes the conversion fail instead of mixing its files with new ones.
    if (!std::filesystem::create_directory(record->folder, error)) record->folder.clear();
  }
  record->outputPath = record->folder.empty() ? std::string() : platform::JoinPath(record->folder, "out.html");
  record->startTime = settings_.clock();
  bool started = false;
  if (!record->folder.empty()) {
    std::filesystem::permissions(record->folder, std::filesystem::perms::owner_all, error);
    const std::string filters = platform::JoinPath(settings_.viewerFolder(), "Filters");
    record->process = std::make_unique<QProcess>();
    QProcess& process = *record->process;
    process.setProgram(QString::fromStdString(platform::JoinPath(filters, "HTMLExport")));
    // The last argument is the start of links to the files beside the page. It ends in "name=s3/"
    // for folder "s3", so a file name put after it gives the form ConversionFile takes apart.
    process.setArguments({QString::fromStdString(path), QString::fromStdString(record->outputPath),
                          QString::fromStdString(client.LinkPrefix() + "?cmd=file&name=" + record->folderName + "/")});
    process.setWorkingDirectory(QString::fromStdString(filters));
    // With the null device on all three streams the program cannot stall on a full pipe that
    // nobody reads, nor wait for input.
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    // Runs in the child between fork and exec, where only async-signal-safe calls are allowed; the
    // 0 means the child itself, so the server keeps its own priority.
    process.setChildProcessModifier([] { setpriority(PRIO_PROCESS, 0, kIdlePriority); });
    process.start();
    // Blocks the calling thread until the program has started, for ten seconds at most.
    started = process.waitForStarted(kStartLimitMs);
  }
  server.Log("Starting export process for " + path + "(tab:" + std::to_string(tabId) + " item:" +
                 std::to_string(item) + " handle:" + std::to_string(started ? record->Pid() : 0) + ")",
             &client);
  if (!started) {
    record->process.reset();
    if (!record->folder.empty()) std::filesystem::remove_all(record->folder, error);
    client.SendStatus(200, "OK", MessagePageBody(path, kConversionFailed));
    return;
  }
  exports_.push_back(std::move(record));
  // `record` is empty after the move, so the record is reached through the list.
  SendWaitPage(client, command, *exports_.back());
}

// Sends a page whose hidden trigger is an image: when the image arrives, its onload handler loads
// the original request again. The wait entered at the end lets HandleWait recognise that image
// request.
void TDocumentConversions::SendWaitPage(TClient& client, const TCommand& command,
                                        TExportProcess& record) {
  const int session = GetRequestIntArg(command, "s", 0);
  std::string reload = command.rawText;
  if (client.ThroughProxy()) {
    // The proxy puts the reader first; its client asks again without them.
    const std::size_t question = reload.find('?');
    reload = client.LinkPrefix() + "?" +
             QueryWithoutIdentity(question == std::string::npos ? std::string_view() : std::string_view(reload).substr(question + 1));
  } else {
    // Puts the client's own link prefix in place of the first "ondo", the 5 being the length of
    // "ondo?": "ondo?cmd=contents&item=5" becomes the prefix and "?cmd=contents&item=5". A text
    // without it stays as it is.
    const std::size_t at = reload.find("ondo?");
    if (at != std::string::npos) reload.replace(at, 5, client.LinkPrefix() + "?");
  }
  // Makes the address differ from that of the page shown. Given the same address with a fragment,
  // a browser would only move within the page and not ask again.
  reload += "&x=x";
  // Browsers do not send the fragment to the server, so it travels as the "frag" argument. It must
  // be added last, since everything after "#" belongs to it.
  const std::string fragment = GetRequestArg(command, "frag", "");
  if (!fragment.empty()) reload += "#" + fragment;
  std::string body = "<html><body><p>Document conversion in progress, please wait...<p><img onload=\"location.href='";
  body += ReloadAddressText(reload);
  body += "'\" src=\"";
  body += HtmlEscapeText(client.LinkPrefix());
  // The random number makes it unlikely that the browser takes the image from its cache, which
  // would reload the page before the conversion is done.
  body += "?cmd=wait&search=" + UrlEncode(record.searchName) + "&item=" + std::to_string(record.item) +
          "&s=" + std::to_string(session) + "&unique=" + std::to_string(settings_.random(kUniqueBound));
  body += "\"></body></html>";
  client.SendStatus(200, "Conversion in progress", body);
  // Holds the connection that got the page until HandleWait puts in the one that asks for the
  // image.
  waits_.push_back({&client, &record, session, false});
}

void TDocumentConversions::SendImage(TServer& server, TClient& client) {
  server.SendFile(client, platform::JoinPath(platform::JoinPath(server.ProgramFolder(), "server"), "dotclear.png"),
                  QDateTime(), false);
}

void TDocumentConversions::HandleWait(TServer& server, TClient& client, const TCommand& command) {
  const int tabId = GetRequestIntArg(command, "tab", 2);
  const std::string searchName = GetRequestArg(command, "search", DefaultTabSearchName(tabId));
  const int item = GetRequestIntArg(command, "item", 0);
  const int session = GetRequestIntArg(command, "s", 0);
  // Session numbers come from the request, so the reader must match as well. A request without a
  // matching wait gets no answer.
  const auto wait = std::find_if(waits_.begin(), waits_.end(), [&](const TWaitConnection& w) {
    return w.session == session && SameReader(w.record->owner, client.Identity());
  });
  if (wait == waits_.end()) return;
  if (wait->record->searchName != searchName || wait->record->item != item) return;
  // While the process runs, the request stays open and PollExports answers it through the client
  // stored here. If the conversion ended before the image was asked for, the image goes out at
  // once.
  wait->imageRequested = true;
  wait->client = &client;
  if (wait->record->process) return;
  waits_.erase(wait);
  SendImage(server, client);
}

// Removes one wait at most and leaves the record alone. A running conversion that is left without
// a wait is stopped by the next PollExports, so a caller that still wants it has to send a new
// wait page first.
void TDocumentConversions::ReleaseSession(int session, const TRequestIdentity& reader) {
  const auto wait = std::find_if(waits_.begin(), waits_.end(), [&](const TWaitConnection& w) {
    return w.session == session && SameReader(w.record->owner, reader);
  });
  if (wait != waits_.end()) waits_.erase(wait);
}

// Compares the pointer only and does not use the client. A conversion nobody else waits for is
// ended by the next poll.
void TDocumentConversions::ClientClosed(const TClient* client) {
  std::erase_if(waits_, [client](const TWaitConnection& w) { return w.client == client; });
}

void TDocumentConversions::PollExports(TServer& server) {
  const qint64 now = settings_.clock();
  // The marks are worked out afresh in each poll from the waits that are left.
  for (const auto& record : exports_) record->waitedFor = false;
  for (const TWaitConnection& wait : waits_) wait.record->waitedFor = true;
  for (const auto& owned : exports_) {
    TExportProcess& record = *owned;
    if (!record.process) continue;
    const std::string handle = std::to_string(record.Pid());
    if (record.process->state() != QProcess::NotRunning) {
      // The time must be exceeded: with a limit of 60000 a process started at 1000 still runs at
      // 61000 and is killed at 61001. The record is kept, so that the reload can report the
      // timeout, while an orphaned one is dropped.
      if (now - record.startTime > server.ExportTimeoutMs()) {
        server.Log("Timeout waiting for export process " + handle + ".");
        KillProcess(record);
        record.timedOut = true;
      } else if (!record.waitedFor) {
        server.Log("Terminating orphaned export process " + handle + ".");
        KillProcess(record);
        record.drop = true;
      }
    } else {
      // A crash has no exit code of its own; -1 makes it count as a failure, as any code but 0
      // does.
      record.exitCode = record.process->exitStatus() == QProcess::NormalExit ? record.process->exitCode() : -1;
      server.Log("Export process " + handle + " completed.  Exit code: " + std::to_string(record.exitCode));
      record.process.reset();
    }
    if (record.process) continue;
    // Reached only in the poll in which the process ended. Waits whose image has not been asked
    // for yet stay in the list for HandleWait.
    for (std::size_t i = waits_.size(); i-- > 0;) {
      if (waits_[i].record != &record || !waits_[i].imageRequested) continue;
      TClient* client = waits_[i].client;
      waits_.erase(waits_.begin() + static_cast<std::ptrdiff_t>(i));
      SendImage(server, *client);
    }
  }
  // Counted from the start of the conversion, not its end; the folder with the converted page goes
  // with the record.
  for (const auto& record : exports_) {
    if (now - record->startTime > kExportLifetimeMs) record->drop = true;
  }
  // Runs backwards, because DropRecord erases the entry and moves the later ones down.
  for (std::size_t i = exports_.size(); i-- > 0;) {
    if (exports_[i]->drop) DropRecord(i);
  }
}

void TDocumentConversions::DropRecord(std::size_t index) {
  // Taken out of the list but kept alive to the end of the method, since the waits are compared
  // with its address and its folder is removed last.
  std::unique_ptr<TExportProcess> record = std::move(exports_[index]);
  exports_.erase(exports_.begin() + static_cast<std::ptrdiff_t>(index));
  KillProcess(*record);
  // Taken off the list first: closing a connection reports it closed, which
  // changes the list.
  std::vector<TClient*> waiting;
  for (std::size_t i = waits_.size(); i-- > 0;) {
    if (waits_[i].record != record.get()) continue;
    waiting.push_back(waits_[i].client);
    waits_.erase(waits_.begin() + static_cast<std::ptrdiff_t>(i));
  }
  for (TClient* client : waiting) client->Close();
  std::error_code error;
  // A failure is ignored here; StartConversion clears a leftover folder before it uses the name
  // again.
  if (!record->folder.empty()) std::filesystem::remove_all(record->folder, error);
}

// Splits at the first slash: "s3/out.html" is "out.html" in the folder of record "s3", while "s3"
// and "s3/" give "". Only the reader who started the conversion gets its files, and only until the
// record is dropped.
std::string TDocumentConversions::ConversionFile(const TRequestIdentity& reader, const std::string& name) const {
  const std::size_t slash = name.find('/');
  if (slash == std::string::npos || slash + 1 >= name.size()) return {};
  const std::string folderName = name.substr(0, slash);
  for (const auto& record : exports_) {
    if (record->folderName == folderName && !record->folder.empty() && SameReader(record->owner, reader))
      return FileInsideRoot(record->folder, name.substr(slash + 1));
  }
  return {};
}

}  // namespace ondo

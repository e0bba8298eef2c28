/*
 * Turns the local usage log into a confirmed upload. UploadUsageLogIfDue checks settings, date and
 * consent, appends the log to the pending file and calls SendNowLogTimer, which puts one
 * TSendLogThread into a process-wide slot. That thread posts the text and then trims the pending
 * file or adds a failure note to it, depending on the size in the reply. Two mutexes guard the
 * shared state, one for the slot and one for the pending file. Where both are held, the slot's is
 * taken first.
 */
#include "core/logs/logupload.h"

#include "core/settings/buildidentity.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>

#include "core/text/storeddates.h"
#include "core/httpclient.h"
#include "core/logs/reporthost.h"
#include "core/shell.h"
#include "core/text/textfiles.h"
#include "core/text/utf8.h"
#include "platform/folders.h"

namespace ondo {

namespace {

std::mutex g_slotMutex;
std::unique_ptr<TSendLogThread> g_slot;
// Guards "sendnow.log" between the decision and the upload threads.
std::mutex g_pendingMutex;

std::string DataPath(const char* name) { return platform::JoinPath(ReportHost().DataFolder(), name); }

// The error_code overload keeps a missing or locked file from throwing, so callers can remove
// without checking first.
void RemoveFile(const std::string& path) {
  std::error_code ignored;
  std::filesystem::remove(path, ignored);
}

// Exactly "1", "true" and "True" count as on; any other stored text, such as "yes", reads as off
// even when the fallback is true.
bool BoolSetting(const std::string& key, bool fallback) {
  TReportHost& host = ReportHost();
  if (!host.SettingsExist()) return fallback;
  const std::string value = host.Setting("General", key, fallback ? "1" : "0");
  return value == "1" || value == "true" || value == "True";
}

// A value of the [General] section of an ini file, or "0".
std::string IniCounter(const std::string& text, const std::string& key) {
  std::istringstream lines(text);
  std::string line;
  bool inGeneral = false;
  while (std::getline(lines, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty() && line.front() == '[') {
      inGeneral = line == "[General]";
      continue;
    }
    // The key must start the line and touch the equals sign: "InternalWeb=12" gives "12", while
    // "InternalWeb =12" is passed over. The first match wins.
    if (inGeneral && line.rfind(key + "=", 0) == 0) return line.substr(key.size() + 1);
  }
  return "0";
}

// Today as a calendar date; "LastUploaded" keeps it in the stored-date form.
QDate Today() { return QDate(1899, 12, 30).addDays(static_cast<qint64>(std::floor(ReportHost().Now()))); }

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

}  // namespace

std::string GetUsageLogRoot() {
  std::string root = ReportHost().Setting("General", "Root", "");
  if (!root.empty()) return root;
  return Edition() == kEditionPortal ? kPortalUsageLogRoot : kDefaultUsageLogRoot;
}

// An administrator's value wins over the product value, and `locked` is set on both paths. A
// missing product value reads as "No", so upload is off until something turns it on.
bool UploadUsageSetting(bool& locked) {
  TReportHost& host = ReportHost();
  bool value = true;
  bool adminLocked = false;
  if (host.AdminBool("UploadUsage", value, adminLocked)) {
    locked = adminLocked;
    return value;
  }
  locked = false;
  return host.ProductValue("UploadUsage", "No") != "No";
}

bool UploadUsageOn() {
  bool locked = false;
  return UploadUsageSetting(locked);
}

void SetUploadUsage(bool on) {
  TReportHost& host = ReportHost();
  host.SetAdminBool("UploadUsage", on);
  const std::string text = on ? "Yes" : "No";
  if (host.ProductValue("UploadUsage", "No") != text) host.SetProductValue("UploadUsage", text);
}

// "size: 1234 <!-- x -->" is cut to " 1234 ", trimmed, and gives 1234. A sign, an inner blank or
// no digits at all gives -1.
long long RemoteSizeFromReply(const std::string& reply) {
  const std::size_t at = reply.find("size:");
  if (at == std::string::npos) return -1;
  std::string number = reply.substr(at + 5);
  const std::size_t comment = number.find("<!--");
  if (comment != std::string::npos) number.resize(comment);
  while (!number.empty() && IsBlank(number.back())) number.pop_back();
  while (!number.empty() && IsBlank(number.front())) number.erase(0, 1);
  // Eighteen digits always fit a long long, so std::stoll below cannot throw for range.
  if (number.empty() || number.size() > 18) return -1;
  for (char c : number) {
    if (c < '0' || c > '9') return -1;
  }
  return std::stoll(number);
}

// --- TSendLogThread -----------------------------------------------------------

TSendLogThread::TSendLogThread(std::string logText, std::string serviceRoot, bool skipSizeCheck)
    : pendingText_(std::move(logText)), serviceRoot_(std::move(serviceRoot)), skipSizeCheck_(skipSizeCheck) {
  // The stamp goes only into logText_. pendingText_ stays exactly as it was read from the file,
  // because Execute later compares it with the file's start.
  logText_ = pendingText_ + "Upload attempt at " + ReportHost().TimestampWithSeconds() + "\r\n";
  // Started in the body, after every member is set, since Execute reads them at once on the new
  // thread.
  thread_ = std::thread([this] { Execute(); });
}

// The join must come before the members go: Execute uses them, and destroying a std::thread that
// is still joinable ends the process.
TSendLogThread::~TSendLogThread() {
  Terminate();
  WaitFor();
}

void TSendLogThread::WaitFor() {
  // A thread joining itself would fail with an exception, hence the id test.
  if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id()) thread_.join();
}

std::size_t TSendLogThread::HttpRequest(const std::string& address, const std::string& body, bool post,
                                        std::string& reply) {
  reply.clear();
  if (ReportHost().NoNetBuild()) return 0;
  THttpClient client;
  // Terminate only sets a flag; the client sees it through this check, which is how a running
  // request is given up.
  client.SetCancelCheck([this] { return terminated_.load(); });
  THttpRequest request;
  request.method = post ? "POST" : "GET";
  request.url = address;
  request.body = body;
  request.userAgent = "readwebpage";
  request.maxBodyBytes = 1024 * 1024;
  THttpResponse response = client.Send(request);
  // An HTTP error status that came with a body still counts as a reply; Execute judges it by its
  // text alone.
  if (response.status == 0 || response.cancelled) return 0;
  reply = std::move(response.body);
  return reply.size();
}

void TSendLogThread::Execute() {
  if (terminated_.load()) {
    finished_.store(true);
    return;
  }
  const std::string text = logText_.substr(0, Utf8CutLength(logText_, kMaxUploadChars));
  const long long sent = static_cast<long long>(text.size());
  std::string reply;
  HttpRequest(serviceRoot_ + kUsageLogUploadPath, text, true, reply);
  // With no reply, or a cancelled request, the pending file is left untouched and gets no note.
  if (!skipSizeCheck_ && !reply.empty()) {
    const long long remote = RemoteSizeFromReply(reply);
    const std::string path = DataPath("sendnow.log");
    // Held from the read to the rewrite, so text that UploadUsageLogIfDue appends cannot fall
    // between them and be lost.
    std::lock_guard<std::mutex> guard(g_pendingMutex);
    std::string current;
    const bool exists = ReadWholeFile(path, current);
    // The size compared includes the stamp: for 100 pending bytes and a 40-byte stamp, `sent` is
    // 140 and replies from 136 to 144 confirm.
    if (remote != -1 && std::llabs(remote - sent) <= 4) {
      // Confirmed: what was sent leaves the file; the part cut off before
      // sending and lines queued since stay for the next upload.
      const std::size_t confirmed = std::min(text.size(), pendingText_.size());
      // The file is trimmed only if it still begins with what was sent. In the example above
      // `confirmed` is 100, leaving out the stamp; if 20000 bytes of a 30000-byte text were sent,
      // the last 10000 remain.
      if (exists && current.compare(0, confirmed, pendingText_, 0, confirmed) == 0) {
        const std::string rest = current.substr(confirmed);
        if (rest.empty()) RemoveFile(path);
        else ReplaceFileText(path, rest);
      }
    } else {
      // Not confirmed: the text stays for the next try, with the note.
      current += "********************\r\nSize Check Failure, log not uploaded. Local Size: " +
                 std::to_string(sent) + "  Remote Size: " + std::to_string(remote) + "\r\n********************\r\n";
      ReplaceFileText(path, current);
    }
  }
  // Set last, after the file work, because SendNowLogTimer may replace this object as soon as it
  // reads true.
  finished_.store(true);
}

// --- the upload slot ------------------------------------------------------------

TSendLogThread* SendNowLogTimer() {
  std::lock_guard<std::mutex> slot(g_slotMutex);
  if (g_slot && !g_slot->Finished()) return nullptr;
  std::string text;
  {
    std::lock_guard<std::mutex> guard(g_pendingMutex);
    if (!ReadWholeFile(DataPath("sendnow.log"), text) || text.empty()) return nullptr;
  }
  // The old thread has finished, so the join in its destructor is short. Execute never takes
  // g_slotMutex, so joining under that lock cannot deadlock.
  g_slot.reset();
  g_slot = std::make_unique<TSendLogThread>(text, GetUsageLogRoot(), false);
  return g_slot.get();
}

// The slot keeps ownership; the pointer is good until the slot is refilled or released.
TSendLogThread* CurrentUploadThread() {
  std::lock_guard<std::mutex> slot(g_slotMutex);
  return g_slot.get();
}

void WaitForUploadThread(int limitMs, int pollMs) {
  TSendLogThread* thread = CurrentUploadThread();
  if (!thread) return;
  // Time is counted in sleeps: a limit of 5000 with a poll of 100 allows up to 50 of them. pollMs
  // must be above zero, or the limit is never reached.
  for (int waited = 0; !thread->Finished() && waited < limitMs; waited += pollMs) {
    std::this_thread::sleep_for(std::chrono::milliseconds(pollMs));
  }
  thread->Terminate();
}

void ReleaseUploadThread() {
  std::unique_ptr<TSendLogThread> old;
  {
    std::lock_guard<std::mutex> slot(g_slotMutex);
    // `old` outlives the inner block, so the thread is ended and joined after the mutex is free
    // and other callers of the slot do not wait for it.
    old = std::move(g_slot);
  }
}

// --- the daily decision -------------------------------------------------------

TSendLogThread* UploadUsageLogIfDue(bool sendNow, bool forced, bool mayAsk) {
  TReportHost& host = ReportHost();
  // Forcing skips the once-a-day test only: an "off" of the user or an
  // administrator always holds.
  if (!UploadUsageOn()) {
    host.SetProductValue("OndoSystrayLog", "");
    return nullptr;
  }
  if (host.IsDialUpConnection() || host.NoNetBuild()) return nullptr;
  const bool sendLog = BoolSetting("SendLog", true);

  const QDate today = Today();
  // One day is the default, so a stored date that cannot be parsed counts as due.
  long long days = 1;
  const std::string last = host.ProductValue("LastUploaded", "");
  // With no stored date, an unrequested call records today and sets 0 days, so the first daily
  // upload comes on a later date at the earliest.
  if (last.empty() && !sendNow) {
    host.SetProductValue("LastUploaded", FormatStoredDate(today));
    days = 0;
  } else {
    if (const auto lastDay = ParseStoredDate(last)) days = lastDay->daysTo(today);
  }

  TSendLogThread* started = nullptr;
  if ((days >= 1 || sendNow || forced) && sendLog) {
    const bool portal = host.PortalFeaturesOn();
    if (portal) host.RotateAnonLog(sendNow);
    bool consent = false;
    // Beta builds, and portal runs that are not forced, go ahead without asking. A forced portal
    // run still needs an answer below.
    if (host.BetaBuild() || (portal && !forced)) {
      consent = true;
    } else {
      TNagLogForm form;
      const bool ask = mayAsk && BoolSetting("ShowLogUploadQuery", true);
      if (ask) {
        bool doNotShowAgain = false;
        consent = host.ShowNagLogForm(form, doNotShowAgain);
        form.Answer(consent, doNotShowAgain);
      } else {
        // When the form may not be shown, the last stored answer decides, and no stored answer
        // means no.
        consent = BoolSetting("LastUploadQueryAnswer", false);
      }
    }
    if (consent && portal) {
      if (forced) host.UploadAnonCrashLog();
      else host.UploadAnonLogBackup();
    } else if (consent) {
      // The session info and the counter lines are written before the usage log is read, so they
      // are part of this upload.
      host.LogSessionInfo();
      std::string numbers;
      ReadWholeFile(DataPath("usage_numbers.dat"), numbers);
      host.WriteUsageLine("Internal Web: " + IniCounter(numbers, "InternalWeb") +
                              "    Vantrelbar Web: " + IniCounter(numbers, "VantrelbarWeb") +
                              "    Internal Disk: " + IniCounter(numbers, "InternalDisk") +
                              "    Vantrelbar Disk: " + IniCounter(numbers, "VantrelbarDisk"),
                          true);
      host.WriteUsageLine("Days since last upload: " + std::to_string(days), true);
      std::string log;
      ReadWholeFile(host.UsageLogPath(), log);
      {
        // This block must end before SendNowLogTimer is called, which locks the same non-recursive
        // mutex.
        std::lock_guard<std::mutex> guard(g_pendingMutex);
        const std::string pendingPath = DataPath("sendnow.log");
        std::string pending;
        // A new number is taken only when no pending file exists: a stored "7" gives 8. Otherwise
        // the log joins the waiting text under the number already there.
        if (!ReadWholeFile(pendingPath, pending)) {
          const long long number = std::atoll(host.ProductValue("LastLogNumSent", "0").c_str()) + 1;
          host.SetProductValue("LastLogNumSent", std::to_string(number));
          pending = "Log Send Num: " + std::to_string(number) + "\r\n";
        }
        ReplaceFileText(pendingPath, pending + log);
        RemoveFile(host.UsageLogPath());
        RemoveFile(DataPath("usage_numbers.dat"));
      }
      // Sending now or later, the text waits in "sendnow.log" until the
      // service confirms it.
      started = SendNowLogTimer();
    } else if (portal) {
      host.AnonUploadFinished();
    }
    // The date moves on consent, not on a confirmed upload. After a refusal it stays, so the next
    // call finds the upload still due.
    if (consent) host.SetProductValue("LastUploaded", FormatStoredDate(today));
  }
  if (!forced) host.LogSessionStart();
  return started;
}

// --- TNagLogForm ----------------------------------------------------------------

TNagLogForm::TNagLogForm() {
  TReportHost& host = ReportHost();
  // The user looks at a copy: the live log keeps growing meanwhile.
  const bool portal = host.PortalFeaturesOn();
  const std::string source = portal ? DataPath("crash.log") : host.UsageLogPath();
  copyPath_ = DataPath(portal ? "crash.txt" : "usage.txt");
  std::error_code ignored;
  // A missing source is ignored, and the form then simply has no copy to open.
  std::filesystem::copy_file(source, copyPath_, std::filesystem::copy_options::overwrite_existing, ignored);
}

TNagLogForm::~TNagLogForm() { RemoveFile(copyPath_); }

std::string TNagLogForm::IntroText() const {
  return ReportHost().ProductName() +
         " would like to upload a file containing usage and crash data. This information helps us to fix bugs "
         "and make the product better. The file holds a log number that stays the same on this computer, counts "
         "of what was used, and error reports in which file names are cut to their last part; it holds your "
         "email address only if you typed one into a problem report.";
}

void TNagLogForm::OpenFileLink() const { OpenUrlInDefaultBrowser("file://" + copyPath_); }

// Both answers are stored either way. BoolSetting reads them back in UploadUsageLogIfDue, where
// the second stands in for the form once it is switched off.
void TNagLogForm::Answer(bool yes, bool doNotShowAgain) {
  TReportHost& host = ReportHost();
  host.SetSetting("General", "ShowLogUploadQuery", doNotShowAgain ? "0" : "1");
  host.SetSetting("General", "LastUploadQueryAnswer", yes ? "1" : "0");
}

}  // namespace ondo

#pragma once
// Usage-log upload and consent. Once a day (and after a crash report) the
// program offers "usage.log" to the maker's log service: with the user's
// permission it moves the log into the pending upload file "sendnow.log" and
// starts a TSendLogThread, which POSTs the text to the service and judges the
// upload by the size the service reports back. "sendnow.log" is removed only
// when that size confirms the upload; otherwise it stays for the next try.
//
// Uploading needs the user's (or an administrator's) "on": a forced decision
// (after a crash) skips only the once-a-day test.
#include <atomic>
#include <cstddef>
#include <memory>
#include <string>
#include <thread>

namespace ondo {

// The built-in roots of the log service (the portal edition's its own),
// overridden by [General] "Root".
constexpr const char kDefaultUsageLogRoot[] = "https://logs.example.invalid";
constexpr const char kPortalUsageLogRoot[] = "https://portallogs.example.invalid";
constexpr const char kUsageLogUploadPath[] = "/vantrelclient_getlogv3.pl";
constexpr std::size_t kMaxUploadChars = 20480;

// [General] "Root", else the edition's built-in root.
std::string GetUsageLogRoot();

// Whether usage upload is on; `locked` when an administrator decided it.
bool UploadUsageSetting(bool& locked);
bool UploadUsageOn();
void SetUploadUsage(bool on);

// The size the service reports ("size:" and digits, optionally followed by
// "<!--"), or -1.
long long RemoteSizeFromReply(const std::string& reply);

class TSendLogThread {
 public:
  // Starts at once; the text is sent with an upload stamp after it. With the
  // size check on, a confirmed upload takes `logText` out of "sendnow.log".
  TSendLogThread(std::string logText, std::string serviceRoot, bool skipSizeCheck);
  ~TSendLogThread();  // asks the thread to end and waits for it
  TSendLogThread(const TSendLogThread&) = delete;
  TSendLogThread& operator=(const TSendLogThread&) = delete;

  bool Finished() const { return finished_.load(); }
  void Terminate() { terminated_.store(true); }
  void WaitFor();
  const std::string& LogText() const { return logText_; }

  // POSTs (or GETs) `body` to `address`; the reply goes to `reply`. Returns
  // the reply's size (0 in a build without network or on no answer).
  std::size_t HttpRequest(const std::string& address, const std::string& body, bool post, std::string& reply);

 private:
  void Execute();

  std::atomic<bool> finished_{false};
  std::atomic<bool> terminated_{false};
  std::string pendingText_;  // the part of "sendnow.log" this upload stands for
  std::string logText_;
  std::string serviceRoot_;
  bool skipSizeCheck_;
  std::thread thread_;
};

// The daily decision (see the file comment); returns the upload thread it
// started, or nullptr. The thread belongs to the process-wide upload slot.
TSendLogThread* UploadUsageLogIfDue(bool sendNow, bool forced, bool mayAsk);

// The main window's send-now timer: starts an upload of "sendnow.log" (size
// check on) when the file exists and no upload thread is running.
TSendLogThread* SendNowLogTimer();

// The upload thread of the process-wide slot, or nullptr.
TSendLogThread* CurrentUploadThread();
// Waits until the current upload thread has finished or `limitMs` passed,
// looking every `pollMs`, then tells it to end.
void WaitForUploadThread(int limitMs, int pollMs);
// Ends and frees the current upload thread (at shutdown).
void ReleaseUploadThread();

// The consent form's content and answers; the host shows it.
class TNagLogForm {
 public:
  TNagLogForm();   // copies the file to be sent to a viewable copy
  ~TNagLogForm();  // removes the copy
  TNagLogForm(const TNagLogForm&) = delete;
  TNagLogForm& operator=(const TNagLogForm&) = delete;

  static constexpr const char* kCaption = "Logging";
  std::string IntroText() const;  // what the file holds, with the product name
  static constexpr const char* kOptionsText =
      "You can turn \"Logging\" on or off any time through the Options dialog under the Tools Menu.";
  static constexpr const char* kLinkText = "Click here to see the file that will be sent.";
  static constexpr const char* kQuestion = "Is it ok to upload this data?";
  static constexpr const char* kCheckBoxText = "Do not show this message again.";

  const std::string& CopyPath() const { return copyPath_; }
  void OpenFileLink() const;
  // "Yes" or "No", with the state of the check box.
  void Answer(bool yes, bool doNotShowAgain);

 private:
  std::string copyPath_;
};

}  // namespace ondo

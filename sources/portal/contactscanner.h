#pragma once
// The portal's address book as a source of the All database (kind 12, key
// "ContactsTellan!", client "Tellan!", source text "Tellan! Contacts"). One
// step at a time, on the scanner thread, it makes sure a portal session
// exists (signing on with the stored password, else asking the user through
// queued event 9), fetches the whole address book, or only the changes since
// the last reply's stamp, on a TTellanRequestThread, and adds, replaces or
// removes the contacts. Categories the user excluded are left out; a
// changed selection, another user, an erased index or a failed delete on the
// portal make the next request a full one.
//
// Step states: 4 idle, 0 started, 2 waiting for a session, 1 waiting for
// the request, 3 handling the reply's contacts (within a time box per step).
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "scanning/progressscanner.h"
#include "sources/portal/addressbookrequest.h"
#include "sources/portal/tellancontact.h"

class QObject;

namespace ondo {

inline constexpr std::int32_t kPortalContactKind = 12;
inline constexpr const char* kPortalContactSource = "Tellan! Contacts";

class TTellanContactScanner : public TProgressScanner {
 public:
  // A step of state 3 handles contacts for up to this long (scan clock).
  static constexpr std::uint32_t kStepMs = 100;

  TTellanContactScanner();
  ~TTellanContactScanner() override;

  // The category selection (user-interface thread): one node per category,
  // "name (count contacts)", unchecked when excluded; or the error text.
  void FillFolderSelection(QObject* form, std::string& text) override;
  void OnScanStart() override;
  void OnScanIdle(bool& idle) override;
  void OnScanStop() override;
  void OnIndexErased() override;

  // The answer to queued event 9: 1 go, 0 no session.
  void SetGo(int go);
  // The next request asks for the whole address book.
  void ResetSyncStamp() { lastModified_ = 0; }
  // Removes the old ID's contacts and starts over.
  void ChangeUser(const std::string& oldId);

  std::int64_t LastModified() const { return lastModified_; }
  std::uint8_t StepState() const { return state_; }
  void SetSelectionRunning(bool running) { selectionRunning_ = running; }
  bool ScanIdle() const { return state_ == 4; }

 private:
  void BeginSync();
  bool CheckSession();
  void StartRequest();
  // False when the index gave no writer: the contact waits for the next step.
  bool HandleContact(const TXmlAttributes& attributes);
  void RemoveContact();
  std::vector<std::int32_t> ItemsOf(std::int32_t field, const std::string& value);

  std::atomic<std::uint8_t> state_{4};  // read by the category selection
  std::unique_ptr<TTellanRequestThread> request_;
  std::unique_ptr<TTellanContact> contact_;
  std::int64_t contactCount_ = 0;
  std::int64_t lastModified_ = 0;
  bool trackUnseen_ = false;
  std::string requestUrl_;
  std::string userId_;
  std::vector<std::string> excluded_;
  bool haveExcluded_ = false;
  bool go_ = false;
  bool reportedKind_ = false;
  bool waitingForUser_ = false;
  bool signOnPending_ = false;
  std::atomic<bool> selectionRunning_{false};
  bool lastReplyOk_ = false;
  int badReplies_ = 0;
  std::size_t next_ = 0;
  std::int64_t scanned_ = 0;
  std::int64_t added_ = 0;
  std::int64_t removed_ = 0;
};

// The one scanner (scanner thread); null before CreatePortalContactScanner.
TTellanContactScanner* CreatePortalContactScanner();
TTellanContactScanner* PortalContactScanner();
void FreePortalContactScanner();

// Scanner-thread events queued from the user-interface thread: the answer
// of the session gate, a full next scan, the removal of an old ID's items.
void QueueContactScanGo(int go);
void QueueResetContactSyncStamp();
void QueueRemovePortalUserItems(const std::string& oldId);

}  // namespace ondo

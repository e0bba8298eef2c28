#pragma once
// What the mail hand-off asks of the two mail clients that have an object
// model of their own: Outlook (new message, its own reply, reply to all and
// forward, the location of an indexed message) and the Notes client (its own
// reply and forward, and the hand-over of the stored password around a send
// through its library). The Outlook and Notes sources install theirs; until
// then the default link has neither client: it opens nothing and answers
// false.
//
// User-interface thread.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace ondo {

class TMailClientLink {
 public:
  virtual ~TMailClientLink() = default;

  // Outlook. A new message with the subject, the HTML body and the
  // recipients joined by "; ", shown to the user; false when Outlook cannot.
  virtual bool OutlookSendNewMessage(const std::string& body, const std::string& subject,
                                     const std::vector<std::string>& toList);
  // An Outlook e-mail row's entry id (fields 71 to 73), store id (74),
  // profile (20) and folder id (75); false for other rows.
  virtual bool GetOutlookEmailLocation(int32_t row, std::string& entryId, std::string& storeId,
                                       std::string& profile, std::string& folderId);
  // Opens the row's message (store path of field 20, entry id of field 74,
  // source key of fields 71 to 73) and answers whether its flags lack the
  // read bit; false when it cannot be opened.
  virtual bool IsOutlookMessageUnread(int32_t row);
  // Marks the message read or unread; false when Outlook cannot.
  virtual bool MarkOutlookEmailRead(const std::string& entryId, const std::string& storeId,
                                    const std::string& profile, bool read);
  // Outlook's own reply (1), reply-to-all (2) or forward (3) window.
  virtual void RespondInOutlook(int kind, const std::string& entryId, const std::string& storeId,
                                const std::string& folderId, const std::string& profile);

  // Notes. Its own reply with history (1), reply to all (2) or forward (3)
  // of the row of the tab.
  virtual void RespondInLotus(int kind, int32_t tabId, int32_t row);
  // True when Notes has accepted the user's stored password (asking the user
  // when needed).
  virtual bool EnsureLotusPassword();
  // Hands the stored password to Notes without a dialog, and takes the
  // hand-over back after the send.
  virtual void ApplyStoredLotusPassword();
  virtual void ReleaseLotusPassword();
};

// The Notes source's password calls, which every link's Notes half (the
// three password methods above) forwards to unless a link overrides them;
// empty members keep the "no Notes" answers.
struct TLotusHandOffCalls {
  std::function<bool()> ensurePassword;
  std::function<void()> applyPassword;
  std::function<void()> releasePassword;
};
void SetLotusHandOffCalls(TLotusHandOffCalls calls);

// The link in force; null restores the default. Not owned. (Named apart
// from the main window's link to the mail sources, mainwindow/
// mailclientlink.h, whose accessor takes no arguments either.)
void SetMailHandOffLink(TMailClientLink* link);
TMailClientLink& MailHandOffLink();

}  // namespace ondo

#pragma once
// The main window's instant-message, web-search and query pop-up commands.
// The portal edition shows them (elsewhere the Send IM buttons, "Search
// Web" and the query button stay hidden); they act wherever they are
// triggered.
//
// - "Send IM to Contact": the first selected contact's messenger id (field
//   47 of the All database) gets an instant message.
// - "Send IM": the first selected conversation's "to" (field 16) when it is
//   not the user's own portal ID, else its "from" (field 15).
// - "Forward" (messages tab): the shown conversation page ("im.html" of the
//   data folder) as the body of a new message "Forwarded IM log".
// - "Search Web": the main search text as a query of the portal's web
//   search in the default browser (the search host is a build setting).
// - The query button: the preview's selection, plain and widened by three
//   words, in the query pop-up (panes/preview/zelform.h) with the current tab's
//   column search texts and the main search text.
//
// The instant-message client is the portal client's (a later part of the
// program); until it installs its link (SetPortalClientLink), sending
// writes one event-log line naming the messenger id and is refused.
// User-interface thread.
#include <QObject>
#include <QPointer>
#include <string>

class QAction;

namespace ondo {

class TBarModel;
class TMainForm;
class TZelForm;

class TPortalClientLink {
 public:
  virtual ~TPortalClientLink() = default;
  // Starts an instant message to the messenger id; false when no client
  // took it.
  virtual bool SendInstantMessage(const std::string& to);
  // The user's own portal ID (empty when none is configured).
  virtual std::string PortalID() { return {}; }
  // The portal address book's add-contact page in the browser; false when
  // no client took it.
  virtual bool OpenNewContactPage() { return false; }
};
// Null sets the default. Not owned; outlives every use.
void SetPortalClientLink(TPortalClientLink* link);
TPortalClientLink& PortalClientLink();

// "to" unless it is the user's own ID, then "from".
std::string InstantMessageTarget(const std::string& from, const std::string& to, const std::string& ownId);
// The portal web search address: host + "/search?fr=wex&ei=UTF-8&p=" + the
// query, or host + "/?fr=wex" for an empty query.
std::string WebSearchUrl(const std::string& host, const std::string& query);
// The portal's web search host (a build setting).
std::string PortalSearchHost();

// The enable facts of the two Send IM commands, from the first selected
// row of the All database (under the UI database access lock; false
// without a row): its messenger id (field 47) is not empty; its archive
// type (field 59) holds "Conference".
bool SelectedContactHasMessengerId(TMainForm& form);
bool SelectedConversationIsConference(TMainForm& form);

void SendContactIMButtonClick(TMainForm& form);
void SendIMButtonClick(TMainForm& form);
void ForwardIMButtonClick(TMainForm& form);
// Returns the address it opened.
std::string MurraSearchButtonClick(TMainForm& form);

// The query button as the first link of every tab toolbar of the model
// (or only of the named one), once.
void AddQueryButtonToBars(TBarModel& model, const std::string& toolbar = {});

// The query pop-up of a window, made on first use, hidden on tab switches
// and at the clean-up.
class TZelPopup : public QObject {
 public:
  explicit TZelPopup(TMainForm& form);
  ~TZelPopup() override;

  // The query button of the tabs' toolbars ("ZelButton").
  QAction* Button() const { return button_; }
  void ZelButtonClick();
  void ShowZelPopup(const std::string& text, const std::string& context);
  void HideZelPopup();
  TZelForm* Form() const;

 private:
  TMainForm& form_;
  QAction* button_ = nullptr;
  QPointer<TZelForm> form_popup_;
};

}  // namespace ondo

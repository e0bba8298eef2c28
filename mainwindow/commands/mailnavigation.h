#pragma once
// Moving between e-mails and their attachments in a main window: open every
// attachment of the selected e-mails, show the attachments of the selected
// e-mails in the attachments search, or the e-mails of the selected
// attachments in the e-mail search. The last two remember the rows and
// switch searches; the next result refresh (RefreshResultList) selects what
// they remembered and previews it.
//
// The logic is over TMailNavigationHooks, so it runs without a window; the
// window's hooks (MailNavigationHooksOf) reach its list pane, its search
// trees, its preview and the All database. User-interface thread only.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace ondo {

class TMainForm;

struct TMailNavigationHooks {
  std::function<std::vector<int32_t>()> selectedItems;  // in result order
  std::function<bool(const std::string& noun, int32_t count)> confirmMany;
  std::function<std::vector<int32_t>(int32_t email)> attachmentsOf;  // FindMessageAttachments
  std::function<int32_t(int32_t attachment)> parentOf;                // FindAttachmentParent, -1 none
  std::function<bool(int32_t attachment)> isZipMember;
  std::function<void(int32_t attachment)> openAttachment;
  // [General] "m_preserveSearch" of the user-interface copy.
  std::function<bool()> preserveSearch;
  std::function<void(bool on)> setPreserveSearch;
  // Selects the standard search of that name ("Attachments", "Email").
  std::function<void(const std::string& name)> selectStandardSearch;
  // The result refresh's list work: the results fetched into the list, no
  // row selected.
  std::function<void()> fetchAndClearSelection;
  std::function<void(int32_t item)> selectItem;  // in addition
  std::function<void(int32_t item)> centerOn;
  std::function<void()> selectFirstRow;
  std::function<void()> dropSearchPage;
  std::function<void()> updatePreview;
};

class TMailNavigation {
 public:
  explicit TMailNavigation(TMailNavigationHooks hooks);
  ~TMailNavigation();
  TMailNavigation(const TMailNavigation&) = delete;
  TMailNavigation& operator=(const TMailNavigation&) = delete;

  // Opens each attachment of the selected e-mails (not members of zip
  // attachments); asks first from 10 e-mails on.
  void OpenEmailAttachmentsClick();
  void GoToEmailAttachmentsClick();
  void GoToEmailClick();
  // A search's results are shown: the remembered rows' partners selected
  // (the list centred on the last) and previewed, else the first row. The
  // searches trees' window link calls it.
  void RefreshResultList();

  const std::vector<int32_t>& PendingEmails() const { return emails_; }
  const std::vector<int32_t>& PendingAttachments() const { return attachments_; }

 private:
  void SwitchSearch(const std::string& name);

  TMailNavigationHooks hooks_;
  std::vector<int32_t> emails_;       // e-mails whose attachments are wanted
  std::vector<int32_t> attachments_;  // attachments whose e-mails are wanted
};

// The window's hooks.
TMailNavigationHooks MailNavigationHooksOf(TMainForm& form);

// Whether some of the All database's `items` is an e-mail with attachments:
// attachment names (field 19) and at least one attachment item. The caller
// holds the UI database access lock.
bool AnySelectedMailHasAttachments(const std::vector<int32_t>& items);

}  // namespace ondo

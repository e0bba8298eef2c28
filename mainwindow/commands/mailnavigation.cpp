#include "mainwindow/commands/mailnavigation.h"

#include "mainwindow/commands/actionrules.h"
#include "mainwindow/window/mainform.h"
#include "mainwindow/preview/previewupdate.h"
#include "mainwindow/searchbar/searchactivation.h"
#include "panes/list/listpane.h"
#include "panes/mainformlink.h"
#include "scanning/mail/attachments.h"
#include "scanning/varconduit.h"
#include "search/saved/searchlocator.h"
#include "store/alldatabase.h"
#include "store/database.h"
#include "store/itemresults.h"
#include "store/tabs/tabtable.h"

namespace ondo {

namespace {

constexpr int kConfirmFrom = 10;

}  // namespace

void TMailNavigation::OpenEmailAttachmentsClick() {
  const std::vector<int32_t> emails = hooks_.selectedItems();
  if (!hooks_.confirmMany("emails", static_cast<int32_t>(emails.size()))) return;
  for (int32_t email : emails) {
    for (int32_t attachment : hooks_.attachmentsOf(email)) {
      if (!hooks_.isZipMember(attachment)) hooks_.openAttachment(attachment);
    }
  }
}

void TMailNavigation::SwitchSearch(const std::string& name) {
  // The search text stays behind: the other search starts without it.
  const bool preserve = hooks_.preserveSearch();
  hooks_.setPreserveSearch(false);
  hooks_.selectStandardSearch(name);
  hooks_.setPreserveSearch(preserve);
}

void TMailNavigation::GoToEmailAttachmentsClick() {
  emails_ = hooks_.selectedItems();
  attachments_.clear();
  SwitchSearch("Attachments");
}

void TMailNavigation::GoToEmailClick() {
  attachments_ = hooks_.selectedItems();
  emails_.clear();
  SwitchSearch("Email");
}

void TMailNavigation::RefreshResultList() {
  hooks_.fetchAndClearSelection();
  int32_t last = -1;
  if (!attachments_.empty()) {
    for (int32_t attachment : attachments_) {
      const int32_t email = hooks_.parentOf(attachment);
      if (email < 0) continue;
      hooks_.selectItem(email);
      last = email;
    }
  } else if (!emails_.empty()) {
    for (int32_t email : emails_) {
      for (int32_t attachment : hooks_.attachmentsOf(email)) {
        hooks_.selectItem(attachment);
        last = attachment;
      }
    }
  } else {
    hooks_.selectFirstRow();
    return;
  }
  if (last >= 0) hooks_.centerOn(last);
  hooks_.dropSearchPage();
  hooks_.updatePreview();
  attachments_.clear();
  emails_.clear();
}

TMailNavigation::TMailNavigation(TMailNavigationHooks hooks) : hooks_(std::move(hooks)) {}

TMailNavigation::~TMailNavigation() = default;

TMailNavigationHooks MailNavigationHooksOf(TMainForm& form) {
  const int32_t window = form.InterfaceIndex();
  auto withPane = [&form, window](const std::function<void(TListPaneState&, IItemList*)>& body) {
    auto* pane = qobject_cast<TListPane*>(form.ListPane());
    TMainFormLink* link = MainFormLink(window);
    if (!pane || !link) return;
    link->WithSearchResults([&](IItemList* results) { body(pane->State(), results); });
  };
  TMailNavigationHooks hooks;
  hooks.selectedItems = [withPane] {
    std::vector<int32_t> items;
    withPane([&](TListPaneState& pane, IItemList* results) {
      if (!results) return;
      int32_t item = -1, row = -1;
      if (!pane.FindFirstSelectedRow(results, item, row)) return;
      for (; item >= 0; item = pane.NextSelectedInOrder(item, results)) items.push_back(item);
    });
    return items;
  };
  hooks.confirmMany = [](const std::string& noun, int32_t count) { return ConfirmManyItems(noun, kConfirmFrom, count); };
  hooks.attachmentsOf = [](int32_t email) { return FindMessageAttachments(email); };
  hooks.parentOf = [](int32_t attachment) { return FindAttachmentParent(attachment); };
  hooks.isZipMember = [](int32_t attachment) { return IsZipMemberAttachment(attachment); };
  hooks.openAttachment = [&form](int32_t attachment) {
    if (TPreviewUpdate* preview = form.Preview()) preview->PreviewAttachmentItem(attachment, true);
  };
  hooks.preserveSearch = [] { return GetScannerVarConduit(true)->GetPreserveSearch(); };
  hooks.setPreserveSearch = [](bool on) { GetScannerVarConduit(true)->SetPreserveSearch(on); };
  hooks.selectStandardSearch = [&form](const std::string& name) {
    form.Activation().SelectSearchInTrees(TSearchLocator(name, true, ""), false, "");
  };
  hooks.fetchAndClearSelection = [withPane] {
    withPane([](TListPaneState& pane, IItemList* results) {
      pane.RefreshRows(results);
      pane.ClearSelection(false);
    });
  };
  hooks.selectItem = [withPane, window](int32_t item) {
    const TabInfoPtr tab = CurrentTabInfo(window);
    const int32_t database = tab ? tab->DatabaseId : -1;
    withPane([&](TListPaneState& pane, IItemList*) { pane.SetSelected(item, database, 0, kSelNoEvent, true); });
  };
  hooks.centerOn = [withPane](int32_t item) {
    withPane([&](TListPaneState& pane, IItemList* results) {
      if (results) pane.CenterOnItem(item, results);
    });
  };
  hooks.selectFirstRow = [withPane] {
    withPane([](TListPaneState& pane, IItemList* results) {
      if (results) pane.SelectFirstRow(results);
    });
  };
  hooks.dropSearchPage = [&form] { form.Activation().SelectSearchPage(true); };
  hooks.updatePreview = [&form] {
    if (TPreviewUpdate* preview = form.Preview()) preview->UpdateRightPane(false);
  };
  return hooks;
}

bool AnySelectedMailHasAttachments(const std::vector<int32_t>& items) {
  TDatabase* all = FindDatabase(kAllDatabaseIdValue);
  if (!all || !all->IsLoadState(2)) return false;
  for (const int32_t item : items) {
    if (!all->GetFieldText(19, item).empty() && !FindMessageAttachments(item).empty()) return true;
  }
  return false;
}

}  // namespace ondo

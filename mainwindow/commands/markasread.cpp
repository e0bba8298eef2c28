// TMainForm's delayed mark-as-read of an unread Outlook mail that stayed
// selected in the list.
#include <QTimer>

#include "mainwindow/window/mainform.h"
#include "panes/list/listpane.h"
#include "panes/list/unreadmail.h"
#include "store/mail/mailclientlink.h"

namespace ondo {

void TMainForm::MarkAsReadDelay() {
  if (!haveSelectionTimer_) {
    haveSelectionTimer_ = new QTimer(this);
    haveSelectionTimer_->setObjectName("HaveSelectionTimer");
    connect(haveSelectionTimer_, &QTimer::timeout, this, [this] { OnSelectionHasBeenOnTimer(); });
  }
  haveSelectionTimer_->stop();
  TListPane* list = ResultList();
  if (!list) return;
  const TItemRef focused = list->State().Focused();
  if (focused.item < 0 || !list->State().IsItemSelected(focused.item) ||
      !IsUnreadOutlookMail(interfaceIndex_, focused.item, focused.databaseId)) {
    return;
  }
  haveSelectionTimer_->setInterval(MarkUnreadAsReadSeconds() * 1000);
  haveSelectionItem_ = focused.item;
  haveSelectionTimer_->start();
}

void TMainForm::OnSelectionHasBeenOnTimer() {
  const int32_t item = haveSelectionItem_;
  haveSelectionTimer_->stop();
  std::string entryId, storeId, profile, folderId;
  if (!MailHandOffLink().GetOutlookEmailLocation(item, entryId, storeId, profile, folderId)) return;
  MailHandOffLink().MarkOutlookEmailRead(entryId, storeId, profile, true);
  if (TListPane* list = ResultList()) list->viewport()->update();
}

}  // namespace ondo

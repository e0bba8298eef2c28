#include "mainwindow/embedded/embeddedwindow.h"

#include <QComboBox>
#include <QWindow>

#include "mainwindow/embedded/embeddedhost.h"
#include "mainwindow/commands/itemopening.h"
#include "mainwindow/window/mainform.h"
#include "mainwindow/window/mainforms.h"
#include "panes/list/listpanestate.h"
#include "platform/winbus.h"
#include "store/alldatabase.h"
#include "store/database.h"
#include "store/dbaccesslock.h"
#include "store/tabs/tabfacts.h"

namespace ondo {
namespace {

constexpr std::uint64_t kCopyDataSelection = 1;
constexpr int kHelperTimeoutMs = 2000;
constexpr const char* kHostListName = "201";

// The desktop window while it serves an add-in with a known helper.
TMainForm* EmbeddingDesktop() {
  TMainForm* desktop = MainFormOf(0);
  return desktop && desktop->EmbeddedMode() && desktop->HelperWindow() != 0 ? desktop : nullptr;
}

}  // namespace

std::string OutlookSelectionText(int32_t item) {
  std::string entry = "0", store = "0";
  TDatabase* all = FindDatabase(kAllDatabaseIdValue);
  if (all && item >= 0 && GetItemClient(2, item) == "Outlook") {
    TDBAccessGuard guard;
    if (!all->GetFieldText(15, item).empty()) {
      entry = all->GetFieldText(71, item) + all->GetFieldText(72, item) + all->GetFieldText(73, item);
      store = all->GetFieldText(74, item);
    }
  }
  return "eid:" + entry + "sid:" + store;
}

bool SendSelectionToOutlookHost(int32_t item) {
  TMainForm* desktop = EmbeddingDesktop();
  if (!desktop) return false;
  if (item == -1) {
    TMainForm* embedded = MainFormOf(1);
    if (!embedded || !embedded->ListPane()) return false;
    item = PaneOf(*embedded).FirstSelectedItem();
    if (item < 0) return false;
  }
  return platform::SendCopyData(desktop->HelperWindow(), desktop->Handle(), kCopyDataSelection,
                                OutlookSelectionText(item) + '\0', kHelperTimeoutMs, nullptr);
}

bool SendResponseToOutlookHost(int kind) {
  TMainForm* desktop = EmbeddingDesktop();
  if (!desktop || kind < 1 || kind > 3) return false;
  platform::SendCopyData(desktop->HelperWindow(), desktop->Handle(), static_cast<std::uint64_t>(kind + 1), "",
                         kHelperTimeoutMs, nullptr);
  return true;
}

bool SendKeyCodeToOutlookHost(int code) {
  TMainForm* desktop = EmbeddingDesktop();
  if (!desktop || code <= 0) return false;
  return platform::SendCopyData(desktop->HelperWindow(), desktop->Handle(), static_cast<std::uint64_t>(code), "",
                                kHelperTimeoutMs, nullptr);
}

bool TMainForm::ShowEmbeddedWindow() {
  if (!embeddedForm_ && embeddedHost_ != 0) {
    if (const unsigned long top = TopLevelAncestor(embeddedHost_); top != 0) {
      embeddedForm_ = std::make_unique<TOutlookMainForm>(facts_);
      embeddedForm_->setWindowFlags(Qt::FramelessWindowHint);
      embeddedForm_->winId();
      embeddedTop_ = QWindow::fromWinId(top);
      KeepEmbeddedWindowInHost();
      lastFit_.reset();
      SetEmbeddedWindow(embeddedForm_.get());
    }
  }
  if (!embeddedForm_) return false;
  SetWindowMapped(ChildWindowNamed(embeddedHost_, kHostListName), false);
  embeddedForm_->show();
  KeepEmbeddedWindowInHost();
  if (QComboBox* combo = embeddedForm_->SearchCombo()) combo->setFocus();
  return true;
}

bool TMainForm::KeepEmbeddedWindowInHost() {
  if (!embeddedForm_ || !embeddedTop_) return false;
  QWindow* handle = embeddedForm_->windowHandle();
  if (!handle || handle->parent() == embeddedTop_) return false;
  handle->setParent(embeddedTop_);
  lastFit_.reset();
  return true;
}

}  // namespace ondo

#include "sources/portal/contactscanner.h"

#include <QScopeGuard>
#include <QThread>

#include <algorithm>
#include <optional>

#include "core/queuedevents.h"
#include "scanning/scanclock.h"
#include "scanning/scanlog.h"
#include "scanning/selecttreemodel.h"
#include "scanning/varconduit.h"
#include "search/web/zelquery.h"
#include "store/alldatabase.h"
#include "store/database.h"
#include "sources/portal/messengerlink.h"
#include "sources/portal/portalendpoints.h"
#include "sources/portal/portalpages.h"
#include "sources/portal/portalsession.h"

namespace ondo {

namespace {

std::unique_ptr<TTellanContactScanner>& Global() {
  static std::unique_ptr<TTellanContactScanner> scanner;
  return scanner;
}

std::vector<std::string> ExcludedCategories() {
  try {
    std::vector<std::string> list =
        GetScannerVarConduit(false)->GetFolderList(false, kAllDatabaseIdValue, kPortalContactKind, false);
    std::sort(list.begin(), list.end());
    return list;
  } catch (const std::exception&) {
    return {};
  }
}

void QueueOnScanner(std::function<void()> work) {
  GetScannerVarConduit(true)->QueueScannerThreadEvent(TScannerThreadEvent(std::move(work)));
}

}  // namespace

TTellanContactScanner::TTellanContactScanner()
    : TProgressScanner(kAllDatabaseIdValue, "ContactsTellan!", kTellanClient, kPortalContactSource, 0,
                       kPortalContactKind) {}

TTellanContactScanner::~TTellanContactScanner() = default;

void TTellanContactScanner::OnScanStart() {
  if (PortalUnreachable()) {
    SetStatusText(std::string(kPortalContactSource) + ": Can't index (not online)");
    state_ = 4;
    return;
  }
  state_ = 0;
  ResetScanProgress();
  SetStatusText(std::string(kPortalContactSource) + ": Connecting...");
}

void TTellanContactScanner::BeginSync() {
  LogContactScan(std::string(50, '*'), 1);
  LogContactScan("Starting Tellan Address Book Scan", 1);
  std::vector<std::string> excluded = ExcludedCategories();
  if (haveExcluded_ && excluded != excluded_) {
    LogContactScan("Category list changed.  Switching to full scan.", 1);
    lastModified_ = 0;
  }
  excluded_ = std::move(excluded);
  haveExcluded_ = true;
  contact_ = std::make_unique<TTellanContact>();
  requestUrl_ = AddressBookBase() + "/?v=XM&prog=wex";
  if (lastModified_ != 0) requestUrl_ += "&t=" + std::to_string(lastModified_) + "&diffs=1";
  scanned_ = added_ = removed_ = 0;
  reportedKind_ = waitingForUser_ = go_ = false;
  badReplies_ = 0;
  CheckSession();
}

bool TTellanContactScanner::CheckSession() {
  if (state_ == 2) {
    if (signOnPending_) {
      if (SignOnRunning()) return false;
      signOnPending_ = false;
      if (SignOnSucceeded()) {
        go_ = true;
        return true;
      }
      waitingForUser_ = true;
      PostQueuedEvent(kEventAddressBookSignOn);
      return false;
    }
    return !waitingForUser_;
  }
  if (PortalSessionActive()) {
    go_ = true;
    return true;
  }
  const TPortalAccount account = PortalSessionHost().Account();
  if (!account.password.empty() && StartSignOn(account.id, account.password)) {
    signOnPending_ = true;
  } else {
    waitingForUser_ = true;
    PostQueuedEvent(kEventAddressBookSignOn);
  }
  return false;
}

void TTellanContactScanner::SetGo(int go) {
  go_ = go != 0;
  waitingForUser_ = false;
}

void TTellanContactScanner::StartRequest() {
  const TPortalAccount account = PortalSessionHost().Account();
  userId_ = account.id;
  request_ = std::make_unique<TTellanRequestThread>(requestUrl_, std::string(), userId_,
                                                    account.remember ? account.password : std::string());
  request_->start();
}

void TTellanContactScanner::OnScanIdle(bool& idle) {
  idle = false;
  switch (state_) {
    case 0:
      if (selectionRunning_) return;
      BeginSync();
      state_ = 2;
      return;
    case 2:
      if (!CheckSession()) return;
      if (go_) {
        StartRequest();
        state_ = 1;
      } else {
        state_ = 4;
      }
      return;
    case 1: {
      if (!request_->Done()) {
        SetStatusText(std::string(kPortalContactSource) +
                      (request_->Authenticating() ? ": Authenticating..." : ": Receiving Response..."));
        return;
      }
      lastReplyOk_ = request_->ReplyOK();
      if (!lastReplyOk_) {
        request_.reset();
        // A second bad reply in one scan ends it: the request thread has
        // already signed on again once for each.
        if (++badReplies_ >= 2) {
          SetStatusText(std::string(kPortalContactSource) + ": Unable to read the address book");
          state_ = 4;
          return;
        }
        go_ = waitingForUser_ = false;
        CheckSession();  // the gate's first form: an active session means another request
        state_ = 2;
        return;
      }
      const TAddressBookReply& reply = request_->Reply();
      contactCount_ = reply.Count();
      LogContactScan("Scanning " + std::to_string(contactCount_) + " contacts...", 1);
      trackUnseen_ = contactCount_ != 0;
      GetProgress().SetOpenEnded(false);
      GetProgress().SetTotal(static_cast<std::uint64_t>(contactCount_));
      scanned_ = 0;
      lastModified_ = reply.Stamp();
      BeginFolder("", userId_, "");
      SetStatusText("");
      next_ = 0;
      state_ = 3;
      return;
    }
    case 3: {
      const std::vector<TXmlAttributes>& contacts = request_->Reply().contacts;
      TScanClock& clock = ScanClock();
      const std::uint32_t started = clock.TickCount();
      while (next_ < contacts.size()) {
        if (!HandleContact(contacts[next_])) return;
        ++next_;
        if (clock.TickCount() - started >= kStepMs) return;
      }
      if (trackUnseen_) removed_ += RemoveUnseenItems();
      EndFolder();
      state_ = 4;
      return;
    }
    default:
      CompleteScan();
      return;
  }
}

std::vector<std::int32_t> TTellanContactScanner::ItemsOf(std::int32_t field, const std::string& value) {
  std::vector<std::int32_t> items;
  TDatabase* all = FindDatabase(kAllDatabaseIdValue);
  if (all == nullptr) return items;
  all->SetLookupField(field);
  std::shared_ptr<IItemResults> results = all->FindByField(1, value, field);
  std::shared_ptr<IItemList> list = results ? results->Sort(nullptr) : nullptr;
  for (std::int32_t i = 0; list && i < list->Count(); ++i) {
    if (list->ItemAt(i) >= 0) items.push_back(list->ItemAt(i));
  }
  return items;
}

void TTellanContactScanner::RemoveContact() {
  if (contact_->Eid1.empty()) return;
  TDatabase* all = FindDatabase(kAllDatabaseIdValue);
  if (all == nullptr) return;
  const std::string source = contact_->GetFieldText(79);
  for (const std::int32_t item : ItemsOf(71, contact_->Eid1)) {
    if (all->GetFieldText(79, item) != source) continue;
    LogContactScan("Removing contact " + contact_->Eid1 + " from index", 2);
    if (DeleteItem(item)) ++removed_;
    return;
  }
}

bool TTellanContactScanner::HandleContact(const TXmlAttributes& attributes) {
  TTellanContact& contact = *contact_;
  contact.Clear();
  contact.Profile = userId_;
  contact.SourceId = ComputeSourceId("", userId_, GetSourceName());
  for (const auto& [name, value] : attributes) contact.SetAttribute(name, value);
  contact.DeriveFields();
  if (contact.change != TContactChange::None) {
    if (!reportedKind_) LogContactScan("Received diffs only from Tellan", 1);
    if (trackUnseen_) EndFolder();
    trackUnseen_ = false;
  } else if (!reportedKind_) {
    LogContactScan("Received entire address book from Tellan", 1);
  }
  reportedKind_ = true;

  const bool excluded = std::binary_search(excluded_.begin(), excluded_.end(), contact.Categories);
  bool add = false;
  if (contact.change == TContactChange::Deleted || excluded) {
    RemoveContact();
  } else if (contact.change == TContactChange::Edited) {
    RemoveContact();
    add = true;
  } else {
    add = true;
    TDatabase* all = FindDatabase(kAllDatabaseIdValue);
    const std::string sourceText = contact.GetFieldText(0);
    for (const std::int32_t item : ItemsOf(68, std::to_string(contact.Uid))) {
      if (all != nullptr && all->GetFieldText(0, item) == sourceText &&
          all->GetFieldText(79, item) == contact.GetFieldText(79)) {
        bool alreadySeen = false;
        if (trackUnseen_) MarkItemSeen(item, alreadySeen);
        add = false;
        break;
      }
    }
  }
  if (add) {
    TDatabase* all = FindDatabase(kAllDatabaseIdValue);
    if (all == nullptr) return true;
    Writer writer = all->GetWriter();
    if (!writer) return false;
    all->AddItem(writer, contact, false);
    ++added_;
  }
  ++scanned_;
  GetProgress().SetPosition(static_cast<std::uint64_t>(scanned_));
  return true;
}

void TTellanContactScanner::OnScanStop() {
  if (lastReplyOk_) SetStatusText("");
  LogContactScan("Scanned " + std::to_string(scanned_) + " contacts (" + std::to_string(added_) + " new, " +
                     std::to_string(removed_) + " removed)",
                 1);
  request_.reset();
  contact_.reset();
  state_ = 4;
}

void TTellanContactScanner::OnIndexErased() { lastModified_ = 0; }

void TTellanContactScanner::ChangeUser(const std::string& oldId) {
  LogContactScan("Changing Tellan user (oldUser: " + oldId + ")", 1);
  RemoveFolderFromIndex(oldId);
  lastModified_ = 0;
  Rescan(true);
}

namespace {

constexpr int kCategoryWaitMs = 15000;
constexpr int kCategoryPollMs = 100;

// The category list of the address book; nothing when no good reply came
// in time (`timedOut` tells which).
std::optional<TAddressBookReply> RequestCategories(const TPortalAccount& account, bool& timedOut) {
  TTellanRequestThread request(AddressBookBase() + "/?v=XM&prog=Wex&allc=1&f=cc", std::string(), account.id,
                               std::string());
  request.start();
  for (int waited = 0; !request.Done() && waited < kCategoryWaitMs; waited += kCategoryPollMs) {
    QThread::msleep(kCategoryPollMs);
  }
  timedOut = !request.Done();
  if (timedOut || !request.ReplyOK()) return std::nullopt;
  return request.Reply();
}

}  // namespace

void TTellanContactScanner::FillFolderSelection(QObject* form, std::string& text) {
  text.clear();
  selectionRunning_ = true;
  const auto done = qScopeGuard([this] { selectionRunning_ = false; });
  if (PortalUnreachable()) {
    text = kPortalOfflineText;
    return;
  }
  if (state_ != 4) {
    text = "Scan in progress.  Please try again after the scan completes.";
    return;
  }
  if (!EnsurePortalSignOn(false)) {
    text = "Unable to connect to Tellan Address Book";
    return;
  }
  const TPortalAccount account = PortalSessionHost().Account();
  bool timedOut = false;
  std::optional<TAddressBookReply> reply = RequestCategories(account, timedOut);
  if (!reply && !timedOut) {
    if (!EnsurePortalSignOn(true)) {
      text = "Unable query address book categories";
      return;
    }
    reply = RequestCategories(account, timedOut);
  }
  if (!reply) {
    text = timedOut ? "Timeout requesting category list from Tellan" : "Unable query address book categories";
    return;
  }
  TSelectTreeModel* model = form ? form->findChild<TSelectTreeModel*>() : nullptr;
  if (model == nullptr) return;
  const std::vector<std::string> excluded = ExcludedCategories();
  std::vector<TAddressBookReply::TCategory> categories = reply->categories;
  std::sort(categories.begin(), categories.end(),
            [](const auto& a, const auto& b) { return a.name < b.name; });
  for (const TAddressBookReply::TCategory& category : categories) {
    const bool out = std::binary_search(excluded.begin(), excluded.end(), category.name);
    model->AddNode(-1, category.name + " (" + category.count + " contacts)", out ? kSelectUnchecked : kSelectChecked,
                   TSelectTreeData{category.name, 0, "", false, false});
  }
}

TTellanContactScanner* CreatePortalContactScanner() {
  if (!Global()) Global() = std::make_unique<TTellanContactScanner>();
  return Global().get();
}

TTellanContactScanner* PortalContactScanner() { return Global().get(); }

void FreePortalContactScanner() { Global().reset(); }

void QueueContactScanGo(int go) {
  QueueOnScanner([go] {
    if (TTellanContactScanner* scanner = PortalContactScanner()) scanner->SetGo(go);
  });
}

void QueueResetContactSyncStamp() {
  QueueOnScanner([] {
    if (TTellanContactScanner* scanner = PortalContactScanner()) scanner->ResetSyncStamp();
  });
}

void QueueRemovePortalUserItems(const std::string& oldId) {
  QueueOnScanner([oldId] {
    PortalSessionHost().PostSignOnTime(0);
    RemoveMessengerUser(oldId);
    if (TTellanContactScanner* scanner = PortalContactScanner()) scanner->ChangeUser(oldId);
  });
}

}  // namespace ondo

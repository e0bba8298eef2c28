#include "mainwindow/startup/portallink.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <atomic>
#include <mutex>

#include "core/mainwindowhandlers.h"
#include "core/queuedevents.h"
#include "core/startupservices.h"
#include "mainwindow/commands/portalcommands.h"
#include "mainwindow/commands/queuednotices.h"
#include "mainwindow/window/windowmessages.h"
#include "panes/portal/signonform.h"
#include "core/settings/adminini.h"
#include "platform/connectivity.h"
#include "scanning/threadroles.h"
#include "scanning/varconduit.h"
#include "search/web/zelquery.h"
#include "sources/portal/portalgate.h"
#include "sources/portal/portalpages.h"
#include "sources/portal/portalsession.h"

namespace ondo {

namespace {

// The session's settings side. The sign-on and request threads cannot read
// the var conduit: they get the copy kept from the last read on the
// user-interface or scanner thread.
class TProgramPortalHost : public IPortalSessionHost {
 public:
  TPortalAccount Account() override {
    if (OnMainThread() || OnScannerThread()) {
      IScannerVarConduit conduit = GetScannerVarConduit(true);
      TPortalAccount account{conduit->GetTellanUserName(), conduit->GetTellanPassword(), conduit->GetTellanRemember(),
                             conduit->GetTellanAutoSignIn()};
      std::lock_guard lock(mutex_);
      cached_ = account;
      return account;
    }
    std::lock_guard lock(mutex_);
    return cached_;
  }
  TDateTime LastSignOnTime() override { return time_.load(); }
  void PostSignOnTime(TDateTime time) override {
    time_.store(time);
    platform::PostMessage(DesktopMainWindow(), WM_SIGNON_RESULT, 0, 0, std::make_unique<TDateTimeDataStruct>(time));
  }
  void StoreAccount(const TPortalAccount& account) override {
    auto store = [account] {
      IScannerVarConduit conduit = GetScannerVarConduit(true);
      conduit->SetTellanUserName(account.id);
      conduit->SetTellanPassword(account.password);
      conduit->SetTellanRemember(account.remember);
      conduit->SetTellanAutoSignIn(account.autoSignIn);
      StartupServices().SaveScannerSettings();
    };
    if (OnMainThread() || QCoreApplication::instance() == nullptr) {
      store();
    } else {
      QMetaObject::invokeMethod(QCoreApplication::instance(), store, Qt::BlockingQueuedConnection);
    }
    std::lock_guard lock(mutex_);
    cached_ = account;
  }
  void NotifySignOnFailure() override { PostQueuedEvent(kEventPortalSignInFailed); }

 private:
  std::mutex mutex_;
  TPortalAccount cached_;
  std::atomic<TDateTime> time_{0};
};

class TProgramPortalClient : public TPortalClientLink {
 public:
  std::string PortalID() override { return GetPortalID(); }
  bool OpenNewContactPage() override { return OpenPortalNewContactPage(); }
};

}  // namespace

void InstallPortalServices() {
  static TProgramPortalHost host;
  static TProgramPortalClient client;
  SetPortalSessionHost(&host);
  // A no-network build never reaches the portal either (PortalUnreachable).
  SetPortalOfflineCheck([] { return platform::NetworkDisconnected(); });
  SetPortalClientLink(&client);
  InstallPortalForms();
  // The Tellan ID dialog without a purpose, unless the user asked not to see it again.
  SetQueuedEventHandler(kEventShowPortalSignIn, [](std::int64_t) {
    if (StateIni() == nullptr || StateIni()->ReadBool("ShowDialogs", "TellanIDAuthDialog", true)) {
      ShowPortalIdDialog(0, true);
    }
  });
  SetQueuedEventHandler(kEventAddressBookSignOn, [](std::int64_t) { ResumeContactScanAfterSignOn(); });
  // The messenger source is not built yet: its gate only answers.
  SetQueuedEventHandler(kEventMessengerSignOn,
                       [](std::int64_t) { RunAfterPortalSignOn(13, [](int) {}, 3, false, 0); });
}

}  // namespace ondo

#pragma once
// The portal session: the two session cookies (Y and T), the one running
// sign-on, its outcome, and the sign-on time that tells whether a session
// exists.
//
// A sign-on is two requests over https (signonthread.h): the password buys
// a token, the token buys the cookies. Only one sign-on runs at a time: a new
// one abandons the running one, and one older than 30 s (the scanning
// clock's tick count) counts as dead. The outcome is that of the current
// sign-on only: an abandoned thread's late reply changes nothing.
//
// The settings side (the configured ID and password, the recorded sign-on
// time, storing a sign-on's results) goes through a host, so that the
// scanner thread, the request threads and tests all reach the same session.
// The program's host reads the var conduit and posts the sign-on time to the
// main window (WM_SIGNON_RESULT); the default host keeps it all in memory.
// Any thread unless said otherwise.
#include <cstdint>
#include <string>
#include <utility>

#include "core/text/dates.h"

namespace ondo {

struct TPortalAccount {
  std::string id;
  std::string password;  // the stored one; empty when none is remembered
  bool remember = true;
  bool autoSignIn = true;
};

class IPortalSessionHost {
 public:
  virtual ~IPortalSessionHost() = default;
  // The configured ID, the stored password and the two choices.
  virtual TPortalAccount Account() = 0;
  // The last sign-on time; 0 means no session.
  virtual TDateTime LastSignOnTime() = 0;
  // Records the sign-on time (0 ends the session).
  virtual void PostSignOnTime(TDateTime time) = 0;
  // Stores a finished sign-on's ID, password (empty after a failure) and
  // choices in the settings; called on the sign-on thread.
  virtual void StoreAccount(const TPortalAccount& account) = 0;
  // Tells the user that a sign-on failed (queued event 8).
  virtual void NotifySignOnFailure() = 0;
};

// The host in force; null sets the in-memory default. Not owned.
void SetPortalSessionHost(IPortalSessionHost* host);
IPortalSessionHost& PortalSessionHost();

// The portal cannot be reached: a no-network build, or the system is offline
// (PortalIsOffline). The query pop-up's own form is not the portal's and
// asks PortalIsOffline alone.
bool PortalUnreachable();

std::string GetPortalID();
std::string GetPortalPassword();
bool PortalSessionActive();

// Keeps a Set-Cookie value, cut before its first ";", as the Y or the T
// cookie (by its first letter); true when it was kept.
bool StoreSessionCookie(const std::string& setCookie);
struct TSessionCookies {
  std::string y;  // "Y=..." or empty
  std::string t;  // "T=..." or empty
  bool Both() const { return !y.empty() && !t.empty(); }
};
TSessionCookies GetSessionCookies();
void ClearSessionCookies();

// Starts a sign-on, abandoning the running one; false when the portal is
// offline or the sign-on address is not https (logged, nothing sent).
bool StartSignOn(const std::string& id, const std::string& password);
// The same; the sign-on stores its results in the settings when it ends.
bool StartSignOnAndStore(const std::string& id, const std::string& password, bool remember, bool autoSignIn);
// True while the current sign-on runs and is younger than 30 s; a stale one
// is abandoned here.
bool SignOnRunning();
// The outcome of the current (or last) sign-on.
bool SignOnSucceeded();
// The current sign-on tells the user when it fails.
void NotifyMainFormOnSignOnFailure();
// Signs on and waits (polling every 100 ms); without force an active session
// for the configured ID and password answers at once.
bool SignOnAndWait(const std::string& id, const std::string& password, bool force);

// A running sign-on thread's report (signonthread.cpp): counts only while
// `generation` is the current sign-on's.
void ReportSignOnOutcome(std::uint64_t generation, bool succeeded);
// Whether the sign-on of `generation` is still the current one.
bool IsCurrentSignOn(std::uint64_t generation);
// Whether the sign-on of `generation` asked for a failure notice.
bool SignOnWantsFailureNotice(std::uint64_t generation);
// Ends the current sign-on without waiting for it (tests, shutdown).
void AbandonSignOn();

inline constexpr std::uint32_t kSignOnTimeoutMs = 30000;

}  // namespace ondo

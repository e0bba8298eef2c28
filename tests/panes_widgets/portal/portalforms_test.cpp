// The portal's sign-on form and Tellan ID dialog in a real window, against
// the HTTPS stand-in.
#include "panes/portal/signonform.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDeadlineTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "core/settings/adminini.h"
#include "scanning/scanschedule.h"
#include "sources/portal/portalendpoints.h"
#include "sources/portal/portalpages.h"
#include "sources/portal/portalsession.h"
#include "store/alldatabase.h"
#include "tests/panes_widgets/widget_fixture.h"
#include "tests/sources/portal/portal_standin.h"

namespace ondo::test {
namespace {

class PortalForms : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    // A fatal failure here skips the test body, while TearDown still runs.
    ASSERT_TRUE(standIn.Running());
    standIn.Configure({{"id", "alice"}, {"password", "right"}, {"token", "tok123"}});
    TPortalEndpoints endpoints;
    endpoints.signOnUrl = standIn.Base();
    endpoints.addressBookHost = standIn.Host();
    SetPortalEndpoints(endpoints);
    // Remember is off in this account, which is why the sign-on form opens without a password.
    PortalSessionHost().StoreAccount({"alice", "stored", false, true});
    PortalSessionHost().PostSignOnTime(0);
    // Records the IDs instead of removing anything, so a test can check whether and for whom
    // removal was asked.
    SetPortalUserRemoval([this](const std::string& id) { removed.push_back(id); });
  }
  void TearDown() override {
    // A sign-on may still be running when a test ends. It is abandoned first, before the account
    // and endpoints it works with are cleared.
    AbandonSignOn();
    SetPortalUserRemoval({});
    PortalSessionHost().StoreAccount({});
    SetPortalEndpoints({});
    DialogTest::TearDown();
  }
  template <typename F>
  static bool WaitFor(F condition) {
    // The 20 seconds are a limit, not a fixed wait: the loop ends at the first poll that succeeds.
    // qWait keeps events flowing, so that a sign-on's result can reach the form. The last check
    // lets a success right at the deadline count.
    QDeadlineTimer deadline(20000);
    while (!condition() && !deadline.hasExpired()) QTest::qWait(20);
    return condition();
  }

  TPortalStandIn standIn;
  std::vector<std::string> removed;
};

TEST_F(PortalForms, SignOnFormAsksForThePasswordAndTellsAWrongOne) {
  TTellanSignOnForm form;
  ShowAndWait(form);
  // Remember was off: no password shown, nothing to sign in with.
  EXPECT_EQ(form.TellanUserNameEdit->text(), "alice");
  EXPECT_FALSE(form.TellanUserNameEdit->isEnabled());
  EXPECT_TRUE(form.TellanPasswordEdit->text().isEmpty());
  EXPECT_FALSE(form.TellanSignInButton->isEnabled());

  form.TellanPasswordEdit->setText("wrong");
  EXPECT_TRUE(form.TellanSignInButton->isEnabled());
  QTest::mouseClick(form.TellanSignInButton, Qt::LeftButton);
  ASSERT_TRUE(WaitFor([&] { return form.ErrorLabel->isVisible(); }));
  EXPECT_EQ(form.ErrorLabel->text(), "Incorrect Tellan ID or Password.  Please try again.");
  ScreenPicture("portal-signon-error");
  EXPECT_TRUE(form.TellanSignInButton->isEnabled());
  EXPECT_EQ(PortalSessionHost().Account().password, "");  // a wrong password is not kept

  form.TellanPasswordEdit->setText("right");
  QTest::mouseClick(form.TellanSignInButton, Qt::LeftButton);
  ASSERT_TRUE(WaitFor([&] { return form.result() == QDialog::Accepted; }));
  EXPECT_TRUE(SignOnSucceeded());
  EXPECT_EQ(PortalSessionHost().Account().password, "right");
}

TEST_F(PortalForms, IdDialogEmptiesAWrongPasswordAndSignsOnWithTheRightOne) {
  TTellanAuthForm form;
  ShowAndWait(form);
  form.TellanPasswordEdit->setText("wrong");
  // Calls the handler for leaving the field directly, so the test does not depend on keyboard
  // focus.
  form.PasswordExit();
  ASSERT_TRUE(WaitFor([&] { return !messages.empty(); }));
  EXPECT_EQ(messages.back(), "Tellan Login\r\nIncorrect ID or Password.");
  EXPECT_TRUE(form.TellanPasswordEdit->text().isEmpty());
  form.TellanPasswordEdit->setText("right");
  form.PasswordExit();
  // Waits for the end of the run before asking for its result. The message count is still 1
  // afterwards, so a successful sign-on adds no message.
  ASSERT_TRUE(WaitFor([] { return !SignOnRunning(); }));
  EXPECT_TRUE(SignOnSucceeded());
  EXPECT_EQ(messages.size(), 1u);
  ScreenPicture("portal-id-dialog");
}

TEST_F(PortalForms, ClearingTheIdAsksAndYesRemovesTheOldIdsItems) {
  // Gives sources 12 and 13 a schedule, so that removing the ID can be seen to set both back to 0.
  SetIncrementalScanType(kAllDatabaseIdValue, 1, 12);
  SetIncrementalScanType(kAllDatabaseIdValue, 1, 13);
  {
    TTellanAuthForm form;
    ShowAndWait(form);
    // No puts the old ID back into the field and removes nothing. The same steps are then repeated
    // with Yes.
    answer = platform::IDNO;
    form.TellanUserNameEdit->clear();
    form.UserNameExit();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0],
              "Removing your Tellan ID will remove all information about \"alice\" from the index.\r\n\r\nAre you "
              "sure you want to remove your Tellan ID?");
    EXPECT_EQ(form.TellanUserNameEdit->text(), "alice");
    EXPECT_TRUE(removed.empty());

    answer = platform::IDYES;
    form.TellanUserNameEdit->clear();
    form.UserNameExit();
    EXPECT_EQ(removed, std::vector<std::string>{"alice"});
    EXPECT_EQ(GetPortalID(), "");
    EXPECT_EQ(GetIncrementalScanType(kAllDatabaseIdValue, 12), 0);
    EXPECT_EQ(GetIncrementalScanType(kAllDatabaseIdValue, 13), 0);
  }
  // Cancel without a purpose keeps the show-again choice.
  TTellanAuthForm form;
  ShowAndWait(form);
  form.ShowAgainCheck->setChecked(true);
  form.CancelClick();
  ASSERT_NE(StateIni(), nullptr);
  // The default passed in is true, so false can come only from a stored value: ticking the box and
  // cancelling has switched the dialog off for later.
  EXPECT_FALSE(StateIni()->ReadBool("ShowDialogs", "TellanIDAuthDialog", true));
}

}  // namespace
}  // namespace ondo::test

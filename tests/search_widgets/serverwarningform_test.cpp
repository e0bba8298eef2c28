// The privacy warning form: its texts and size, and what its OK stores.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>

#include "core/settings/adminini.h"
#include "platform/folders.h"
#include "search/server/serversettings.h"
#include "search/widgets/serverwarningform.h"
#include "tests/support/test_env.h"

namespace ondo::test {
namespace {

TEST(ServerWarningFormTest, OkStoresWhetherToShowTheWarningAgain) {
  TAdminIni ini(platform::JoinPath(TestRoot(), "state.ini"));
  SetStateIni(&ini);
  for (const bool tick : {false, true}) {
    TServerWarningForm form;
    EXPECT_EQ(form.windowTitle(), "Privacy Warning!");
    EXPECT_EQ(form.size(), QSize(442, 217));
    QStringList texts;
    for (const QLabel* label : form.findChildren<QLabel*>()) texts << label->text();
    EXPECT_TRUE(texts.contains(kServerWarningText));
    EXPECT_TRUE(texts.contains(kServerWarningHowToDisable));
    EXPECT_EQ(form.DontShowAgainCheck->text(), "Don't show this warning again");
    form.DontShowAgainCheck->setChecked(tick);
    form.OkayButton->click();
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_EQ(ini.ReadBool("General", "ShowServerWarning", true), !tick);
  }
  SetStateIni(nullptr);
}

}  // namespace
}  // namespace ondo::test

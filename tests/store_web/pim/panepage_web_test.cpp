// The written contact and calendar pages in a real browser engine: every
// value and label reads back as text, values holding quotes, backslashes,
// "</script>" and line breaks included.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QUrl>
#include <filesystem>

#include "core/text/translations.h"
#include "store/pim/contact.h"
#include "store/datafolder.h"
#include "store/pim/panepage.h"
#include "store/pim/pimtables.h"
#include "store/tabs/previewtemplate.h"
#include "tests/store/panepage_fixture.h"

namespace ondo::test {
namespace {

// One value with everything that could break out of a script string or an element. Its CR LF and
// its LF make one break each, so the three lines show as two BR elements and the text reads
// "nextlast" without a gap.
const std::string kHostile = "a \"q\" \\ '</script><script>document.title='ran'</script>\r\nnext\nlast";
// What the page shows for it (as JSON, line breaks as BR elements).
const std::string kShown = "\"a \\\"q\\\" \\\\ '</script><script>document.title='ran'</script>nextlast\"|BR,BR";

// Adds a translation table and a browser probe to the pane page fixture. The written page file is
// the only link between the two processes.
class PanePageWebTest : public PanePageFixture {
 protected:
  void SetUp() override {
    PanePageFixture::SetUp();
    // A table that translates two labels.
    ASSERT_TRUE(Translations().Load(
        WriteTestFile("translations.sil", "[Test]\nCONTACTS_MANAGER_NAME=Nom du gérant\nCONTACTS_NOTES=Remarques\n"),
        WriteTestFile("languages.ini", "[Languages]\nTest=1\n")));
  }
  // The translation table is global, so it is emptied here to keep the French labels out of later
  // tests.
  void TearDown() override {
    Translations() = TTranslationTable();
    PanePageFixture::TearDown();
  }

  // Opens the page last written for the tab and returns the probe's report, with a line for each
  // element id asked for: the text in quotes, a bar, then the elements inside it. The page must
  // have been written before this is called.
  static std::string Probe(int32_t tabId, const QStringList& ids) {
    std::string path;
    EXPECT_TRUE(PreviewPagePath(tabId, path));
    QProcess probe;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove("QT_QPA_PLATFORM");
    // The browser engine will not start its sandbox as root, which is how a container often runs
    // tests.
    if (geteuid() == 0) env.insert("QTWEBENGINE_DISABLE_SANDBOX", "1");
    probe.setProcessEnvironment(env);
    QStringList args = {QString::fromStdString(BuildPath("tests/store_web/email_web_probe")),
                        QUrl::fromLocalFile(QString::fromStdString(path)).toString(QUrl::FullyEncoded)};
    // The element ids follow the page address as further arguments.
    probe.start(QString::fromStdString(XvfbRunScript()), args + ids);
    EXPECT_TRUE(probe.waitForFinished(100000));
    const std::string out = probe.readAllStandardOutput().toStdString();
    EXPECT_EQ(probe.exitCode(), 0) << out << probe.readAllStandardError().toStdString();
    // Checked here so that both tests get it: a page that failed to load would otherwise show up
    // as a list of missing values.
    EXPECT_NE(out.find("loaded=1\n"), std::string::npos) << out;
    EXPECT_NE(out.find("title=\n"), std::string::npos) << out;  // no script of a value ran
    return out;
  }
};

TEST_F(PanePageWebTest, ContactPageShowsEveryValueAndLabel) {
  if (!HaveXvfb()) GTEST_SKIP() << "Xvfb is not installed";
  TContact c;
  c.FullName = "Ann Smith";
  c.JobTitle = "Boss";
  c.Company = "Acme";
  c.Email = "ann@example.org";
  c.Email2 = "a2@example.org";
  c.Email3 = "a3@example.org";
  c.WebPage = "http://example.org";
  c.IMAddress = "ann@im";
  c.WorkPhone = "1";
  c.HomePhone = "2";
  c.WorkFax = "3";
  c.MobilePhone = "4";
  c.BusinessAddress = "1 Road";
  c.HomeAddress = "2 Road";
  c.Department = "Sales";
  c.Office = "B2";
  c.Profession = "Seller";
  c.Manager = "Bob";
  c.Assistant = "Cy";
  c.Nickname = "Annie";
  c.Spouse = "Dan";
  // Dates are day numbers counted from 1899-12-30: 25000 is 1968-06-11 and 36000, eleven thousand
  // days on, is 1998-07-24, as the page must show them.
  c.Birthday = 25000;
  c.Anniversary = 36000;
  c.Categories = "Friends";
  c.Notes = kHostile;
  // The contact is stored in the all database but shown on the contact tab's page, so the tab id
  // and the database id differ here.
  ASSERT_TRUE(WritePanePage(kContactTabId, Add(kAllDatabaseId, c)));
  const std::vector<std::pair<std::string, std::string>> values = {
      {"fullname", "Ann Smith"}, {"jobtitle", "Boss"}, {"company", "Acme"}, {"email", "ann@example.org"},
      {"email2", "a2@example.org"}, {"email3", "a3@example.org"}, {"web", "http://example.org"}, {"im", "ann@im"},
      {"workphone", "1"}, {"homephone", "2"}, {"workfax", "3"}, {"mobilephone", "4"}, {"busaddr", "1 Road"},
      {"homeaddr", "2 Road"}, {"dept", "Sales"}, {"office", "B2"}, {"profession", "Seller"}, {"mgr", "Bob"},
      {"assist", "Cy"}, {"nickname", "Annie"}, {"spouse", "Dan"}, {"birthday", "1968-06-11"},
      {"anniversary", "1998-07-24"}, {"categories", "Friends"}};
  // The notes are asked for with the others but checked separately, because their expected text
  // has BR elements after the bar.
  QStringList ids = {"notes"};
  for (const auto& [id, value] : values) ids << QString::fromStdString(id);
  const std::string out = Probe(kContactTabId, ids);
  // Nothing may follow the bar: the value has to be plain text with no element inside it. The id
  // stands in front, so a value shown in the wrong place does not pass.
  for (const auto& [id, value] : values) EXPECT_NE(out.find(id + "=\"" + value + "\"|\n"), std::string::npos) << id;
  EXPECT_NE(out.find("notes=" + kShown + "\n"), std::string::npos) << out;
  // Blanks of the labels are non-breaking spaces (U+00A0).
  const std::string nbsp = "\u00a0";
  // The first two labels come from the loaded table; the others have no entry there and fall back
  // to English. The search includes the surrounding quotes, so "Company" cannot be satisfied by a
  // longer text that contains it.
  for (const std::string& label :
       {"Nom" + nbsp + "du" + nbsp + "gérant", std::string("Remarques"), "Full" + nbsp + "Name",
        "Job" + nbsp + "Title", std::string("Company"), "Email" + nbsp + "Address", "Web" + nbsp + "Page" + nbsp + "Address",
        "IM" + nbsp + "Address", "Business" + nbsp + "Phone", "Home" + nbsp + "Phone", "Business" + nbsp + "Fax",
        "Mobile" + nbsp + "Phone", "Business" + nbsp + "Address", "Home" + nbsp + "Address", std::string("Department"),
        std::string("Office"), std::string("Profession"), "Assistant's" + nbsp + "Name", std::string("Nickname"),
        "Spouse's" + nbsp + "Name", std::string("Birthday"), std::string("Anniversary"), std::string("Categories"),
        std::string("Contacts"), std::string("Details")})
    EXPECT_NE(out.find("\"" + label + "\""), std::string::npos) << label << "\n" << out;
}

TEST_F(PanePageWebTest, CalendarPageShowsEveryValue) {
  if (!HaveXvfb()) GTEST_SKIP() << "Xvfb is not installed";
  TAppointment a;
  // Field number, element id and value: the number is used to fill the appointment and the id to
  // find the text on the page, so a mix-up of two fields shows as a missing line.
  const std::vector<std::tuple<int32_t, std::string, std::string>> texts = {
      {0, "subject", "Lunch"}, {1, "location", "Cafe"}, {2, "label", "Work"}, {6, "attendees", "Ann; Bob"},
      {7, "contacts", "Cy"}, {8, "categories", "Food"}, {9, "showtimeas", "Busy"}, {11, "attachments", "menu.pdf"},
      {12, "recurring", "Weekly"}, {17, "importance", "High"}, {18, "sensitivity", "Private"},
      {21, "organizer", "Dan"}, {23, "eventaddr", "1 Road"}};
  QStringList ids = {"notes", "start", "end", "reminder"};
  for (const auto& [field, id, value] : texts) {
    a.SetText(field, value);
    ids << QString::fromStdString(id);
  }
  // The fraction is the time of day: 36925 is 2001-02-03, so .5 is noon and .75, three quarters of
  // 24 hours, is 6:00 PM.
  a.SetNumber(3, 36925.5);
  a.SetNumber(4, 36925.75);
  // The reminder is set as text, unlike start and end, yet has to appear as a date and time: .25
  // of a day is 6:00 AM.
  a.SetText(10, "36925.25");
  a.SetText(5, kHostile);
  const int32_t item = Add(kCalendarTabId, a);
  // Unlike the contact test, this one does not call WritePanePage: asking the database for the
  // preview is what writes the page, so it has to come before the probe.
  EXPECT_EQ(FindDatabase(kCalendarTabId)->GetPreviewHtml(item, ""), "");
  const std::string out = Probe(kCalendarTabId, ids);
  for (const auto& [field, id, value] : texts)
    EXPECT_NE(out.find(id + "=\"" + value + "\"|\n"), std::string::npos) << id << "\n" << out;
  EXPECT_NE(out.find("start=\"2001-02-03 12:00 PM\"|\n"), std::string::npos) << out;
  EXPECT_NE(out.find("end=\"2001-02-03 6:00 PM\"|\n"), std::string::npos) << out;
  EXPECT_NE(out.find("reminder=\"2001-02-03 6:00 AM\"|\n"), std::string::npos) << out;
  EXPECT_NE(out.find("notes=" + kShown + "\n"), std::string::npos) << out;
  // The translation loaded for the contact notes label serves the calendar page as well.
  EXPECT_NE(out.find("\"Remarques\""), std::string::npos) << out;
}

}  // namespace
}  // namespace ondo::test

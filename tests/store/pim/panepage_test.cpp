/*
 * Checks the pages written for the preview pane. A row is added through the fixture, WritePanePage
 * or a table's GetPreviewHtml writes the tab's page, and the test reads it back from the path that
 * PreviewPagePath gives. Values land inside script strings, so the checks cover script escaping as
 * well as the labels. The template test runs a separate probe program from its own folder, because
 * the templates found there decide whether a page is written.
 */
#include "store/pim/panepage.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "store/pim/contact.h"
#include "store/database.h"
#include "store/datafolder.h"
#include "store/pim/pimtables.h"
#include "store/tabs/previewtemplate.h"
#include "tests/store/panepage_fixture.h"

namespace ondo::test {
namespace {

class PanePageTest : public PanePageFixture {
 protected:
  static std::string Page(int32_t tabId) {
    std::string path;
    // A fatal ASSERT_TRUE can't stand here, since it returns without a value and this function
    // returns a string.
    EXPECT_TRUE(PreviewPagePath(tabId, path));
    return std::filesystem::exists(path) ? ReadTestFile(path) : "(none)";
  }
};

TEST_F(PanePageTest, ContactPageTakesLabelsAndScriptEscapedValues) {
  TContact contact;
  contact.ClientName = "OE";
  contact.FullName = "Ann \"Q\" O'Neil \\ </script>";
  contact.JobTitle = "Boss";
  contact.Company = "Acme\r\nInc";  // a one-line column: its break stays a break
  // Day 25569 is 1970-01-01, so day 25000 lies 569 days earlier, on 1968-06-11.
  contact.Birthday = 25000;
  contact.Notes = "line 1\nline \"2\"";
  contact.Department = "F57V";  // a value is never searched for placeholders
  const int32_t item = Add(kAllDatabaseId, contact);
  ASSERT_TRUE(WritePanePage(kContactTabId, item));
  const std::string page = Page(kContactTabId);
  for (const char* label : {">Manager's&nbsp;Name<", ">Full&nbsp;Name<", ">Web&nbsp;Page&nbsp;Address<",
                            ">Contacts<", ">Details<", ">Notes<", ">Email&nbsp;Address<"})
    EXPECT_NE(page.find(label), std::string::npos) << label;
  // None of the values set above contains "F_", so a hit would be a placeholder left unfilled.
  EXPECT_EQ(page.find("F_"), std::string::npos);
  // Quotes, the apostrophe and the backslash gain a backslash and the angle brackets become
  // entities, so the value can end neither the string nor the script element around it.
  EXPECT_NE(page.find("name: \"Ann \\\"Q\\\" O\\'Neil \\\\ &lt;/script&gt;\""), std::string::npos) << page;
  // The CR LF pair counts as one break, not two.
  EXPECT_NE(page.find("company: \"Acme<br>Inc\""), std::string::npos);
  EXPECT_NE(page.find("birthday: \"1968-06-11\""), std::string::npos);
  EXPECT_NE(page.find("notes: \"line 1<br>line \\\"2\\\"\""), std::string::npos);
  EXPECT_NE(page.find("dept: \"F57V\""), std::string::npos);
  EXPECT_NE(page.find("mgr: \"\""), std::string::npos);
  EXPECT_EQ(page.find("</script>\""), std::string::npos);
}

TEST_F(PanePageTest, CalendarPageByTheCalendarColumns) {
  TAppointment appointment;
  appointment.SetText(0, "Lunch & <talk>");
  appointment.SetText(1, "Cafe");
  // The fraction .5 is half a day, hence 12:00 PM in the page.
  appointment.SetNumber(3, 36925.5);
  appointment.SetText(5, "bring\r\nbook");
  appointment.SetText(10, "");
  const int32_t item = Add(kCalendarTabId, appointment);
  // The table's own preview writes the page and answers no HTML.
  EXPECT_EQ(FindDatabase(kCalendarTabId)->GetPreviewHtml(item, ""), "");
  const std::string page = Page(kCalendarTabId);
  // Inside a script string the ampersand stays as it is; the angle brackets alone become entities
  // here.
  EXPECT_NE(page.find("subject: \"Lunch & &lt;talk&gt;\""), std::string::npos) << page;
  EXPECT_NE(page.find("location: \"Cafe\""), std::string::npos);
  EXPECT_NE(page.find("start: \"2001-02-03 12:00 PM\""), std::string::npos);
  EXPECT_NE(page.find("notes: \"bring<br>book\""), std::string::npos);
  EXPECT_NE(page.find("reminder: \"\""), std::string::npos);
  EXPECT_NE(page.find(">Categories<"), std::string::npos);
}

TEST_F(PanePageTest, NoPageWithoutALoadedDatabaseOrForOtherTabs) {
  std::string path;
  ASSERT_TRUE(PreviewPagePath(kContactTabId, path));
  WriteTestFile(path, "old");
  // The calendar table is not loaded: the old page goes, none is written.
  std::string appt;
  ASSERT_TRUE(PreviewPagePath(kCalendarTabId, appt));
  WriteTestFile(appt, "old");
  EXPECT_FALSE(WritePanePage(kCalendarTabId, 0));
  EXPECT_FALSE(std::filesystem::exists(appt));
  EXPECT_FALSE(WritePanePage(kEmailTabId + 100, 0));
  // The failed calls for other tabs must leave the contact page alone.
  EXPECT_EQ(ReadTestFile(path), "old");
  ClearTabTable(0);  // no contact tab
  EXPECT_FALSE(WritePanePage(kContactTabId, 0));
  EXPECT_FALSE(std::filesystem::exists(path));
}

TEST_F(PanePageTest, ContactPreviewWriterOfTheAllDatabase) {
  TContact contact;
  contact.FullName = "Bea";
  const int32_t item = Add(kAllDatabaseId, contact);
  SetAllPreviewWriters({nullptr, [](int32_t row) { WriteContactPreviewPage(row); }, nullptr});
  EXPECT_EQ(FindDatabase(kAllDatabaseId)->GetPreviewHtml(item, "Contacts"), "");
  // The writers are set without naming a database object and outlast the call above, so they are
  // emptied again for the tests that follow.
  SetAllPreviewWriters({});
  EXPECT_NE(Page(kContactTabId).find("fullname: \"Bea\""), std::string::npos);
  EXPECT_EQ(GetContactSourceKey(item), "");
}

}  // namespace
}  // namespace ondo::test

namespace ondo::test {
namespace {

// The probe copied into a program folder of its own, so that the test
// chooses which templates that folder holds.
std::string RunProbe(const std::string& programFolder, int tabId) {
  const std::string probe = platform::JoinPath(programFolder, "panepage_probe");
  // The test calls this three times with one folder, so the copy has to replace the probe left by
  // the call before.
  std::filesystem::copy_file(HelperPath("panepage_probe"), probe, std::filesystem::copy_options::overwrite_existing);
  const std::string out = TestPath("probe.txt");
  // The single quotes keep a path with spaces together as one argument.
  const std::string command = "'" + probe + "' '" + TestPath("data") + "' '" + BuildPath("lib/ondo") + "' " +
                              std::to_string(tabId) + " > '" + out + "'";
  EXPECT_EQ(std::system(command.c_str()), 0);
  return ReadTestFile(out);
}

TEST(PanePageTemplate, AMissingTemplateLeavesNoPage) {
  const std::string folder = TestPath("program");
  std::filesystem::create_directories(folder);
  EXPECT_EQ(RunProbe(folder, 7), "written=0\npage=(none)\n");  // the old page is gone too
  std::filesystem::copy_file(SourcePath("store/data/calendar_pane.html"), platform::JoinPath(folder, "calendar_pane.html"));
  const std::string out = RunProbe(folder, 7);
  EXPECT_TRUE(out.starts_with("written=1\npage=<!DOCTYPE html>")) << out;
  EXPECT_NE(out.find("subject: \"probe\""), std::string::npos) << out;
  // The folder now holds the calendar template alone, which does not serve tab 6.
  EXPECT_EQ(RunProbe(folder, 6), "written=0\npage=(none)\n");
}

}  // namespace
}  // namespace ondo::test

/*
 * Tests the task, calendar, journal and note items and their tables, from single field texts up to
 * the preview HTML. Fill walks an item's table definition and sets fields by their value kind, so
 * most expected texts follow from the field names. The item tests work in memory. The table tests
 * load a database in the fixture's folder, add an item and use the row number that Add returns to
 * ask for previews and source keys.
 */
#include "store/pim/pimtables.h"

#include <gtest/gtest.h>

#include <map>

#include "core/text/crc32.h"
#include "store/database.h"
#include "tests/store/index_test_util.h"

namespace ondo::test {
namespace {

// 2001-02-03 04:05 as a day number.
constexpr double kDate = 36925.170138888891;

// Every field of the item filled: text fields with their own name, the
// others with a number of their kind.
void Fill(TPimItem& item, double minutes = 90) {
  const TPimTableDef& table = item.Table();
  for (int32_t i = 0; i < static_cast<int32_t>(table.fields.size()); ++i) {
    switch (table.fields[i].value) {
      // The field's own name is part of its text, so two fields mixed up show as a wrong name.
      case TPimValue::Text: item.SetText(i, std::string(table.fields[i].name) + " text"); break;
      // The fraction .170138888891 of a day is 245 minutes, 4:05 AM. Fields shown as a bare date,
      // such as task field 4, drop it.
      case TPimValue::DateTime: item.SetNumber(i, kDate); break;
      case TPimValue::Fraction: item.SetNumber(i, 0.5); break;
      case TPimValue::Minutes: item.SetNumber(i, minutes); break;
      // This is above 2147483647, so a field read as a signed 32-bit number would not come back as
      // 4000000000.
      case TPimValue::Unsigned: item.SetNumber(i, 4000000000.0); break;
      default: break;
    }
  }
  // Set after the loop, which would otherwise overwrite it. The slash lets the cases tell the
  // whole path from its last part: task field 20 gives "Personal/Things" and field 21 "Things".
  item.SetText(table.folderField, "Personal/Things");
}

// The maps are keyed by field index. The item is not owned: it points at a local of the test,
// which has to outlive the case.
struct TableCase {
  const char* name;
  TPimItem* item;
  std::map<int32_t, std::string> texts;      // fields that are no plain text
  std::map<int32_t, std::string> formatted;  // every formatted field
};

TEST(PimItems, FieldAndFormattedTextsOfFilledItems) {
  TOTask task;
  TAppointment appointment;
  TJournal journal;
  TNote note;
  // The casts give the braced list one element type; four different pointer types would not
  // compile.
  for (TPimItem* item : {static_cast<TPimItem*>(&task), static_cast<TPimItem*>(&appointment),
                         static_cast<TPimItem*>(&journal), static_cast<TPimItem*>(&note)})
    Fill(*item);
  // A text field returns its digits unchanged, while the date numbers come back with 15
  // significant digits, 36925.1701388889. Both format to the same date and time.
  appointment.SetText(10, "36925.170138888891");  // the calendar's reminder is a text field
  const std::vector<TableCase> cases = {
      {"tasks", &task,
       {{4, "36925.1701388889"}, {5, "36925.1701388889"}, {6, "36925.1701388889"}, {7, "0.5"}, {8, "90"},
        {9, "90"}, {14, "36925.1701388889"}, {20, "Personal/Things"}, {21, "Things"}, {32, ""}},
       {{4, "2001-02-03"}, {5, "2001-02-03"}, {6, "2001-02-03"}, {7, "50%"}, {8, "1.5 hours"}, {9, "1.5 hours"},
        {14, "2001-02-03 4:05 AM"}}},
      {"calendar", &appointment,
       {{3, "36925.1701388889"}, {4, "36925.1701388889"}, {10, "36925.170138888891"}, {13, "Personal/Things"},
        {14, "Things"}, {30, "4000000000"}, {32, ""}},
       {{3, "2001-02-03 4:05 AM"}, {4, "2001-02-03 4:05 AM"}, {10, "2001-02-03 4:05 AM"}}},
      {"journal", &journal,
       {{3, "36925.1701388889"}, {4, "90"}, {9, "Personal/Things"}, {10, "Things"}, {21, "4000000000"}, {23, ""}},
       {{3, "2001-02-03 4:05 AM"}, {4, "1 hours"}}},
      {"notes", &note,
       {{1, "36925.1701388889"}, {6, "Personal/Things"}, {7, "Things"}, {17, ""}},
       {{1, "2001-02-03 4:05 AM"}}},
  };
  for (const TableCase& c : cases) {
    SCOPED_TRACE(c.name);
    const TPimTableDef& table = c.item->Table();
    for (int32_t i = 0; i < static_cast<int32_t>(table.fields.size()); ++i) {
      const auto special = c.texts.find(i);
      // A field without an entry in texts must hold what Fill gave it, its name followed by "
      // text".
      const std::string want =
          special != c.texts.end() ? special->second : std::string(table.fields[i].name) + " text";
      EXPECT_EQ(c.item->GetFieldText(i), want) << "field " << i << " " << table.fields[i].name;
      const auto formatted = c.formatted.find(i);
      // Checked for fields outside the map too: they must report no formatted text and answer an
      // empty one.
      EXPECT_EQ(c.item->HasFormattedText(i), formatted != c.formatted.end()) << "field " << i;
      EXPECT_EQ(c.item->GetFormattedText(i), formatted != c.formatted.end() ? formatted->second : "") << i;
    }
    // An index just outside either end answers an empty text instead of failing.
    EXPECT_EQ(c.item->GetFieldText(-1), "");
    EXPECT_EQ(c.item->GetFieldText(static_cast<int32_t>(table.fields.size())), "");
    c.item->Clear();
    EXPECT_EQ(c.item->GetFieldText(0), "");
  }
}

TEST(PimItems, WorkAndDurationTexts) {
  struct Case {
    double minutes;
    const char* work;
    const char* duration;
  };
  // Work counts 480 minutes to a day and 2400 to a week: 720 / 480 gives 1.5 days and 3600 / 2400
  // gives 1.5 weeks. Where no unit comes out whole or half, as with 100 and 2000, the minutes
  // stay. Duration counts 1440 minutes to a day and cuts the fraction, so 3600 / 1440 = 2.5 shows
  // as 2 days and 90 minutes as 1 hours; 720 is the exception here with 0.5 days.
  for (const Case& c : {Case{90, "1.5 hours", "1 hours"}, Case{720, "1.5 days", "0.5 days"},
                        Case{100, "100 minutes", "1 hours"}, Case{3600, "1.5 weeks", "2 days"},
                        Case{1200, "2.5 days", "20 hours"}, Case{2000, "2000 minutes", "1 days"},
                        Case{30, "30 minutes", "30 minutes"}}) {
    TOTask task;
    TJournal journal;
    Fill(task, c.minutes);
    Fill(journal, c.minutes);
    EXPECT_EQ(task.GetFormattedText(8), c.work) << c.minutes;
    EXPECT_EQ(journal.GetFormattedText(4), c.duration) << c.minutes;
  }
}

TEST(PimItems, UidsAreEightHexDigits) {
  EXPECT_EQ(ComputeTaskUid("", "", "", "", "", "", "", "", ""), "00000000");
  // Arguments three and four, "b" and "c", are summed as one text, while "a" and "d" have
  // checksums of their own. XOR joins the three.
  const uint32_t crc = StringCrc32("a") ^ StringCrc32("bc") ^ StringCrc32("d");
  char want[9];
  // Eight digits and the closing null fill the nine bytes; %08X pads with zeros and writes
  // capitals.
  std::snprintf(want, sizeof want, "%08X", crc);
  EXPECT_EQ(ComputeCalendarUid("a", "", "b", "c", "", "", "d", "", ""), want);
  EXPECT_EQ(ComputeJournalUid("a", "", "b", "c", "", "", "", "", "d"), want);
  // XOR has no order and an empty text adds nothing, so a lone "a" gives the same uid as the first
  // argument of one kind and the last of another.
  EXPECT_EQ(ComputeNoteUid("a", "", "", "", "", "", "", "", ""), ComputeTaskUid("", "", "", "", "", "", "", "", "a"));
}

class PimTableTest : public IndexLibraryTest {
 protected:
  template <typename Item>
  int32_t Add(TPimDatabase& database, Item& item) {
    // Zero means the row was added. Its number is kept as the last one added, so it has to be read
    // before the next add.
    EXPECT_EQ(database.AddItem(database.GetWriter(), item, false), 0);
    return database.LastAddedItem();
  }
};

TEST_F(PimTableTest, TablesHaveTheirFieldLists) {
  struct Case {
    int32_t id;
    const char* name;
    size_t count;
    const char* first;
    const char* last;
  };
  for (const Case& c : {Case{10, "otask", 33, "subject\nstatus\n", "sid\nuid\ncols\n"},
                        Case{7, "calendar", 33, "subject\nlocation\n", "srcid\nuid\ncols\n"},
                        Case{9, "journal", 24, "subject\nentrytype\n", "srcid\nuid\ncols\n"},
                        Case{8, "note", 18, "subject\ncreated\n", "sid\nuid\ncols\n"}}) {
    std::unique_ptr<TPimDatabase> database = MakePimDatabase(c.id, "Caption", Folder());
    ASSERT_NE(database, nullptr);
    EXPECT_EQ(database->GetId(), c.id);
    EXPECT_EQ(database->GetName(), c.name);
    // Compares addresses: the lookup by id and the database must share one table definition.
    EXPECT_EQ(PimTableOf(c.id), &database->Table());
    const std::string list = database->GetFieldList();
    // Each name in the list ends with a line feed, so counting those counts the fields.
    EXPECT_EQ(static_cast<size_t>(std::count(list.begin(), list.end(), '\n')), c.count) << list;
    EXPECT_TRUE(list.starts_with(c.first)) << list;
    EXPECT_TRUE(list.ends_with(c.last)) << list;
  }
  // An id without a table here gives null from both calls, so a caller has to test the pointer.
  EXPECT_EQ(MakePimDatabase(100, "All", Folder()), nullptr);
  EXPECT_EQ(PimTableOf(100), nullptr);
}

TEST_F(PimTableTest, TaskPreviewInTheOrderGivenEscaped) {
  TOTasksDatabase tasks("Tasks", Folder());
  EXPECT_EQ(tasks.GetPreviewHtml(0, ""), "<html><body></body></html>");  // not loaded yet
  ASSERT_TRUE(tasks.Load());
  TOTask task;
  Fill(task, 720);
  task.SetText(0, "<b>Tea & \"cake\"</b>");
  // CR LF and a lone LF each become one <br>.
  task.SetText(13, "one\r\ntwo\nthree");
  const int32_t item = Add(tasks, task);
  // The preview has an order of its own, not that of the field indexes: the notes are field 13 but
  // close the page, after the reminder, field 14.
  EXPECT_EQ(tasks.GetPreviewHtml(item, ""),
            "<HTML><BODY><CODE><b>Subject:</b> &lt;b&gt;Tea &amp; &quot;cake&quot;&lt;/b&gt;<br>"
            "<b>Status:</b> status text<br><b>Importance:</b> importance text<br>"
            "<b>Sensitivity:</b> sensitivity text<br><b>Owner:</b> owner text<br>"
            "<b>Due Date:</b> 2001-02-03<br><b>Start Date:</b> 2001-02-03<br><b>Date Completed:</b> 2001-02-03<br>"
            "<b>% Complete:</b> 50%<br><b>Total Work:</b> 1.5 days<br><b>Actual Work:</b> 1.5 days<br>"
            "<b>Mileage:</b> mileage text<br><b>Billing Info:</b> billing text<br><b>Company:</b> company text<br>"
            "<b>Contacts:</b> contacts text<br><b>Categories:</b> categories text<br>"
            "<b>Reminder:</b> 2001-02-03 4:05 AM<br><b>Attachments:</b> attachments text<br>"
            "<b>Recurring:</b> recurring text<br><b>Notes:</b> one<br>two<br>three</CODE></BODY></HTML>");

  // No notes, and stored texts that are no numbers (an empty or damaged
  // value) show as stored instead of raising.
  TOTask bare;
  bare.SetText(0, "bare");
  const int32_t second = Add(tasks, bare);
  const std::string html = tasks.GetPreviewHtml(second, "");
  EXPECT_TRUE(html.ends_with("<b>Notes:</b> </CODE></BODY></HTML>")) << html;
  // An unset date shows as nothing, while an unset fraction and unset minutes are formatted as
  // zero.
  EXPECT_NE(html.find("<b>Due Date:</b> <br>"), std::string::npos) << html;
  EXPECT_NE(html.find("<b>% Complete:</b> 0%<br><b>Total Work:</b> 0 minutes<br>"), std::string::npos) << html;
}

TEST_F(PimTableTest, DamagedStoredNumbersShowAsStored) {
  // A table whose work fields hold texts (as a damaged or foreign file
  // would): the preview shows them as they are.
  TOTasksDatabase tasks("Tasks", Folder());
  ASSERT_TRUE(tasks.Load());
  // The text "1e" starts like a number but is not a whole one; reading just its leading digit
  // would show 1 minutes instead of the stored text.
  TestItem row({{0, "x"}, {7, ""}, {8, "abc"}, {9, "1e"}});
  const int32_t item = Add(tasks, row);
  const std::string html = tasks.GetPreviewHtml(item, "");
  EXPECT_NE(html.find("<b>% Complete:</b> <br><b>Total Work:</b> abc<br><b>Actual Work:</b> 1e<br>"),
            std::string::npos)
      << html;
}

TEST_F(PimTableTest, JournalAndNotePreviews) {
  TJournalDatabase journals("Journal", Folder());
  TNotesDatabase notes("Notes", Folder());
  ASSERT_TRUE(journals.Load());
  ASSERT_TRUE(notes.Load());
  TJournal entry;
  Fill(entry, 2000);
  // A lone CR counts as a line break as well.
  entry.SetText(5, "a\rb");
  TNote note;
  Fill(note);
  note.SetText(2, "x > y");
  // The duration appears as the plain number 2000, although GetFormattedText gives "1 days" for
  // the same minutes.
  EXPECT_EQ(journals.GetPreviewHtml(Add(journals, entry), ""),
            "<HTML><BODY><CODE><b>Subject:</b> subject text<br><b>Importance:</b> importance text<br>"
            "<b>Sensitivity:</b> sensitivity text<br><b>Entry Type:</b> entrytype text<br>"
            "<b>Company:</b> company text<br><b>Start Time:</b> 2001-02-03 4:05 AM<br><b>Duration:</b> 2000<br>"
            "<b>Categories:</b> categories text<br><b>Contacts:</b> contacts text<br>"
            "<b>Attachments:</b> attachments text<br><b>Notes:</b> a<br>b</CODE></BODY></HTML>");
  EXPECT_EQ(notes.GetPreviewHtml(Add(notes, note), ""),
            "<HTML><BODY><CODE><b>Subject:</b> subject text<br><b>Created:</b> 2001-02-03 4:05 AM<br>"
            "<b>Color:</b> color text<br><b>Categories:</b> categories text<br><b>Contacts:</b> contacts text<br>"
            "<b>Notes:</b> x &gt; y</CODE></BODY></HTML>");
}

TEST_F(PimTableTest, SourceKeysJoinTheThreeKeyFields) {
  auto tasks = MakePimDatabase(10, "Tasks", Folder());
  ASSERT_TRUE(tasks->Load());
  TOTask task;
  task.SetText(26, "AAAA");
  task.SetText(27, "BBBB");
  task.SetText(28, "CCCC");
  const int32_t item = Add(*tasks, task);
  // The call takes a row number and no table, so the tasks database must be loaded and still alive
  // here. The three texts are joined in field order without a separator.
  EXPECT_EQ(GetTaskSourceKey(item), "AAAABBBBCCCC");
  EXPECT_EQ(GetNoteSourceKey(item), "");  // no notes table
}

}  // namespace
}  // namespace ondo::test

// The mapped readers, the alarm and repeat texts and the mapping template,
// over notes held in memory.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "core/text/dates.h"
#include "sources/mailclients/lotus/lotusfields.h"
#include "tests/support/test_env.h"

namespace ondo::test {
namespace {

namespace notes = platform::notes;

// A note of named items: texts, numbers and times.
class MemoryNote : public notes::INotesNote {
 public:
  MemoryNote& Text(const std::string& name, const std::string& value) {
    texts_[name] = value;
    return *this;
  }
  MemoryNote& Number(const std::string& name, double value) {
    numbers_[name] = value;
    return *this;
  }
  std::int32_t NoteId() const override { return 1; }
  std::string UniversalId() const override { return std::string(32, '0'); }
  notes::TNotesTime LastModified() const override { return 0; }
  bool HasItem(const std::string& name) const override { return texts_.count(name) || numbers_.count(name); }
  std::uint16_t ItemType(const std::string& name) const override {
    return texts_.count(name) ? notes::kTypeText : numbers_.count(name) ? notes::kTypeNumber : 0;
  }
  notes::TNotesTime ItemTime(const std::string&) const override { return 0; }
  double ItemNumber(const std::string& name) const override {
    const auto it = numbers_.find(name);
    return it == numbers_.end() ? 0 : it->second;
  }
  std::string ItemText(const std::string& name) const override {
    const auto it = texts_.find(name);
    return it == texts_.end() ? std::string() : it->second;
  }
  std::vector<std::string> ItemTextList(const std::string& name) const override { return {ItemText(name)}; }
  std::string MailItem(int number) const override { return number == notes::kMailSubject ? ItemText("Subject") : ""; }
  std::vector<notes::TAttachmentInfo> Attachments() const override { return {}; }
  void ExtractAttachment(const std::string&, const std::string&) const override {}

 private:
  std::map<std::string, std::string> texts_;
  std::map<std::string, double> numbers_;
};

class LotusFieldsTest : public ::testing::Test {
 protected:
  LotusFieldsTest() : ini(TestRoot() + "/LotusMapping.ini"), fields(ini) {}
  TSafeIni ini;
  TLotusFieldReader fields;
  const std::string db = "S1/G1!mail\\u1.nsf";
};

TEST_F(LotusFieldsTest, RequiredKeysFallBackToTheirOwnNameOptionalOnesDoNot) {
  MemoryNote note;
  note.Text("JobTitle", "Editor").Text("Hat", "Red").Text("Profession", "Baker").Number("Size", 3e10);
  ini.WriteString(db, "Colour", "Hat");
  ini.WriteString(db, "Shade", "Missing");
  struct Case {
    bool required;
    const char* key;
    const char* text;
  };
  const Case cases[] = {
      {true, "JobTitle", "Editor"},    // no mapping, an item of the key's name
      {true, "Department", ""},        // no mapping, no item
      {false, "Profession", ""},       // optional: no mapping gives nothing
      {false, "Colour", "Red"},        // mapped
      {true, "Shade", ""},             // mapped to an item the note lacks
  };
  for (const Case& c : cases) EXPECT_EQ(fields.ReadText(note, db, c.required, c.key), c.text) << c.key;
  EXPECT_EQ(fields.ReadItemType(note, db, true, "JobTitle"), notes::kTypeText);
  EXPECT_EQ(fields.ReadItemType(note, db, false, "JobTitle"), 0);
  EXPECT_THROW(fields.ReadInteger(note, db, true, "Size"), ELotusNoteError);
  note.Number("Size", -7.9);
  EXPECT_EQ(fields.ReadInteger(note, db, true, "Size"), -7);
}

TEST_F(LotusFieldsTest, SubjectAndBodyPreferTheirMappedItems) {
  MemoryNote note;
  note.Text("Subject", "Plain").Text("Topic", "Mapped").Text("Body", "text");
  EXPECT_EQ(fields.ReadSubject(note, db), "Plain");
  ini.WriteString(db, "Subject", "Topic");
  ini.WriteString(db, "Body", "Nothing");
  EXPECT_EQ(fields.ReadSubject(note, db), "Mapped");
  EXPECT_EQ(fields.ReadBody(note, db), "text");
}

TEST_F(LotusFieldsTest, AlarmUnits) {
  const double start = 46000.5;
  struct Case {
    double offset;
    const char* unit;
    double expected;
  };
  const Case cases[] = {{-15, "H", start - 15.0 / 1440}, {2, "H", start + 2.0 / 24}, {1, "D", start + 1},
                        {30, "M", start + 30.0 / 1440},  {2, "", start + 2}};
  for (const Case& c : cases) {
    MemoryNote note;
    note.Number("$AlarmOffset", c.offset).Text("$AlarmUnit", c.unit);
    EXPECT_DOUBLE_EQ(fields.AlarmTime(note, db, start), c.expected) << c.offset << c.unit;
  }
  MemoryNote none;
  EXPECT_EQ(fields.AlarmTime(none, db, start), 0);
  MemoryNote noStart;
  noStart.Number("$AlarmOffset", 5);
  EXPECT_EQ(fields.AlarmTime(noStart, db, 0), 0);
}

TEST_F(LotusFieldsTest, RepeatTexts) {
  TDateTime fifthMarch = 0;
  ASSERT_TRUE(EncodeDateTime(2026, 3, 5, 9, 30, 0, 0, fifthMarch));
  struct Case {
    const char* unit;
    const char* adjust;
    const char* interval;
    const char* text;
  };
  const Case cases[] = {
      {"W", "1", "2", "every 2nd Monday"},
      {"W", "1", "1", "every Monday"},
      {"W", "1", nullptr, ""},
      {"W", nullptr, "1", ""},
      {"D", nullptr, "3", "every 3rd day"},
      {"Y", nullptr, "1", "every March 05"},
      {"MP", "2.1", "1", "every 2nd Monday"},
      {"MP", "4.6", "2", "every 2nd 4th Saturday"},
      {"MP", "1", "1", "every 1st Sunday"},
      {"MD", "15", "1", "every 15th of the month"},
      {"XX", "1", "1", ""},
  };
  for (const Case& c : cases) {
    MemoryNote note;
    note.Text("Repeats", "1").Text("RepeatUnit", c.unit);
    if (c.adjust) note.Text("RepeatAdjust", c.adjust);
    if (c.interval) note.Text("RepeatInterval", c.interval);
    EXPECT_EQ(fields.RepeatText(note, db, fifthMarch), c.text) << c.unit << " " << (c.adjust ? c.adjust : "-");
  }
  const Case faults[] = {{"W", "x", "1", ""},  {"W", "7", "1", ""}, {"MP", "2.7", "1", ""}, {"MP", "", "1", ""},
                         {"MD", "-1", "1", ""}, {"D", nullptr, "2x", ""}};
  for (const Case& c : faults) {
    MemoryNote note;
    note.Text("Repeats", "1").Text("RepeatUnit", c.unit).Text("RepeatInterval", c.interval);
    if (c.adjust) note.Text("RepeatAdjust", c.adjust);
    EXPECT_THROW(fields.RepeatText(note, db, fifthMarch), ELotusNoteError) << c.unit << " " << (c.adjust ? c.adjust : "-");
  }
  MemoryNote noRepeat;
  noRepeat.Text("RepeatUnit", "D").Text("RepeatInterval", "1");
  EXPECT_EQ(fields.RepeatText(noRepeat, db, fifthMarch), "");
}

TEST_F(LotusFieldsTest, TheTemplateIsWrittenOnceInOrder) {
  EnsureMappingSection(ini, db);
  const std::vector<std::string> keys = ini.ReadSection(db);
  ASSERT_GT(keys.size(), 60u);
  EXPECT_EQ(keys.front(), "xxx1");
  EXPECT_EQ(keys[4], "DeliveredDate");
  EXPECT_EQ(std::count(keys.begin(), keys.end(), "Location"), 1);
  EXPECT_EQ(std::count(keys.begin(), keys.end(), "Contacts"), 1);
  EXPECT_EQ(keys.back(), "Company");
  EXPECT_EQ(ini.ReadString(db, "xxx6", ""), "-- These are optional fields. If no value is specified, --");
  ini.WriteString(db, "Subject", "Topic");
  EnsureMappingSection(ini, db);
  EXPECT_EQ(ini.ReadString(db, "Subject", ""), "Topic") << "an existing section is kept";
  TSafeIni again(TestRoot() + "/LotusMapping.ini");
  EXPECT_EQ(again.ReadSection(db).size(), keys.size()) << "saved";
}

}  // namespace
}  // namespace ondo::test

/*
 * Tests loading a table of translated texts from a text file plus an ini file that names the
 * languages and the current one. The first two tests read the table built along with the program,
 * so they depend on the build folder having it. The last one writes its own small files to reach
 * escapes, language changes and failed loads.
 */
#include "core/text/translations.h"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>

#include "platform/folders.h"
#include "tests/support/test_env.h"

using namespace ondo;

namespace {

TEST(TranslationsTest, ShippedTableNextToTheProgram) {
  TTranslationTable table;
  std::string error;
  ASSERT_TRUE(table.LoadFromFolder(test::BuildPath("lib/ondo"), &error)) << error;
  EXPECT_EQ(table.Language(), "English");
  struct Case {
    const char* id;
    const char* form;
    const char* text;
  } cases[] = {
      {"IDS_1126", "", "There was an error loading an index."},
      {"IDS_1128", "", "Restart %s  to try again."},
      {"IDS_02", "", "Do you want to override all the previous settings for "},
      {"IDS_1135", "", "Are you sure you want to remove \"%s\" from the list?"},
      {"IDS_20", "TOptionsForm2", "Email"},
      {"IDS_1129", "TOptionsForm2", "Please select an item and try again."},
      {"IDS_NO_SUCH_TEXT", "", "IDS_NO_SUCH_TEXT"},
  };
  // An unknown id comes back as its own text, so a missing translation stays visible.
  for (const Case& c : cases) EXPECT_EQ(table.Text(c.id, c.form), c.text) << c.id;
}

TEST(TranslationsTest, EveryQueuedEventTextIsThere) {
  TTranslationTable table;
  ASSERT_TRUE(table.LoadFromFolder(test::BuildPath("lib/ondo")));
  for (int id : {1110, 1116, 1117, 1118, 1119, 1120, 1121, 1122, 1123, 1124, 1125, 1126, 1127, 1128, 1134, 40, 41}) {
    // Has is needed here: Text would return the id and hide the gap.
    EXPECT_TRUE(table.Has("IDS_" + std::to_string(id))) << id;
  }
}

TEST(TranslationsTest, FormatEscapesLanguagesAndMissingFiles) {
  const std::string sil = platform::JoinPath(test::TestRoot(), "t.sil");
  const std::string ini = platform::JoinPath(test::TestRoot(), "l.ini");
  // The file holds a backslash and an "n", which loading turns into a line break. IDS_2 is split
  // at its first "=" only. The temporary stream closes at the end of the statement, so the content
  // is on disk before Load reads it.
  std::ofstream(sil) << "# comment\r\n[English]\r\nIDS_1=One\\nTwo \\\\ x\r\nIDS_2=a=b\r\n[Deutsch]\r\nIDS_1=Eins\r\n";
  std::ofstream(ini) << "[Languages]\nEnglish=English\nDeutsch=Deutsch\nKlingon=Klingon\n[Current]\nLanguage=Deutsch\n";
  TTranslationTable table;
  ASSERT_TRUE(table.Load(sil, ini));
  // Klingon is listed in the ini file but has no section in the text file, so it is not offered.
  EXPECT_EQ(table.Languages(), (std::vector<std::string>{"English", "Deutsch"}));
  EXPECT_EQ(table.Text("IDS_1"), "Eins");
  // The current language, Deutsch, lacks this id, and English is not used in its place.
  EXPECT_EQ(table.Text("IDS_2"), "IDS_2");
  EXPECT_FALSE(table.SetLanguage("Klingon"));
  ASSERT_TRUE(table.SetLanguage("English"));
  EXPECT_EQ(table.Text("IDS_1"), "One\nTwo \\ x");
  EXPECT_EQ(table.Text("IDS_2"), "a=b");

  std::string error;
  EXPECT_FALSE(table.Load(sil + ".missing", ini, &error));
  EXPECT_NE(error.find("t.sil.missing"), std::string::npos);
  EXPECT_FALSE(table.Load(sil, ini + ".missing"));
  EXPECT_EQ(table.Text("IDS_1"), "One\nTwo \\ x");  // left as it was
}

}  // namespace

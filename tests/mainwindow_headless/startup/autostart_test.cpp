// The autostart entry: quoting of awkward paths, made once, removed.
#include "mainwindow/startup/autostart.h"

#include <gtest/gtest.h>

#include <QFile>

#include "platform/folders.h"

namespace ondo {
namespace {

TEST(AutostartTest, EntryTextQuotesThePath) {
  EXPECT_EQ(AutostartEntryText("/opt/ondo/ondo", "Ondo", false),
            "[Desktop Entry]\nType=Application\nName=Ondo\nExec=\"/opt/ondo/ondo\"\nX-GNOME-Autostart-enabled=true\n");
  const std::string text = AutostartEntryText("/a b/$x`y\"z\\%/ondo", "Ondo", true);
  // Desktop entries are unescaped twice, first as a string value and then as a quoted Exec
  // argument. So $, ` and " each gain two backslashes, one backslash becomes four, and % is
  // doubled because a single % starts a field code.
  EXPECT_NE(text.find("Exec=env ONDO_START_MINIMIZED=1 \"/a b/\\\\$x\\\\`y\\\\\"z\\\\\\\\%%/ondo\"\n"), std::string::npos)
      << text;
  // A line break in the path or the name must not begin a second Exec line of its own.
  EXPECT_EQ(AutostartEntryText("/p\nExec=evil", "On\ndo", false).find("\nExec=evil"), std::string::npos);
}

TEST(AutostartTest, MadeOnceAndRemoved) {
  const std::string path = AutostartEntryPath("OndoTest");
  EXPECT_EQ(path, platform::JoinPath(platform::ConfigHome(), "autostart/OndoTest.desktop"));
  ASSERT_TRUE(SetStartupShortcut("/opt/ondo/ondo", true, "OndoTest", true));
  ASSERT_TRUE(QFile::exists(QString::fromStdString(path)));
  // True means that an entry exists, not that this call wrote it: the file read below still names
  // /opt/ondo/ondo.
  EXPECT_TRUE(SetStartupShortcut("/other", true, "OndoTest", false)) << "an existing entry is kept";
  QFile file(QString::fromStdString(path));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_TRUE(file.readAll().contains("/opt/ondo/ondo"));
  file.close();
  // Removal finds the entry by its name alone, so the program path may be empty.
  EXPECT_TRUE(SetStartupShortcut("", false, "OndoTest", false));
  EXPECT_FALSE(QFile::exists(QString::fromStdString(path)));
  EXPECT_TRUE(SetStartupShortcut("", false, "OndoTest", false)) << "nothing to delete";
}

}  // namespace
}  // namespace ondo

// The messages of tests/store/data/mime (written by make_messages.py there)
// against the trees they must give.
#include <gtest/gtest.h>

#include <QProcess>
#include <QString>
#include <QStringList>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "store/mail/mailmessage.h"
#include "tests/support/mailtree.h"
#include "tests/support/test_env.h"

namespace fs = std::filesystem;

namespace {

std::string ReadFile(const fs::path& path) {
  return ondo::test::ReadAll(path.string());
}

fs::path MessageFolder() { return ondo::test::SourcePath("tests/store/data/mime"); }

// Holds the process in UTC while it lives, so that times in the trees do not depend on the
// machine's zone. The C library takes a changed TZ over for certain through tzset, hence the call
// after each change.
class UtcZone {
 public:
  UtcZone() {
    setenv("TZ", "UTC", 1);
    tzset();
  }
  ~UtcZone() {
    unsetenv("TZ");
    tzset();
  }
};

}  // namespace

TEST(MailFolder, EveryMessageGivesItsTree) {
  UtcZone zone;
  int messages = 0;
  for (const auto& entry : fs::directory_iterator(MessageFolder())) {
    if (entry.path().extension() != ".eml") continue;
    ++messages;
    fs::path treeFile = entry.path();
    treeFile.replace_extension(".tree");
    // The caller's buffer: the parser keeps ranges of it.
    const std::string bytes = ReadFile(entry.path());
    // Declared after the bytes, so it is destroyed before the buffer its ranges point into.
    ondo::TMailMessage2000 message;
    message.ParseText(bytes, true);
    EXPECT_EQ(ondo::test::MailTreeText(message), ReadFile(treeFile)) << entry.path().filename();
  }
  // Without this, a folder with no messages would pass without a single comparison.
  EXPECT_GE(messages, 10);
}

TEST(MailFolder, TreeHelperPrintsAMessageFile) {
  QProcess helper;
  // The helper is a process of its own and gets its zone through its environment.
  // setProcessEnvironment replaces the whole set, so it starts from the current one.
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("TZ", "UTC");
  helper.setProcessEnvironment(env);
  const fs::path message = MessageFolder() / "nested.eml";
  helper.start(QString::fromStdString(ondo::test::HelperPath("mime_tree")),
               QStringList{QString::fromStdString(message.string())});
  ASSERT_TRUE(helper.waitForFinished(60000));
  EXPECT_EQ(helper.exitCode(), 0);
  EXPECT_EQ(helper.readAllStandardOutput().toStdString(), ReadFile(MessageFolder() / "nested.tree"));
}

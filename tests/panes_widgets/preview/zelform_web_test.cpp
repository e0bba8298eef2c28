// The query pop-up in a real browser engine: a probe under xvfb-run posts the
// template to a loopback page and follows what the answer page does.
#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <unistd.h>

#include "tests/panes_widgets/web_probe.h"

namespace ondo::test {
namespace {

// Runs the pop-up's probe in the given mode and returns what it printed; the process's exit code
// comes back through the pointer.
std::string RunProbe(const std::string& mode, bool sandboxVariable, int* exitCode) {
  return RunWebProbe("tests/zel_web_probe", mode, sandboxVariable, exitCode);
}

class ZelWebTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Skipping in SetUp keeps the test body from running, so no probe is started without a
    // display.
    if (!HaveXvfb()) GTEST_SKIP() << "Xvfb is not installed";
  }
};

TEST_F(ZelWebTest, TheTemplatePostsTheQueryAndTheAnswerPageDrivesThePopUp) {
  int code = 0;
  const std::string out = RunProbe("query", true, &code);
  // Asserted first, because the lines of a run that did not reach its end prove nothing.
  ASSERT_EQ(code, 0) << out;
  // Four words arrive as the query and six as the context, with the other field empty; 200
  // characters without a space still count as a query.
  EXPECT_NE(out.find("p=[one two three four] context=[]"), std::string::npos) << out;
  EXPECT_NE(out.find("p=[] context=[one two three four five six]"), std::string::npos) << out;
  EXPECT_NE(out.find("p=[" + std::string(200, 'x') + "] context=[]"), std::string::npos) << out;
  // The script tag is the sixth word of a context and has to reach the answer page unchanged, as
  // characters and not as markup.
  EXPECT_NE(out.find("context=[a b c d e <script>document.title='ran'</script>]"), std::string::npos)
      << "the context arrives as text: " << out;
  EXPECT_NE(out.find("opacity=127"), std::string::npos) << out;
  EXPECT_NE(out.find("hidden"), std::string::npos) << out;
  EXPECT_NE(out.find("opened=http://127.0.0.1:"), std::string::npos) << out;
  // The link to a file must leave no trace among the opened addresses, unlike the web address
  // above.
  EXPECT_EQ(out.find("opened=file:"), std::string::npos) << out;
  EXPECT_NE(out.find("other=0"), std::string::npos) << "the pop-up itself never followed the link: " << out;
}

TEST_F(ZelWebTest, ASilentServerGivesTheUnavailablePage) {
  int code = 0;
  const std::string out = RunProbe("silent", true, &code);
  EXPECT_EQ(code, 0) << out;
  // The number of milliseconds or seconds after the equals sign varies, so only the text before it
  // is compared.
  EXPECT_NE(out.find("unavailable after="), std::string::npos) << out;
}

TEST_F(ZelWebTest, AsRootWithoutTheSandboxVariableNoViewIsMade) {
  if (geteuid() != 0) GTEST_SKIP() << "runs as root only";
  int code = 0;
  // The variable is withheld here: the engine does not run as root with its sandbox on, so the
  // form has to fall back to the text browser.
  const std::string out = RunProbe("noengine", false, &code);
  EXPECT_EQ(code, 0) << out;
  EXPECT_NE(out.find("engine=0 view=0"), std::string::npos) << out;
  EXPECT_NE(out.find("textbrowser=zelunavailable.html Not available"), std::string::npos) << out;
}

}  // namespace
}  // namespace ondo::test

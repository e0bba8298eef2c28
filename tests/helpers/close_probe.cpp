// Runs CloseRunningInstance for the base name and prints what happened:
// "asked <question>" when the user is asked, "lookup <pid>" when the text
// extractor of the copy with that pid is looked up, "returned" when the call
// came back. Exit code 0 after "returned"; a declined close ends the process
// with the program's own exit code.
//
//   close_probe <base name> yes|no|headless [self] [fast] [extractor=<pid>] [texts=<folder>]
//     yes, no   a display answers the question so
//     headless  no display: the box gives its default answer
//     self      this process publishes the window named by "OndoAppWindowHandle"
//     fast      the waits run on a clock that moves ten times faster
//     extractor the running copy's text extractor is process <pid>
//     texts     the translated texts are read from <folder>
#include <unistd.h>

#include <QCoreApplication>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>

#include "core/closerunning.h"
#include "core/processstate.h"
#include "core/singleinstance.h"
#include "core/text/translations.h"
#include "platform/messagebox.h"
#include "platform/winbus.h"

using namespace ondo;

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: close_probe <base name> yes|no|headless [self] [fast] [extractor=<pid>] [texts=<folder>]\n");
    return 2;
  }
  QCoreApplication app(argc, argv);
  ProcessIdentity identity = Identity();
  identity.baseName = argv[1];
  identity.productName = "Ondo";
  SetIdentity(identity);

  const std::string answer = argv[2];
  if (answer != "headless") {
    setenv("ONDO_HEADLESS", "0", 1);
    const int reply = answer == "yes" ? platform::IDYES : platform::IDNO;
    platform::SetMessageBoxDisplay([reply](const platform::MessageBoxRequest& request) {
      std::printf("asked %s\n", request.text.c_str());
      std::fflush(stdout);
      return platform::MessageBoxReply{reply, false};
    });
  }
  std::unique_ptr<platform::MessageWindow> own;
  std::uint32_t now = 0;
  for (int i = 3; i < argc; ++i) {
    const std::string option = argv[i];
    if (option == "self") {
      own = std::make_unique<platform::MessageWindow>("TDesktopMainForm", "Ondo", [](platform::Msg&) { return true; });
      WriteWindowHandleValue(kAppWindowHandleValue, own->Handle());
    } else if (option == "fast") {
      SetInstanceClock({[&now] { return now; },
                        [&now](int ms) {
                          std::this_thread::sleep_for(std::chrono::milliseconds(ms / 10));
                          now += static_cast<std::uint32_t>(ms);
                        },
                        {}});
    } else if (option.rfind("texts=", 0) == 0) {
      if (!Translations().LoadFromFolder(option.substr(6))) return 3;
    } else if (option.rfind("extractor=", 0) == 0) {
      const pid_t extractor = static_cast<pid_t>(std::atol(option.c_str() + 10));
      SetRunningExtractorLookup([extractor](pid_t copy) {
        std::printf("lookup %d\n", static_cast<int>(copy));
        std::fflush(stdout);
        return extractor;
      });
    }
  }
  CloseRunningInstance();
  std::puts("returned");
  return 0;
}

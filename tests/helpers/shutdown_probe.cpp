// Runs the shutdown over a stand-in main window and prints what it started
// and the exit code it recorded.
//
//   shutdown_probe <restart 0|1> <hand-over path or -> <hand-over requested 0|1>
//                  <normal|embedded> <debugger 0|1> <start succeeds 0|1>
// Prints one line "start <program> [arguments...]" per start, then
// "code <recorded exit code>".
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "core/exitcodes.h"
#include "core/shutdown.h"
#include "core/startmodes.h"

namespace {

class TStandInWindow : public ondo::TMainWindowBase {
 public:
  TStandInWindow(bool restart, std::string handOver) : restart_(restart), handOver_(std::move(handOver)) {}
  bool RestartRequested() const override { return restart_; }
  std::string HandOverPath() const override { return handOver_; }
  QWidget* Widget() override { return nullptr; }

 private:
  bool restart_;
  std::string handOver_;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 7) return 2;
  const bool startSucceeds = std::string(argv[6]) == "1";
  const bool debugger = std::string(argv[5]) == "1";
  if (std::string(argv[4]) == "embedded") {
    ondo::SetCommandLine({"embedded", "4242"});
    ondo::SetStartupMode("embedded", "4242");
    ondo::ApplyStartModeValues(ondo::StartValues());
  }
  ondo::StartValues().handOverRequested = std::string(argv[3]) == "1";
  ondo::SetShutdownHooks({[startSucceeds](const std::string& program, const std::vector<std::string>& args) {
                            std::string line = "start " + program;
                            for (const std::string& arg : args) line += " " + arg;
                            std::puts(line.c_str());
                            return startSucceeds;
                          },
                          [debugger] { return debugger; }, [] { return std::string("/opt/ondo/ondo"); }});
  const std::string handOver = argv[2];
  std::unique_ptr<ondo::TMainWindowBase> window =
      std::make_unique<TStandInWindow>(std::string(argv[1]) == "1", handOver == "-" ? "" : handOver);
  ondo::ShutdownProgram(window);
  ondo::SetExitCode(ondo::kExitNormal);
  std::printf("code %d\n", ondo::RecordedExitCode());
  return 0;
}

// The memory dump over the real index library: each database's line says
// load=1 exactly when the library's work step answers that work is left.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "core/logs/usagelog.h"
#include "mainwindow/window/memorywatch.h"
#include "store/indexbinding.h"
#include "tests/mainwindow/window_fixture.h"
#include "tests/support/forwarding_core.h"

namespace ondo {
namespace {

// The bound core, with the work step's answer chosen by the test.
class WorkLeftCore : public test::ForwardingCore {
 public:
  explicit WorkLeftCore(IOndo* real) : ForwardingCore(platform::ComPtr<IOndo>(real)) {}
  bool workLeft = false;
  // The real step still runs, so its effects and its result code stay the library's own. Only the
  // answer is changed, and only towards "work is left": with workLeft false the library's answer
  // passes through. A caller may pass no pointer for the answer.
  HRESULT WorkStep(bool* idle) override {
    const HRESULT result = Real().WorkStep(idle);
    if (workLeft && idle) *idle = false;
    return result;
  }
};

class MemoryDumpTest : public test::WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    UsageLogContext context;
    // This is the folder Dump() reads usage.log from, set before the session start is logged.
    context.dataFolder = [] { return test::TestRoot(); };
    SetUsageLogContext(context);
    LogSessionStart();
  }
  void TearDown() override {
    SetUsageLogContext({});
    ResetUsageLogState();
    WindowTest::TearDown();
  }
  std::string Dump() {
    const std::string path = platform::JoinPath(test::TestRoot(), "usage.log");
    // Removed first, so the returned text cannot match on lines of an earlier dump.
    std::remove(path.c_str());
    TMemoryDumpSources sources;
    sources.privateBytes = [] { return std::uint64_t{1}; };
    sources.workingSet = [] { return std::uint64_t{1}; };
    sources.nowTick = [] { return std::uint32_t{2}; };
    sources.dataFolder = test::TestRoot();
    DumpMemoryUsage(sources);
    return test::ReadAll(path);
  }
};

TEST_F(MemoryDumpTest, LoadTellsWhetherTheLibraryHasWorkLeft) {
  Open();
  platform::ComPtr<WorkLeftCore> core(new WorkLeftCore(IndexCore()));
  // The core bound until now is kept and bound again at the end, before the fixture's own
  // tear-down. The checks between are EXPECTs, so a failing one still reaches that call.
  platform::ComPtr<IOndo> real = ReplaceIndexCore(platform::ComPtr<IOndo>(core.Get()));
  const std::string idle = Dump();
  EXPECT_NE(idle.find("BEGIN MEMORY USAGE DUMP"), std::string::npos) << idle;
  EXPECT_NE(idle.find("(100) load=0 "), std::string::npos) << idle;
  core->workLeft = true;
  const std::string busy = Dump();
  EXPECT_NE(busy.find("(100) load=1 "), std::string::npos) << busy;
  ReplaceIndexCore(real);
}

}  // namespace
}  // namespace ondo

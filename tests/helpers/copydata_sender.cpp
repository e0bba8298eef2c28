// Sends one WM_COPYDATA to a published window, as an outside program would.
//
//   copydata_sender <class> <title> <id> <bytes>
//     finds the window by class and title (waiting up to 10 s for it to be
//     published), sends the bytes with the id and prints the result.
//     Exit code 0 when it was answered, 2 when no window was found, 3 when
//     the send failed.
#include <QCoreApplication>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/winbus.h"
#include "tests/support/published_window.h"

using namespace ondo::platform;

int main(int argc, char** argv) {
  if (argc < 5) {
    std::fprintf(stderr, "usage: copydata_sender <class> <title> <id> <bytes>\n");
    return 1;
  }
  QCoreApplication app(argc, argv);
  const HWND target = ondo::test::WaitForPublishedWindow(argv[1], argv[2]);
  if (target == 0) return 2;
  MessageWindow self;
  LRESULT result = 0;
  if (!SendCopyData(target, self.Handle(), std::strtoull(argv[3], nullptr, 10), argv[4], 10000, &result)) return 3;
  std::printf("%lld\n", static_cast<long long>(result));
  return 0;
}

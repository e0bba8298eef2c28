// Posts one message to a published window of this user.
//
//   window_poster <class> <title> <message> [wParam [lParam]]
// <message> is a number or the name of a registered message. Exit code 0
// when posted, 1 when no such window exists or the post failed.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/winbus.h"

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: window_poster <class> <title> <message> [wParam [lParam]]\n");
    return 2;
  }
  using namespace ondo::platform;
  const HWND hwnd = FindWindow(argv[1], argv[2]);
  if (hwnd == 0) return 1;
  char* end = nullptr;
  unsigned long message = std::strtoul(argv[3], &end, 10);
  if (*end != '\0') message = RegisterWindowMessage(argv[3]);
  const WPARAM wParam = argc > 4 ? std::strtoull(argv[4], nullptr, 10) : 0;
  const LPARAM lParam = argc > 5 ? std::strtoll(argv[5], nullptr, 10) : 0;
  return PostMessage(hwnd, static_cast<std::uint32_t>(message), wParam, lParam) ? 0 : 1;
}

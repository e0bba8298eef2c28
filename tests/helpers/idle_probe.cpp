// Prints the idle time the display reports ("display=<ms>" or
// "display=none") and the idle time the program uses ("idle=<ms>").
#include <cstdio>

#include "core/idletime.h"

int main() {
  const auto display = ondo::DisplayIdleMilliseconds();
  if (display) {
    std::printf("display=%u\n", *display);
  } else {
    std::printf("display=none\n");
  }
  std::printf("idle=%u\n", ondo::IdleTime());
  return 0;
}

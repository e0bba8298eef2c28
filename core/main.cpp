// The program's entry point. The start-up sequence and its modes build on
// this; until then the program reports what it is and ends normally.
#include <QApplication>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  // Without a display the program runs headless rather than failing to start.
  const char* x = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  if (!std::getenv("QT_QPA_PLATFORM") && !(x && *x) && !(wayland && *wayland)) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
  }
  QApplication app(argc, argv);
  std::printf("Ondo %s\n", ONDO_VERSION_TEXT);
  return 0;
}

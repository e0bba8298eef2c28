// The program's entry point. The start-up sequence and its modes build on
// this; until then the program reports what it is and ends normally.
#include <QApplication>
#include <cstdio>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  std::printf("Ondo %s\n", ONDO_VERSION_TEXT);
  return 0;
}

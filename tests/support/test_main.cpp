// Shared main of every test executable: a Qt application object (a widget
// one, on the offscreen platform, for widget tests), headless message boxes,
// and fresh per-test folders.
#include <gtest/gtest.h>

#include <QCoreApplication>
#ifdef ONDO_TEST_WIDGETS
#include <QApplication>

#include "core/widgets/qtdisplayinfo.h"
#endif
#include <cstdlib>
#include <memory>

namespace ondo::test {
void InstallFreshFolders();
}

int main(int argc, char** argv) {
  setenv("ONDO_HEADLESS", "1", 1);
  ::testing::InitGoogleTest(&argc, argv);
  std::unique_ptr<QCoreApplication> app;
#ifdef ONDO_TEST_WIDGETS
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  app = std::make_unique<QApplication>(argc, argv);
  ondo::InstallQtDisplayInfo();
#else
  app = std::make_unique<QCoreApplication>(argc, argv);
#endif
  ondo::test::InstallFreshFolders();
  return RUN_ALL_TESTS();
}

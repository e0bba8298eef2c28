#include "core/terminationsignals.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QWidget>
#include <csignal>

namespace ondo {
namespace {

// A signal that comes before the main window is kept and closes the window
// once it is set, on the user-interface thread.
TEST(TerminationSignals, SigtermClosesTheMainWindowAsItsOwnCloseDoes) {
  ASSERT_TRUE(InstallTerminationSignals());
  ASSERT_EQ(std::raise(SIGTERM), 0);
  QDeadlineTimer deadline(10000);
  while (!TerminationRequested() && !deadline.hasExpired()) QCoreApplication::processEvents();
  ASSERT_TRUE(TerminationRequested());

  QWidget window;
  window.show();
  ASSERT_TRUE(window.isVisible());
  SetTerminationTarget(&window);
  while (window.isVisible() && !deadline.hasExpired()) QCoreApplication::processEvents();
  EXPECT_FALSE(window.isVisible());
  SetTerminationTarget(nullptr);
}

}  // namespace
}  // namespace ondo

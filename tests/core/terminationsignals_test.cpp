#include "core/terminationsignals.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <csignal>

namespace ondo {
namespace {

// A signal that comes before the main window is kept and closes the window
// once its target is set, on this (the user-interface) thread.
TEST(TerminationSignals, SigtermClosesTheMainWindowAsItsOwnCloseDoes) {
  ASSERT_TRUE(InstallTerminationSignals());
  ASSERT_EQ(std::raise(SIGTERM), 0);
  QDeadlineTimer deadline(10000);
  while (!TerminationRequested() && !deadline.hasExpired()) QCoreApplication::processEvents();
  ASSERT_TRUE(TerminationRequested());

  int closed = 0;
  SetTerminationTarget([&] { ++closed; });
  while (closed == 0 && !deadline.hasExpired()) QCoreApplication::processEvents();
  EXPECT_EQ(closed, 1);
  SetTerminationTarget({});
}

}  // namespace
}  // namespace ondo

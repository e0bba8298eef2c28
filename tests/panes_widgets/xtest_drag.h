#pragma once
// A drag with the real pointer through XTest, for the widget tests.
#include <QPoint>
#include <functional>

namespace ondo::test {

// A thread of its own presses the first button on `from` (global
// co-ordinates), moves to `to` in steps and waits until `look` (called on
// the test's thread while the drag runs) returns true before it lets go.
// False when the display did not take the events or `look` never agreed.
bool XTestDrag(QPoint from, QPoint to, const std::function<bool()>& look);

}  // namespace ondo::test

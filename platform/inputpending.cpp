/*
 * Answers whether a press has arrived, from one process-wide State guarded by a mutex.
 * UserInputPending polls the installed source at a limited rate and latches a press in
 * State::pending; DiscardPendingInput drains the source and clears the latch. The X source keeps
 * its own connection, so reading it takes no events from Qt's.
 */
#include "platform/inputpending.h"

#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>

#include <chrono>
#include <mutex>

namespace ondo::platform {
namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kReadInterval = std::chrono::microseconds(250);

class TDisplayInputSource : public IInputEventSource {
 public:
  TDisplayInputSource(Display* display, int opcode) : display_(display), opcode_(opcode) {}
  ~TDisplayInputSource() override { XCloseDisplay(display_); }

  bool ReadPresses() override {
    bool pressed = false;
    // QueuedAfterReading reads what the connection holds without blocking.
    while (XEventsQueued(display_, QueuedAfterReading) > 0) {
      XEvent event;
      XNextEvent(display_, &event);
      // The cookie's extension and evtype are filled in without XGetEventData, and nothing more of
      // the event is needed.
      if (event.type == GenericEvent && event.xcookie.extension == opcode_ &&
          (event.xcookie.evtype == XI_RawKeyPress || event.xcookie.evtype == XI_RawButtonPress))
        pressed = true;
    }
    return pressed;
  }

 private:
  Display* display_;
  int opcode_;
};

struct State {
  std::mutex mutex;
  std::unique_ptr<IInputEventSource> source;
  std::function<bool()> applicationActive;
  bool pending = false;
  Clock::time_point lastRead{};
};

// The state is allocated once and never destroyed, so calls made during static destruction still
// find a valid mutex.
State& TheState() {
  static State* state = new State;  // asked until the process ends
  return *state;
}

}  // namespace

std::unique_ptr<IInputEventSource> OpenDisplayInputSource() {
  Display* display = XOpenDisplay(nullptr);
  if (!display) return nullptr;
  int opcode = 0, firstEvent = 0, firstError = 0;
  // 2.1 and later deliver raw events to the root window also during grabs.
  int major = 2, minor = 2;
  if (!XQueryExtension(display, "XInputExtension", &opcode, &firstEvent, &firstError) ||
      XIQueryVersion(display, &major, &minor) != Success) {
    // From here each failure closes the connection; on success the source takes it over and closes
    // it in its destructor.
    XCloseDisplay(display);
    return nullptr;
  }
  unsigned char bits[XIMaskLen(XI_LASTEVENT)] = {};
  XISetMask(bits, XI_RawKeyPress);
  XISetMask(bits, XI_RawButtonPress);
  XIEventMask mask;
  mask.deviceid = XIAllDevices;  // the test devices of XTest included
  mask.mask_len = sizeof bits;
  mask.mask = bits;
  XISelectEvents(display, DefaultRootWindow(display), &mask, 1);
  // Waits until the server has handled the selection, so presses made after the return are
  // reported.
  XSync(display, False);
  return std::make_unique<TDisplayInputSource>(display, opcode);
}

void SetInputEventSource(std::unique_ptr<IInputEventSource> source) {
  State& state = TheState();
  std::lock_guard lock(state.mutex);
  state.source = std::move(source);
  state.pending = false;
  state.lastRead = {};
}

bool HasInputEventSource() {
  State& state = TheState();
  std::lock_guard lock(state.mutex);
  return state.source != nullptr;
}

void SetApplicationActiveTest(std::function<bool()> test) {
  State& state = TheState();
  std::lock_guard lock(state.mutex);
  state.applicationActive = std::move(test);
}

void DiscardPendingInput() {
  State& state = TheState();
  std::lock_guard lock(state.mutex);
  if (state.source) state.source->ReadPresses();
  state.pending = false;
  // A zero time makes the next UserInputPending read at once instead of waiting out the interval.
  state.lastRead = {};
}

bool UserInputPending() {
  State& state = TheState();
  std::lock_guard lock(state.mutex);
  // A latched press is answered without touching the display or the clock.
  if (state.pending || !state.source) return state.pending;
  const Clock::time_point now = Clock::now();
  if (now - state.lastRead < kReadInterval) return false;
  state.lastRead = now;
  if (!state.source->ReadPresses()) return false;
  // The test runs with the mutex held, so it must not call back into these functions. Without a
  // test the press is dropped.
  state.pending = state.applicationActive && state.applicationActive();
  return state.pending;
}

}  // namespace ondo::platform

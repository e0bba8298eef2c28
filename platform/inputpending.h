#pragma once
// Whether the user pressed a key or a mouse button while the user-interface
// thread is busy (a search that may give way to typing). Qt's event loop
// cannot tell while its thread works, so the layer reads the display on a
// connection of its own: an X connection that selects XInput 2 raw key-press
// and button-press events on the root window. Such events reach this
// connection whichever window has the focus; they count only while this
// program is the active application.
//
// Use, all on the user-interface thread: a search that may be interrupted
// calls DiscardPendingInput when it starts (presses queued before it do not
// count), then asks UserInputPending while it works. A press seen stays
// pending until the next DiscardPendingInput.
//
// Without an X display (offscreen, Wayland without XWayland) or without
// XInput 2 there is no source and input is never pending. The program
// installs the source and the test for the active application at start-up;
// tests install their own.
#include <functional>
#include <memory>

namespace ondo::platform {

// Where presses come from.
class IInputEventSource {
 public:
  virtual ~IInputEventSource() = default;
  // Reads what arrived without blocking; true when at least one key or
  // button press arrived since the last call.
  virtual bool ReadPresses() = 0;
};

// The display's raw key and button presses on a connection of its own (the
// display of $DISPLAY); null when it cannot be opened or has no XInput 2.
std::unique_ptr<IInputEventSource> OpenDisplayInputSource();

// The source the layer reads from now on (null: none). The layer owns it.
void SetInputEventSource(std::unique_ptr<IInputEventSource> source);
bool HasInputEventSource();

// Whether this program is the active application (the display layer above
// asks its application object). Empty: never, so no input is ever pending.
void SetApplicationActiveTest(std::function<bool()> test);

// Forgets every press that arrived so far.
void DiscardPendingInput();

// True when a press arrived after the last DiscardPendingInput and was read
// while this program was the active application. The source is read at most
// once every 250 microseconds; a press read while another application is
// active is dropped.
bool UserInputPending();

}  // namespace ondo::platform

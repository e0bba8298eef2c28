#pragma once
// Whether the machine is connected to a network, from the system's network
// information backend (NetworkManager and the like, through Qt). The backend
// is loaded at the first question and kept for the process. With no backend,
// or a backend that cannot tell, the answer is "connected": requests then
// fail on their own. Any thread.
namespace ondo::platform {

// True only when the backend reports the network as disconnected.
bool NetworkDisconnected();

}  // namespace ondo::platform

#pragma once
// Co-ordination with the deskband components: the taskbar toolbar's worker
// ("OndoDeskBandWorker") and loader ("OndoDeskBandLoader") windows, and the
// mail client's toolbars ("MsoCommandBar" titled with the product name).
// They are found among the published windows of this user and driven by the
// registered message "WM_ONDO_DESKBAND": 0 unloads worker and loader, 4 (to
// the loader) closes the worker, 5 (to the loader) starts it.
#include <cstdint>
#include <string>

#include "platform/winbus.h"

namespace ondo {

inline constexpr const char* kDeskbandWorkerClass = "OndoDeskBandWorker";
inline constexpr const char* kDeskbandLoaderClass = "OndoDeskBandLoader";
inline constexpr const char* kOfficeToolbarClass = "MsoCommandBar";

// False in the workgroup-server edition; else whether a window of the worker
// (or loader) class exists.
bool DeskbandWindowExists(bool worker);
void PostDeskbandCommand(platform::WPARAM wParam, platform::LPARAM lParam, bool toWorker, bool toLoader);
void PostToOfficeToolbars();
// Posts to every window of other processes whose class (when given) and
// title (when given) are equal to the ones passed.
void PostToMatchingWindows(std::uint32_t message, platform::WPARAM wParam, platform::LPARAM lParam,
                           const std::string& title, const std::string& className);
// Asks the deskband to close (the worker alone first, when asked) and waits
// up to 5000 ms in 200 ms steps; true when the awaited windows are gone.
bool CloseDeskband(bool workerFirst);
// Asks the loader to start the worker and waits up to 5000 ms for it.
bool StartDeskband(bool wanted);

}  // namespace ondo

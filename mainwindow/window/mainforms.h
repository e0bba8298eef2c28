#pragma once
// The process-wide tables of the main windows and their header forms, two
// entries each, indexed by interface index (0 the desktop window, 1 the
// window embedded in a mail client). User-interface thread only.
class QWidget;

namespace ondo {

class TMainForm;

inline constexpr int kDesktopInterface = 0;
inline constexpr int kEmbeddedInterface = 1;

// Null outside 0..1 or while no window of that interface exists.
TMainForm* MainFormOf(int interfaceIndex);
void RegisterMainForm(int interfaceIndex, TMainForm* form);
QWidget* HeaderFormOf(int interfaceIndex);
void RegisterHeaderForm(int interfaceIndex, QWidget* form);

}  // namespace ondo

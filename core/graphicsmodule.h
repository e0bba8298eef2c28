#pragma once
// The graphics module: a Qt resource file in the program folder whose
// pictures the forms load by name below ":/graphics/".
#include <string>

namespace ondo {

inline constexpr const char* kGraphicsResourceRoot = "/graphics";

// "murragraphics.rcc" in the portal edition, else "ondographics.rcc".
std::string GraphicsModuleFileName();
// Loads the module by its full path; false when it cannot be loaded. A
// module loaded before is unloaded first.
bool LoadGraphicsModule(const std::string& path);
void UnloadGraphicsModule();
// The path of the loaded module, "" when none.
std::string GraphicsModulePath();

}  // namespace ondo

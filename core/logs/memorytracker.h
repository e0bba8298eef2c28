#pragma once
// The memory tracker, a diagnostic switched on by the setting [General]
// "DetectMemoryLeaks": while it is installed, every block that the installing
// thread allocates with operator new is recorded with the call stack of the
// allocation; releases on any thread forget their block. At the end of the
// process the blocks never freed are written to a report, grouped by where
// they were allocated, largest first.
//
// The program's operator new and delete pass straight to malloc and free
// while no tracker is installed.
#include <cstdint>
#include <string>

namespace ondo {

// Starts tracking the calling thread; the report goes to `reportPath` (the
// data folder's "ondomemory.log") when the process ends or WriteLeakReport
// is called.
void InstallMemoryTracker(const std::string& reportPath);
bool MemoryTrackerInstalled();
// Writes the report and stops tracking; nothing when no tracker is installed.
// False when the report cannot be written.
bool WriteLeakReport();

}  // namespace ondo

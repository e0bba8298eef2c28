#pragma once
#include <string>

namespace ondo {

// The program's data folder: the one the start-up set, else the default one
// of the base name.
std::string StoreDataFolder();

}  // namespace ondo

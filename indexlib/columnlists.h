#pragma once
// Pieces of the index library's SQL text: numbered column and parameter
// lists.
#include <cstdint>
#include <string>

namespace ondo::indexlib {

// "c0, c1, ..." for `count` columns named `prefix` and a number.
inline std::string ColumnList(const char* prefix, int32_t count) {
  std::string list;
  for (int32_t i = 0; i < count; ++i) list += std::string(i ? ", " : "") + prefix + std::to_string(i);
  return list;
}

// "?first, ?first+1, ..." for `count` parameters.
inline std::string ParameterList(int32_t first, int32_t count) {
  std::string list;
  for (int32_t i = 0; i < count; ++i) list += (i ? ", ?" : "?") + std::to_string(first + i);
  return list;
}

}  // namespace ondo::indexlib

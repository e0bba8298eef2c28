#include "store/tabdata.h"

namespace ondo {

std::string TTabRowData::GetFieldText(int32_t field) {
  if (field < 0 || static_cast<size_t>(field) >= RowValues.size()) return {};
  return RowValues[static_cast<size_t>(field)];
}

void TTabRowData::Clear() {
  for (std::string& value : RowValues) value.clear();
}

}  // namespace ondo

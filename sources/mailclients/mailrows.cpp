#include "sources/mailclients/mailrows.h"

#include <exception>

#include "store/alldatabase.h"
#include "store/database.h"
#include "store/dbaccesslock.h"

namespace ondo {

std::vector<std::string> RowFields(std::int32_t row, const std::vector<std::int32_t>& fields, bool& loaded) {
  TDBAccessGuard guard;
  TDatabase* all = FindDatabase(kAllDatabaseIdValue);
  loaded = all != nullptr;
  std::vector<std::string> texts;
  for (const std::int32_t field : fields) texts.push_back(all ? all->GetFieldText(field, row) : std::string());
  return texts;
}

std::uint32_t ToUid(const std::string& text) {
  try {
    return static_cast<std::uint32_t>(std::stoul(text));
  } catch (const std::exception&) {
    return 0;
  }
}

std::int64_t ToPosition(const std::string& text) {
  try {
    return std::stoll(text);
  } catch (const std::exception&) {
    return -1;
  }
}

}  // namespace ondo

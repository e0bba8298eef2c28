/*
 * Picks a message's wording by id, falling back to the given English, and puts one value into the
 * text so chosen.
 */
#include "search/tree/treemanagertexts.h"

#include "core/text/translations.h"

namespace ondo {

std::string TreeText(const std::string& id, const std::string& english) {
  return Translations().Has(id) ? Translate(id) : english;
}

std::string FillText(std::string form, const std::string& value) {
  const std::size_t at = form.find("%s");
  if (at != std::string::npos) form.replace(at, 2, value);
  return form;
}

}  // namespace ondo

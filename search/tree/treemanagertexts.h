#pragma once
// The texts of the searches trees' messages: the translation of an id when
// the table has it, else the English text; "%s" filled in.
#include <string>

namespace ondo {

std::string TreeText(const std::string& id, const std::string& english);
// The first "%s" of the form replaced by the value.
std::string FillText(std::string form, const std::string& value);

}  // namespace ondo

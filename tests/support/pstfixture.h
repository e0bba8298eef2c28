#pragma once
// The real Outlook file among the shared sample documents (found by
// FixturePath; their README says what each holds). Tests read it in place
// and never write it.
#include <string>

#include "tests/support/test_env.h"

namespace ondo::test {

inline std::string PstFixturePath() { return FixturePath("testPST.pst"); }

}  // namespace ondo::test

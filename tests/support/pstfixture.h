#pragma once
// The real Outlook file among the shared sample documents (beside the
// source tree, in ../shared/fixtures/documents; its README says what it
// holds). Tests read it in place and never write it.
#include <string>

#include "tests/support/test_env.h"

namespace ondo::test {

inline std::string PstFixturePath() { return FixturePath("testPST.pst"); }

}  // namespace ondo::test

#pragma once
// The consistency check of the program's two searches trees, on when the
// setting General "CheckTrees" is (read once per run). A broken rule is
// reported to the crash handler as "Saved Searches Tree Assert (" + context
// + ")" and the internal-check failure (naming "TreeManager") is raised
// again. User-interface thread.
#include <string>

namespace ondo {

class TTreeManager;

void CheckTrees(const std::string& context);

// Every node of the manager's tree held against the rules; raises the
// internal-check failure at the first broken one.
void CheckTreeRules(const TTreeManager& manager);

// Forgets the setting read, so that the next check reads it again (tests).
void ResetTreeCheckSetting();

}  // namespace ondo

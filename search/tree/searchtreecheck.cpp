/*
 * Walks the node lists of the saved searches and favourites trees and raises an assertion failure
 * at the first node that breaks a rule. CheckTrees asks the setting first and reports a failure
 * before passing it on; CheckTreeRules checks one tree whatever the setting says. For a search
 * node, the node's values, its data's states and the file on disk are compared with each other.
 */
#include "search/tree/searchtreecheck.h"

#include <filesystem>
#include <optional>

#include "core/logs/assertion.h"
#include "core/logs/crashreport.h"
#include "core/settings/adminini.h"
#include "search/tree/searchnodedata.h"
#include "search/tree/searchnodevalues.h"
#include "search/saved/searchstatefile.h"
#include "search/tree/searchtrees.h"
#include "search/tree/treemanager.h"

namespace ondo {

namespace {

// Empty means not read yet: ChecksOn fills it and ResetTreeCheckSetting empties it again.
std::optional<bool>& CheckSetting() {
  static std::optional<bool> on;
  return on;
}

bool ChecksOn() {
  if (!CheckSetting()) {
    TAdminIni* ini = StateIni();
    // Without a state ini the answer is false, and that too is remembered until the reset.
    CheckSetting() = ini && ini->ReadBool("General", "CheckTrees", false);
  }
  return *CheckSetting();
}

void Rule(bool holds) { ONDO_ASSERT(holds, "TreeManager"); }

// The file's state meets the node and the data's states.
void CheckFileState(const TTreeNode* node, const TSearchNodeData& data, const TSearchState& file) {
  const std::string name = GetNodeName(node);
  Rule(file.Type == data.type);
  Rule(file.GetBaseName() == name);
  // The saved state decides which side applies: a server search needs a ServerLoc equal to the
  // data's location, a local one needs it empty.
  if (data.SavedState()->IsServerSearch()) {
    Rule(!GetNodeServerLoc(node).empty());
    Rule(file.IsServerSearch());
    Rule(GetNodeServerLoc(node) == data.GetLocation());
  } else {
    Rule(GetNodeServerLoc(node).empty());
  }
  Rule(data.SavedState()->GetBaseName() == name && data.SavedState()->IsCompatible(file));
  if (data.workingState) Rule(data.workingState->GetBaseName() == name && data.workingState->IsCompatible(file));
}

void CheckSearchNode(const TTreeNode* node) {
  Rule(node->data != nullptr);
  const TSearchNodeData& data = *node->data;
  Rule(GetNodeName(node) == data.GetName());
  Rule(!data.deleted);
  Rule(data.SavedState() != nullptr);
  std::error_code error;
  // With the error_code form a file system error reads as a missing file and breaks the rule
  // instead of throwing its own exception.
  Rule(std::filesystem::exists(data.GetFilePath(), error));
  std::unique_ptr<TSearchState> file;
  try {
    file = LoadSearchStateFile(data.GetFilePath());
  } catch (const std::exception&) {
    // A file that fails to load becomes null, so it surfaces as a broken rule, which CheckTrees
    // catches and reports.
    file.reset();
  }
  Rule(file != nullptr);
  CheckFileState(node, data, *file);
  if (std::filesystem::exists(data.GetWorkingCopyPath(), error)) {
    auto again = LoadSearchStateFile(data.GetFilePath());
    Rule(again != nullptr);
    CheckFileState(node, data, *again);
  }
}

}  // namespace

void CheckTreeRules(const TTreeManager& manager) {
  for (const TTreeNode* node : manager.Tree().Nodes()) {
    if (node->Caption().empty() && !IsServerStatusNode(node)) {
      // A node without a caption must be wholly blank; only server status nodes are excused.
      Rule(node->Text(1).empty() && node->data == nullptr);
      continue;
    }
    Rule(!node->Text(1).empty());
    if (IsServerFolderNode(node)) {
      Rule(node->ChildCount() > 0);
      for (const TTreeNode* child : node->Children()) Rule(IsSearchNode(child) || IsServerStatusNode(child));
    }
    if (IsSearchNode(node)) CheckSearchNode(node);
  }
}

void CheckTrees(const std::string& context) {
  if (!ChecksOn()) return;
  try {
    for (TTreeManager* manager : {SavedSearchesManager(), FavoritesManager()}) {
      if (manager) CheckTreeRules(*manager);
    }
  } catch (const AssertionFailure& failure) {
    ReportException("Saved Searches Tree Assert (" + context + ")", &failure, false);
    throw;
  }
}

void ResetTreeCheckSetting() { CheckSetting().reset(); }

}  // namespace ondo

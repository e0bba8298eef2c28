/*
 * Shows the warnings about server searches and, for a search that is not local, removes its node
 * from the saved-searches tree. Both handlers share g_open, which turns away a warning that
 * arrives while another box is running, and both go through ShowBox, whose box can be replaced.
 */
#include "mainwindow/searches/searchwarnings.h"

#include <QString>

#include "core/messages.h"
#include "core/text/translations.h"
#include "platform/folders.h"
#include "scanning/usersearch/searchvarconduit.h"
#include "scanning/usersearch/serversearchlink.h"
#include "search/saved/searchselection.h"
#include "search/tree/searchtrees.h"
#include "search/tree/treemanager.h"

namespace ondo {
namespace {

bool g_open = false;

TSearchWarningBox& Box() {
  static TSearchWarningBox box;
  return box;
}

void ShowBox(const std::string& text) {
  if (Box()) {
    Box()(text);
  } else {
    ShowMessageDialog(text, TMsgDlgType::Information, mbOK, 0, mrOk);
  }
}

// Set while a box is open, cleared also when the box raises.
class TOpenBox {
 public:
  TOpenBox() { g_open = true; }
  ~TOpenBox() { g_open = false; }
};

std::string Text(const char* id) {
  // Loads the translations on first use, so a warning does not depend on an earlier load.
  if (!Translations().Loaded()) Translations().LoadFromFolder(platform::ProgramFolder());
  return Translate(id);
}

std::string WithName(const char* id, const std::string& name) {
  // The name Budget goes in as "Budget", quotes included, at every "%s" in the text.
  return QString::fromStdString(Text(id)).replace("%s", QString::fromStdString("\"" + name + "\"")).toStdString();
}

}  // namespace

void SetSearchWarningBox(TSearchWarningBox box) { Box() = std::move(box); }

bool SearchWarningOpen() { return g_open; }

std::string UnpublishedSearchText(const std::string& name, bool remove) {
  return WithName(remove ? "IDS_WGCLIENT_UNPUBLISHEDSEARCH_REMOVE" : "IDS_WGCLIENT_UNPUBLISHEDSEARCH_WARNING", name);
}

std::string UnauthorizedSearchText(const std::string& name, bool remove) {
  return WithName(remove ? "IDS_WGCLIENT_UNAUTHORIZEDSEARCH_REMOVE" : "IDS_WGCLIENT_UNAUTHORIZEDSEARCH_WARNING", name);
}

bool ShowServerSearchWarning(std::uint32_t message, std::int32_t databaseId) {
  if (g_open) return false;
  // Set before the checks below; the destructor clears it again on each early return.
  TOpenBox open;
  if (databaseId != UISearchVarConduit().currentDatabaseId) return false;
  TTreeManager* manager = SavedSearchesManager();
  if (!manager) return false;
  // A copy, so the box names the search that was selected when the warning came in.
  const TSearchLocator locator = CurSearchSelectionInfo().locator;
  TTreeNode* node = manager->FindNode(locator, false);
  if (!node) return false;
  const bool unpublished = message == WM_UNPUBLISHED_SEARCH_WARNING;
  if (locator.local) {
    ShowBox(unpublished ? UnpublishedSearchText(locator.name, false) : UnauthorizedSearchText(locator.name, false));
    return true;
  }
  ShowBox(unpublished ? UnpublishedSearchText(locator.name, true) : UnauthorizedSearchText(locator.name, true));
  // The box ran messages: the tree may have changed meanwhile.
  if (SavedSearchesManager() == manager && manager->FindNode(CurSearchSelectionInfo().locator, false) == node) {
    // The selection moves away first, so that the node being deleted is not the selected one.
    manager->SelectFirstSearch();
    manager->DeleteNode(node);
  }
  return true;
}

bool ShowInvalidSearchWarning() {
  if (g_open) return false;
  TOpenBox open;
  ShowBox(Text("IDS_WGCLIENT_INVALIDSEARCH_REMOVE"));
  return true;
}

}  // namespace ondo

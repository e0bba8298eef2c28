/*
 * Carries the current search selection from one run to the next through the settings file.
 * Restoring tries the stored place first, then "Email", then the first search of the saved tree,
 * and shows an error only after all of these failed. A search file named on the command line takes
 * its own path straight to the commands object.
 */
#include "mainwindow/searches/searchselectionrestore.h"

#include <QFileInfo>
#include <QString>
#include <filesystem>

#include "core/messages.h"
#include "core/startmodes.h"
#include "core/text/translations.h"
#include "mainwindow/window/mainform.h"
#include "mainwindow/searches/savedsearchcommands.h"
#include "mainwindow/searches/searchesparts.h"
#include "platform/messagebox.h"
#include "search/saved/searchscreen.h"
#include "search/saved/searchselection.h"
#include "search/tree/searchtrees.h"
#include "search/tree/treemanager.h"

namespace ondo {

namespace {

// Null for a window without searches parts; both callers check for it.
TSavedSearchCommands* CommandsOf(TMainForm& form) { return form.Searches() ? form.Searches()->Commands() : nullptr; }

bool SelectVisible(TTreeManager* manager, const TSearchLocator& locator) {
  if (!manager || !manager->SelectSearch(locator, false, false, {})) return false;
  // Scrolling to the node is an extra: the result is true even when no single node is selected.
  if (TTreeNode* node = manager->GetSingleSelection()) manager->Tree().MakeVisible(node);
  return true;
}

std::string Text(const std::string& id, const std::string& english) {
  // The English text serves when the translations lack the id.
  return Translations().Has(id) ? Translate(id) : english;
}

bool SelectEmailOrFirst() {
  TTreeManager* saved = SavedSearchesManager();
  // The first search is tried only when selecting "Email" fails.
  return saved && (saved->SelectSearch(TSearchLocator("Email", true, ""), false, false, {}) ||
                   saved->SelectFirstSearch());
}

}  // namespace

void SaveSearchSelection(TSafeIni& ini) { CurSearchSelectionInfo().Save(ini); }

bool RestoreSearchSelection(TMainForm& form, TSafeIni& ini, bool firstRun) {
  // A window without the program's trees has nothing to restore.
  if (!SavedSearchesManager()) return false;
  // On a first run the stored selection is not loaded, and a failure shows no message.
  if (firstRun) return SelectEmailOrFirst();
  TCurSearchSelectionInfo& selection = CurSearchSelectionInfo();
  selection.Load(ini);
  // The stored facts stand until a search is put on screen from them.
  const TCurSearchSelectionInfo stored = selection;
  // `selection` refers to the shared object, so the copy above is what the rest works from after
  // this clears it.
  selection.Clear();
  bool shown = false;
  // The search on screen at the close comes back as it was left; a window
  // that another program opens to pick items starts from the saved terms.
  if (StartMode() != smFileOpen && (stored.place == kSelectionSavedTree || stored.place == kSelectionFavorites))
    ResumeWorkingCopyOnNextLoad(stored.locator);
  switch (stored.place) {
    case kSelectionSavedTree: shown = SelectVisible(SavedSearchesManager(), stored.locator); break;
    case kSelectionFavorites: shown = SelectVisible(FavoritesManager(), stored.locator); break;
    case kSelectionOpenedFile: {
      std::error_code error;
      TSavedSearchCommands* commands = CommandsOf(form);
      // The error code keeps the file check from throwing. An empty path, or a file that is gone,
      // leads to the fallback below.
      shown = commands && !stored.path.empty() && std::filesystem::is_regular_file(stored.path, error) &&
              commands->OpenSavedSearchFile(stored.path);
      break;
    }
    default: break;
  }
  // The empty locator replaces the request made above. It comes before the fallback, so a request
  // left over from a failed selection is not still waiting when "Email" is loaded.
  ResumeWorkingCopyOnNextLoad({});
  if (!shown) shown = SelectEmailOrFirst();
  if (!shown)
    ShowMessageBox(0, Text("IDS_332", "Error loading saved search at startup. Please re-install."),
                   Text("IDS_333", "Error"), platform::MB_OK | platform::MB_ICONERROR, platform::IDOK);
  return shown;
}

bool OpenSavedSearchArgument(TMainForm& form, const std::vector<std::string>& arguments) {
  if (arguments.empty()) return false;
  const QString first = QString::fromStdString(arguments.front());
  // Only the first argument counts, and letter case does not matter: "music.ONDO" is accepted.
  if (!first.endsWith(QLatin1String(kSavedSearchExtension), Qt::CaseInsensitive)) return false;
  TSavedSearchCommands* commands = CommandsOf(form);
  // A relative name is resolved against the current directory of the process.
  return commands && commands->OpenSavedSearchFile(QFileInfo(first).absoluteFilePath().toStdString());
}

}  // namespace ondo

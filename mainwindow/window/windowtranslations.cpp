#include "mainwindow/window/windowtranslations.h"

#include <QAction>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <string>

#include "core/text/translations.h"
#include "mainwindow/searches/favorites.h"
#include "mainwindow/window/formlink.h"
#include "mainwindow/commands/mainbars.h"
#include "mainwindow/window/mainform.h"
#include "mainwindow/preview/previewupdate.h"
#include "mainwindow/searches/savedsearchcommands.h"
#include "mainwindow/searchbar/searchactivation.h"
#include "mainwindow/searches/searchespane.h"
#include "mainwindow/searches/searchesparts.h"
#include "panes/header/headerpanel.h"
#include "panes/searches/searchestreeview.h"
#include "search/saved/savedsearch.h"
#include "search/tree/searchnodedata.h"
#include "search/tree/searchnodevalues.h"
#include "search/tree/searchtree.h"
#include "search/tree/searchtrees.h"
#include "search/tree/treemanager.h"
#include "store/tabs/columntable.h"
#include "store/tabs/tabtable.h"

namespace ondo {

namespace {

// The translation of an id, or nothing when the table has none (an unknown
// id would show as its own name).
bool TranslationOf(const std::string& id, std::string& text) {
  if (!Translations().Has(id)) return false;
  text = Translate(id);
  return !text.empty();
}

// The links whose captions have translation ids.
void TranslateLinks(TBarModel& model) {
  static const struct {
    const char* bar;
    const char* item;
    const char* id;
  } kLinks[] = {
      {"Search Toolbar", "SaveSearchAsButton", "SaveAs"},
      {"Contacts Toolbar", "OpenContactButton", "Open"},
      {"Contacts Toolbar", "NewContactButton", "NewContact"},
      {"Contacts Toolbar", "ForwardContactButton", "ForwardContact"},
      {"Contacts Toolbar", "NewContactEmailButton", "SendEmail"},
      {"Contacts Toolbar", "SendContactIMButton", "SendIM"},
      {"Email Toolbar", "OpenMailButton", "OpenEmail"},
      {"Email Toolbar", "NewEmailButton", "NewEmail"},
      {"Email Toolbar", "ReplyToAllButton", "ReplyAll"},
      {"Email Toolbar", "MoveEmailButton", "MoveEmail"},
  };
  for (const auto& entry : kLinks) {
    std::string text;
    TBar* bar = model.FindBar(entry.bar);
    if (!bar || !TranslationOf(entry.id, text)) continue;
    for (TBarLink& link : bar->links) {
      if (link.item == entry.item) link.userCaption = text;
    }
  }
}

void TranslateBarCaptions(TMainForm& form, TMainBars& bars) {
  static const struct {
    const char* bar;
    const char* id;
  } kBars[] = {{kActionsToolbar, "IDS_643"}, {"Favorites Toolbar", "IDS_644"}, {"Search Toolbar", "IDS_645"}};
  for (const auto& entry : kBars) {
    std::string text;
    if (!TranslationOf(entry.id, text)) continue;
    if (TBar* bar = bars.Model().FindBar(entry.bar)) bar->caption = text;
    if (auto* drawn = form.findChild<QToolBar*>(entry.bar)) drawn->setWindowTitle(QString::fromStdString(text));
  }
  if (QToolBar* actions = bars.ActionsToolbar()) {
    if (const TBar* bar = bars.Model().FindBar(kActionsToolbar))
      actions->setWindowTitle(QString::fromStdString(bar->caption));
  }
}

void TranslateFavoritesButtons(TFavorites& favorites) {
  QToolBar* bar = favorites.Bar();
  if (!bar) return;
  for (QAction* button : bar->actions()) {
    if (const TSearchNodeData* data = TFavorites::ButtonNodeData(button))
      button->setText(QString::fromStdString(FavoriteButtonCaption(data->GetCaption())));
  }
}

void RepaintTree(QTreeView* view) {
  if (view) view->viewport()->update();
}

// The column headers of the window's tabs show their (translated) captions.
TColumnCaptionView ColumnCaptionView() {
  TColumnCaptionView view;
  view.showCaption = [](TTabInfo&, TColumnInfo& column) {
    if (column.HeaderPanel && column.HeaderPanel->Inner()) column.HeaderPanel->Inner()->SetCaption(column.Caption);
  };
  return view;
}

}  // namespace

int TranslateSearchTreeCaptions(TSearchTree& tree, const std::function<void()>& changed) {
  int count = 0;
  for (TTreeNode* node : tree.Nodes()) {
    if (!IsSearchNode(node)) continue;
    const TSearchNodeData* data = node->data;
    if (data && data->type != kFactorySearch && data->type != kStandardSearch) continue;
    const std::string name = data ? data->GetName() : GetNodeName(node);
    std::string text;
    if (!TranslationOf("Favorites" + name, text) || GetNodeDisplayName(node) == text) continue;
    SetNodeDisplayName(node, text);
    ++count;
    if (changed) changed();
  }
  return count;
}

void ApplyTranslations(TMainForm& form, TMainBars& bars) {
  TranslateLinks(bars.Model());
  // The Actions toolbar shows the mirrored toolbar's links again.
  bars.RedrawActionsToolbar();
  TranslateBarCaptions(form, bars);
  // The Search Toolbar's Save As button shows its link's caption.
  if (auto* saveAs = form.findChild<QToolButton*>("SaveSearchAsToolButton")) {
    if (QAction* proxy = bars.LinkProxy("Search Toolbar", "SaveSearchAsButton", saveAs)) {
      QAction* old = saveAs->defaultAction();
      saveAs->setDefaultAction(proxy);
      if (old && old->parent() == saveAs) old->deleteLater();
    }
  }
  TSearchesParts* searches = form.Searches();
  TFavorites* favorites = searches ? searches->Favorites() : nullptr;
  if (TTreeManager* saved = SavedSearchesManager()) {
    TranslateSearchTreeCaptions(saved->Tree(), [favorites] {
      if (favorites) favorites->RefreshFavorites();
    });
  }
  if (TTreeManager* favoritesTree = FavoritesManager()) TranslateSearchTreeCaptions(favoritesTree->Tree());
  if (favorites) TranslateFavoritesButtons(*favorites);
  if (QWidget* progress = form.findChild<QWidget*>("ScanningProgressBar")) progress->setFont(QFont());
  if (TSearchesPane* pane = searches ? searches->Pane() : nullptr) {
    RepaintTree(pane->SearchesTree());
    RepaintTree(pane->FavoritesTree());
  }
  form.Activation().UpdateWindowCaption();
  TranslateColumnCaptions(form.InterfaceIndex(), ProgramColumnTranslator(), ColumnCaptionView());
  if (TSavedSearchCommands* commands = searches ? searches->Commands() : nullptr) commands->CaptionFolderCommands();
  form.UpdateResultCountStatus();
  if (form.ListPane()) form.ListPane()->update();
  if (TPreviewUpdate* preview = form.Preview()) preview->UpdateRightPane(true);
}

}  // namespace ondo

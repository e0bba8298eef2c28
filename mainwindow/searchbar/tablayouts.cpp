// TMainForm's per-tab layouts (sort orders, hidden tab buttons) and the
// searches pane's state in the settings store.
#include <QWidget>

#include "core/settings/adminini.h"
#include "core/settings/buildidentity.h"
#include "core/settings/productregistry.h"
#include "core/text/versiontexts.h"
#include "mainwindow/window/mainform.h"
#include "mainwindow/window/windowstate.h"
#include "panes/header/headerform.h"
#include "panes/list/listpane.h"
#include "panes/panesinstall.h"
#include "store/tabs/columntable.h"
#include "store/tabs/tabfacts.h"
#include "store/tabs/tabtable.h"

namespace ondo {

namespace {

// Layouts stored before this build are reset once.
constexpr const char* kLayoutResetVersion = "1031";
constexpr int32_t kResetColumnWidth = 50;

// Keyed by the tab's name, unlike the sort lists, which are keyed by its position: a tab named
// "Mail" in window 0 gives "UserHidMail0".
std::string UserHidKey(const TTabInfo& tab, int32_t window) { return "UserHid" + tab.Name + std::to_string(window); }

std::unique_ptr<TSortSpec> OneKey(int32_t field, bool descending) {
  auto spec = std::make_unique<TSortSpec>();
  spec->AddKey(field, descending);
  return spec;
}

// The column position showing the field; -1 when none does.
int32_t PositionOfField(const TTabInfo& tab, int32_t field) {
  for (int32_t i = 0; i < tab.ColumnCount(); ++i) {
    if (tab.Columns[static_cast<size_t>(i)].FieldId == field) return i;
  }
  return -1;
}

}  // namespace

// Overlays the stored layout on the tab table, so the table must be filled first. A tab with
// nothing usable in the store keeps the sort it already has.
void TMainForm::LoadTabLayouts(int32_t windowIndex) {
  TAdminIni* ini = StateIni();
  if (!ini) return;
  THeaderForm* header = ondo::HeaderForm(windowIndex);
  // A missing version reads as "0" and so counts as older than the reset version.
  const bool reset = CompareVersionTexts(ReadProductRegString("UIResetAtVer", "0", true), kLayoutResetVersion) < 0;
  if (reset) WriteProductRegString("UIResetAtVer", VersionText(), true);
  const std::vector<TabInfoPtr> tabs = TabTable(windowIndex);
  for (size_t position = 0; position < tabs.size(); ++position) {
    TTabInfo& tab = *tabs[position];
    if (reset) {
      if (tab.ColumnCount() > 0) tab.SortSpec = OneKey(tab.Columns[0].FieldId, false);
      for (TColumnInfo& column : tab.Columns) column.Width = kResetColumnWidth;
      if (header) header->ShowTabButton(tab.TabId, true);
      // The stored sort list and hidden mark are passed over in this load, not erased.
      continue;
    }
    const std::string text =
        ini->ReadString("Window", SortKeyName(windowIndex, static_cast<int>(position)), "");
    if (const std::optional<std::vector<TSortKey>> keys = ParseSortList(text); keys && !keys->empty()) {
      auto spec = std::make_unique<TSortSpec>();
      for (const TSortKey& key : *keys) {
        // The store holds column positions, the sort works on field ids. Positions without a field
        // are dropped, and the first key for a field wins: columns 2, 0, 2 sort by 2, then 0.
        const int32_t field = ColumnFieldId(key.column, tab);
        if (field >= 0 && !spec->FindField(field)) spec->AddKey(field, key.descending);
      }
      if (spec->Count() > 0) tab.SortSpec = std::move(spec);
    }
    // A missing entry reads as not hidden and leaves the button as it is.
    if (header && ini->ReadBool("General", UserHidKey(tab, windowIndex), false)) header->ShowTabButton(tab.TabId, false);
  }
}

void TMainForm::SaveTabLayouts(int32_t windowIndex) {
  TAdminIni* ini = StateIni();
  if (!ini) return;
  THeaderForm* header = ondo::HeaderForm(windowIndex);
  const std::vector<TabInfoPtr> tabs = TabTable(windowIndex);
  for (size_t position = 0; position < tabs.size(); ++position) {
    const TTabInfo& tab = *tabs[position];
    // A tab without a sort leaves its stored list untouched.
    if (tab.SortSpec) {
      std::vector<TSortKey> keys;
      for (int32_t i = 0; i < tab.SortSpec->Count(); ++i) {
        const TFieldSortInfo* key = tab.SortSpec->GetSortInfo(i);
        // Turns field ids back into the positions that LoadTabLayouts reads; a key whose field has
        // no column in the tab is not stored.
        const int32_t column = key ? PositionOfField(tab, key->FieldNumber()) : -1;
        if (column >= 0) keys.push_back(TSortKey{column, key->Backward()});
      }
      ini->WriteString("Window", SortKeyName(windowIndex, static_cast<int>(position)), FormatSortList(keys));
    }
    // A tab switched off (its source or feature is missing) has no button
    // whatever the user chose: what was stored for it stays.
    if (tab.Kind != kServerSearchTab && header && (tab.IsUserTab() || !IsTabDisabled(tab.TabId))) {
      ini->WriteBool("General", UserHidKey(tab, windowIndex), !header->TabButtonShown(tab.TabId));
    }
  }
}

// Writes the version along with the first sort orders; without it the next LoadTabLayouts would
// read "0", take the new layouts for old ones and reset them.
void TMainForm::ApplyFirstRunLayouts() {
  WriteProductRegString("UIResetAtVer", VersionText(), true);
  for (const TabInfoPtr& tab : TabTable(interfaceIndex_)) {
    if (tab->TabId == 0 || tab->TabId == 2 || tab->TabId == 3 || tab->TabId == 11) {
      tab->SortSpec = OneKey(4, true);
    } else if (tab->TabId == kWebTabId && tab->ColumnCount() > 0) {
      tab->SortSpec = OneKey(tab->Columns[0].FieldId, true);
    }
  }
}

void TMainForm::ApplyTabSortToListPane() {
  const TabInfoPtr tab = CurrentTabInfo(interfaceIndex_);
  auto* pane = static_cast<TListPane*>(listPane_);
  if (tab && tab->SortSpec && pane) pane->State().SetSortSpec(*tab->SortSpec);
}

void TMainForm::SaveSearchesPaneState() {
  TAdminIni* ini = StateIni();
  if (!ini || !Desktop()) return;
  // A hidden or zero-wide pane does not tell the wanted width, so the last known one is stored
  // instead.
  if (searchesPanel_->width() > 0 && searchesPanel_->isVisible()) searchesPaneWidth_ = searchesPanel_->width();
  // Asks whether the pane would show if the window did, so saving while the window itself is
  // hidden does not record the pane as switched off.
  ini->WriteBool("General", "SearchesPaneVisible", searchesPanel_->isVisibleTo(this));
  ini->WriteInteger("General", "SearchesPaneWidth", searchesPaneWidth_);
  ini->WriteInteger("General", "SearchesPaneTopSectionHeight", searchesPaneTopHeight_);
}

// Reads the keys SaveSearchesPaneState writes. With nothing stored, the pane starts visible in the
// workgroup server edition and hidden in the others, 100 wide.
void TMainForm::RestoreSearchesPaneState() {
  TAdminIni* ini = StateIni();
  if (!ini || !Desktop()) return;
  const bool visible = ini->ReadBool("General", "SearchesPaneVisible", Edition() == kEditionWorkgroupServer);
  searchesPaneWidth_ = ini->ReadInteger("General", "SearchesPaneWidth", 100);
  searchesPaneTopHeight_ = ini->ReadInteger("General", "SearchesPaneTopSectionHeight", 130);
  // A widget cannot have a negative width: a stored -5 gives 0.
  searchesPanel_->setFixedWidth(std::max(0, searchesPaneWidth_));
  searchesPanel_->setVisible(visible);
}

}  // namespace ondo

#include "mainwindow/results/sortclick.h"

namespace ondo {

namespace {

constexpr int32_t kDateField = 4;
constexpr int32_t kEmailTab = 2;
// Above this y a click on an e-mail column header is on its search field.
constexpr int32_t kEmailFieldTop = 12;

bool NewestFirstTab(int32_t tabId) { return tabId == 0 || tabId == 2 || tabId == 3 || tabId == 11; }

}  // namespace

bool SortKeyDescending(int32_t field, int32_t tabId, const THeaderClickRecord& click) {
  if (click.explicitDirection) return click.descending;
  return field == kDateField && NewestFirstTab(tabId);
}

void AddSortKey(TSortSpec& spec, int32_t field, int32_t tabId, const THeaderClickRecord& click) {
  spec.AddKey(field, SortKeyDescending(field, tabId, click));
}

bool HeaderClickFocusesField(int32_t tabId, int32_t y) { return tabId == kEmailTab && y > kEmailFieldTop; }

void ApplyHeaderClick(TSortSpec& spec, int32_t field, int32_t tabId, const THeaderClickRecord& click) {
  TFieldSortInfo* key = spec.FindField(field);
  if (!key) {
    if (!click.keepOtherKeys) spec.Clear();
    if (spec.Count() < kMaxHeaderSortKeys) AddSortKey(spec, field, tabId, click);
  } else if (!click.keepOtherKeys && spec.Count() > 1) {
    spec.Clear();
    AddSortKey(spec, field, tabId, click);
  } else {
    key->ToggleDirection();
  }
}

bool IsPlusKey(int virtualKey) { return virtualKey == 107 || virtualKey == 187; }
bool IsMinusKey(int virtualKey) { return virtualKey == 109 || virtualKey == 189; }

}  // namespace ondo

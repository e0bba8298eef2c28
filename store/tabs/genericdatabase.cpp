#include "store/tabs/genericdatabase.h"

#include <memory>

#include "core/mainwindowhandlers.h"
#include "store/datafolder.h"
#include "store/tabs/tabtable.h"

namespace ondo {

TGenericDatabase::TGenericDatabase(const TTabInfo& tab)
    : TUIDatabase(tab.DatabaseId, tab.Name, std::to_string(tab.DatabaseId), StoreDataFolder()) {
  SetLoadEvents(std::make_unique<TGenericLoadEvents>());
}

void TGenericLoadEvents::OnLoadStarting(int32_t databaseId, bool flag) {
  if (flag)
    PostToDesktopMainWindow(WM_GENERIC_LOAD_BEGIN, static_cast<platform::WPARAM>(databaseId), databaseId);
}

void TGenericLoadEvents::OnLoadCompleting(int32_t databaseId, bool flag) {
  if (flag)
    PostToDesktopMainWindow(WM_GENERIC_LOAD_END, static_cast<platform::WPARAM>(databaseId), databaseId);
}

TGenericLoadEvents* GenericLoadEvents(int32_t databaseId) {
  auto* database = dynamic_cast<TGenericDatabase*>(FindDatabase(databaseId));
  return database ? dynamic_cast<TGenericLoadEvents*>(database->LoadEvents()) : nullptr;
}

}  // namespace ondo

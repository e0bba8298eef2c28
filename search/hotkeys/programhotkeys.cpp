/*
 * Holds the program's single hot-key list and display grab in one static object and ties them to
 * the saved-searches tree. The grabber is set before the list is made, because the list's
 * constructor already applies the launch key. SaveHotKeys has to run before FreeHotKeys, after
 * which there is no list to write.
 */
#include "search/hotkeys/programhotkeys.h"

#include <memory>

#include "core/settings/adminini.h"
#include "platform/globalhotkey.h"
#include "platform/messagebox.h"
#include "search/hotkeys/hotkeys.h"
#include "search/hotkeys/launchhotkey.h"
#include "search/tree/searchtrees.h"
#include "search/tree/treemanager.h"

namespace ondo {

namespace {

struct TProgramHotKeys {
  std::unique_ptr<TOndoHotKeyList> list;
  std::unique_ptr<platform::TGlobalHotKey> grab;
  std::function<void()> action;
};

TProgramHotKeys& HotKeys() {
  static TProgramHotKeys keys;
  return keys;
}

}  // namespace

TOndoHotKeyList* ProgramHotKeyList() { return HotKeys().list.get(); }

void SetLaunchHotKeyAction(std::function<void()> action) { HotKeys().action = std::move(action); }

void SetUpHotKeys() {
  TProgramHotKeys& keys = HotKeys();
  if (!platform::IsHeadless()) {
    keys.grab = std::make_unique<platform::TGlobalHotKey>();
    keys.grab->onPressed = [] {
      // The action is looked up at each press, so it may be set before or after SetUpHotKeys.
      if (HotKeys().action) HotKeys().action();
    };
    SetLaunchHotKeyGrabber([](uint16_t key, uint8_t modifiers) { HotKeys().grab->Grab(key, modifiers); });
  }
  TTreeManager* saved = SavedSearchesManager();
  // Without the manager there is no list, but the grab made above stays.
  if (!saved) return;
  keys.list = std::make_unique<TOndoHotKeyList>(*saved);
  saved->onSearchRenameOrDelete = [](const TSearchLocator& old, const TSearchLocator* renamed, bool deleted) {
    if (ProgramHotKeyList()) ProgramHotKeyList()->SearchChanged(old, renamed, deleted);
  };
  if (TAdminIni* ini = StateIni()) keys.list->LoadFromIni(*ini);
}

void SaveHotKeys() {
  TAdminIni* ini = StateIni();
  if (ProgramHotKeyList() && ini) ProgramHotKeyList()->SaveToIni(*ini);
}

void FreeHotKeys() {
  TProgramHotKeys& keys = HotKeys();
  if (TTreeManager* saved = SavedSearchesManager()) saved->onSearchRenameOrDelete = nullptr;
  keys.list.reset();
  // The grabber's function uses the grab without a null check, so it is taken away before the grab
  // is destroyed.
  SetLaunchHotKeyGrabber({});
  keys.grab.reset();
}

}  // namespace ondo

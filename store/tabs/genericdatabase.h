#pragma once
// The database of a user tab: a tab database whose fields are the tab's
// columns (plus the "cols" field that holds the words of every column), with
// one field info per field, and the load events that tell the desktop main
// window when the tab's index loads.
#include <cstdint>
#include <string>
#include <vector>

#include "store/uidatabase.h"

namespace ondo {

struct TTabInfo;

// Messages to the desktop main window: wParam the database id, lParam the
// tab id (the handlers look the tab up again; a tab removed meanwhile is
// not found and the message does nothing).
inline constexpr uint32_t WM_GENERIC_LOAD_BEGIN = 1528;
inline constexpr uint32_t WM_GENERIC_LOAD_END = 1529;
// wParam the tab id: define the tab again from its data file.
inline constexpr uint32_t WM_RELOAD_TAB_SEARCH = 1535;

// Data type codes of generic fields.
inline constexpr int32_t kGenericTypeNone = 0;  // full text only, and the "cols" field
inline constexpr int32_t kGenericTypeText = 1;
inline constexpr int32_t kGenericTypeDate = 2;
inline constexpr int32_t kGenericTypeWhole = 3;
inline constexpr int32_t kGenericTypeNumber = 4;  // one decimal point
inline constexpr int32_t kGenericTypeDotted = 5;  // several points

struct TGenericFieldInfo {
  std::string FieldName;
  int32_t DataType = kGenericTypeNone;
  bool Big = false;  // searched as full text ("IsBig")
  bool InColumns = true;
};

class TGenericDatabase : public TUIDatabase {
 public:
  // The library database with the tab's DatabaseId in the data folder, named
  // by the id and captioned by the tab's name, with new TGenericLoadEvents.
  // Raises as TUIDatabase does.
  explicit TGenericDatabase(const TTabInfo& tab);

  // One per field: the columns, then "cols".
  std::vector<TGenericFieldInfo> FieldInfos;
};

class TGenericLoadEvents : public TLoadEvents {
 public:
  // With the flag set, posts WM_GENERIC_LOAD_BEGIN / WM_GENERIC_LOAD_END to
  // the desktop main window (any thread).
  void OnLoadStarting(int32_t databaseId, bool flag) override;
  void OnLoadCompleting(int32_t databaseId, bool flag) override;

  // Filled by the handlers on the user-interface thread.
  int64_t SavedByte = 0;
  int64_t LastGoodByte = 0;
  bool RescanNeeded = false;
};

// The load events of the database of that id when it is a generic one; null otherwise.
TGenericLoadEvents* GenericLoadEvents(int32_t databaseId);

}  // namespace ondo

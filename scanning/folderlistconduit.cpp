#include "scanning/folderlistconduit.h"

namespace ondo {

void TVarFolderListConduit::Lock() {
  if (depth_++ == 0) view_ = GetScannerVarConduit(true);
}

void TVarFolderListConduit::Unlock() {
  if (depth_ == 0) return;
  if (--depth_ == 0) view_.reset();
}

IScannerVarConduit TVarFolderListConduit::View() { return view_ ? view_ : GetScannerVarConduit(true); }

FolderList TVarFolderListConduit::GetFolderList(bool include, std::int32_t databaseId, std::int32_t kind,
                                                bool subFolders) {
  return View()->GetFolderList(include, databaseId, kind, subFolders);
}

void TVarFolderListConduit::WriteFolderTexts(std::int32_t databaseId, std::int32_t kind, const TFolderLists& lists) {
  IScannerVarConduit view = View();
  TCurScanState state = view->GetCurScanState(databaseId, kind);
  state.SetIncludeFolders(FolderListText(lists.include));
  state.SetExcludeFolders(FolderListText(lists.exclude));
  state.SetIncludeSubFolders(FolderListText(lists.includeSub));
  state.SetExcludeSubFolders(FolderListText(lists.excludeSub));
  view->WriteCurScanState(state);
}

TVarFolderListConduit& VarFolderListConduit() {
  static TVarFolderListConduit conduit;
  return conduit;
}

}  // namespace ondo

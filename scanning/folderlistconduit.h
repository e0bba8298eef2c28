#pragma once
// The folder lists of the scan states, as the folder selection of the store
// reads and writes them: an adapter over the user-interface copy of the
// scanner var conduit. Lock and Unlock nest; while held, every call goes
// through one locked view, so the selection's read, change and write-back
// are one operation against the scanner thread's merge.
#include <cstdint>

#include "scanning/varconduit.h"
#include "store/folderlists.h"

namespace ondo {

class TVarFolderListConduit : public TFolderListConduit {
 public:
  void Lock() override;
  void Unlock() override;
  // Raises "Could not find cur scan state for folders list: %u,%d" for a
  // scanner without a scan state.
  FolderList GetFolderList(bool include, std::int32_t databaseId, std::int32_t kind, bool subFolders) override;
  // Raises "Could not find cur scan state to copy: %u,%d" for a scanner
  // without a scan state.
  void WriteFolderTexts(std::int32_t databaseId, std::int32_t kind, const TFolderLists& lists) override;

 private:
  IScannerVarConduit View();

  IScannerVarConduit view_;
  int depth_ = 0;
};

// The process's adapter, registered with SetFolderListConduit at start-up.
TVarFolderListConduit& VarFolderListConduit();

}  // namespace ondo

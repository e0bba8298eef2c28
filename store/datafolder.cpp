/*
 * Reads the process identity on each call and falls back to "Ondo" when its base name is empty.
 */
#include "store/datafolder.h"

#include "core/processstate.h"
#include "platform/folders.h"

namespace ondo {

std::string StoreDataFolder() {
  const ProcessIdentity identity = Identity();
  if (!identity.dataFolder.empty()) return identity.dataFolder;
  return platform::DataFolderFor(identity.baseName.empty() ? "Ondo" : identity.baseName);
}

}  // namespace ondo

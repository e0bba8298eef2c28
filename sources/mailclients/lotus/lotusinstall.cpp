#include "sources/mailclients/lotus/lotusinstall.h"

#include "core/processstate.h"
#include "scanning/scannersetup.h"
#include "sources/mailclients/lotus/lotusloader.h"
#include "sources/mailclients/lotus/lotuspassword.h"
#include "store/mail/mailclientlink.h"

namespace ondo {

void InstallLotusNotesSource() {
  SetLotusAddinSourceFolder(Identity().programFolder);
  TSetupClientLink link = SetupClientLink();
  link.loadLotusNotes = LoadLotusNotes;
  SetSetupClientLink(std::move(link));
  SetLotusHandOffCalls({EnsureLotusPassword, ApplyStoredLotusPassword, ReleaseLotusPassword});
}

}  // namespace ondo

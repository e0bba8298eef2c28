// Install-time tool: registers an installation (install/registerinstall.h)
// in the machine registry of the given folder, merged into what is there.
//
//   ondo-register-install <registry folder> <installed program path>
//   ondo-register-install --file-list <program folder>
//
// The second form writes only the program folder's file list.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/processstate.h"
#include "core/settings/buildidentity.h"
#include "core/text/versiontexts.h"
#include "install/registerinstall.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr,
                 "usage: ondo-register-install <registry folder> <installed program path>\n"
                 "       ondo-register-install --file-list <program folder>\n");
    return 2;
  }
  std::string error;
  if (std::string(argv[1]) == "--file-list") {
    if (ondo::WriteInstallFileList(argv[2], error)) return 0;
    std::fprintf(stderr, "ondo-register-install: %s\n", error.c_str());
    return 1;
  }
  setenv("ONDO_REGISTRY_DIR", argv[1], 1);
  const std::string program = argv[2];
  ondo::ReadBuildFlags();
  ondo::InitEditionNames();
  ondo::ProcessIdentity identity = ondo::Identity();
  identity.baseName = ondo::ProductDisplayName();
  ondo::SetIdentity(identity);
  if (ondo::RegisterInstallation(program.substr(0, program.find_last_of('/')), error)) return 0;
  std::fprintf(stderr, "ondo-register-install: %s in %s\n", error.c_str(), argv[1]);
  return 1;
}

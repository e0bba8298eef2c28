// Install-time helper: writes the installation's uninstall entry and product
// values into its machine registry, merged into what is there already.
//
//   ondo-install-entry <registry folder> <installed program path>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <stdexcept>
#include <string>

#include "core/settings/buildidentity.h"
#include "core/settings/datafolder.h"
#include "core/processstate.h"
#include "core/text/versiontexts.h"
#include "platform/registry.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: ondo-install-entry <registry folder> <installed program path>\n");
    return 2;
  }
  setenv("ONDO_REGISTRY_DIR", argv[1], 1);
  const std::string program = argv[2];
  ondo::ReadBuildFlags();
  ondo::InitEditionNames();
  ondo::ProcessIdentity identity = ondo::Identity();
  identity.baseName = ondo::ProductDisplayName();
  ondo::SetIdentity(identity);
  try {
    ondo::platform::TRegistry reg;
    reg.SetRootKey(ondo::platform::HKEY_LOCAL_MACHINE);
    // The start-up looks for the entry of the product word (which every
    // base name's run finds), the uninstaller for the base name's.
    for (const std::string& name : {ondo::ReplaceProductWord("Ondo"), identity.baseName}) {
      if (!reg.OpenKey(std::string(ondo::kUninstallKeyPath) + name, true)) throw std::runtime_error("uninstall key");
      reg.WriteString("DisplayName", ondo::ProductDisplayName());
      reg.WriteString("DisplayIcon", program);
      reg.WriteString("UninstallString", "\"" + program + "\" -uninstall");
      reg.CloseKey();
    }
    if (!reg.OpenKey("\\Software\\" + identity.baseName, true)) throw std::runtime_error("product key");
    reg.WriteString("ExeLoc", program);
    reg.WriteString("Ver", ondo::RawVersionText());
    reg.CloseKey();
    // The document viewer that ships in the program folder: its filter folder
    // and its class registration.
    const std::string folder = program.substr(0, program.find_last_of('/'));
    if (!reg.OpenKey("\\SOFTWARE\\Oix\\OutsideX", true)) throw std::runtime_error("viewer key");
    reg.WriteString("FilterPath", folder + "/Stellent/Filters");
    reg.CloseKey();
    if (!reg.OpenKey("\\SOFTWARE\\Classes\\CLSID\\{071C268F-F571-11D1-A771-00A02474F207}\\Version", true))
      throw std::runtime_error("viewer class key");
    reg.WriteString("", "800a");
    reg.CloseKey();
    // The MAPI layer's profiles stand for Outlook's: its set-up key tells the
    // program that mail profiles may be used (a "MailSupport" of 0 written
    // there later turns them off).
    reg.CreateKey("\\Software\\Microsoft\\Office\\11.0\\Outlook\\Setup");
  } catch (const std::exception& error) {
    std::fprintf(stderr, "ondo-install-entry: cannot write the registry in %s: %s\n", argv[1], error.what());
    return 1;
  }
  return 0;
}

// The Outlook probes of the program, from outside it, over the registry
// that $ONDO_REGISTRY_DIR names (an installation's copy).
//
//   outlook_probe mailsupport       prints 1 or 0 (whether MAPI profiles may be used)
//   outlook_probe version           prints the Outlook major version (0: none)
//   outlook_probe set-mailsupport N writes the machine's "MailSupport" = N (a DWORD)
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/registry.h"
#include "sources/outlook/outlookprobes.h"

int main(int argc, char** argv) {
  const std::string command = argc > 1 ? argv[1] : "";
  if (command == "mailsupport" && argc == 2) {
    std::printf("%d\n", ondo::ReadOutlookMailSupport() ? 1 : 0);
    return 0;
  }
  if (command == "version" && argc == 2) {
    std::printf("%d\n", ondo::GetOutlookMajorVersion());
    return 0;
  }
  if (command == "set-mailsupport" && argc == 3) {
    ondo::platform::TRegistry reg;
    reg.SetRootKey(ondo::platform::HKEY_LOCAL_MACHINE);
    if (!reg.OpenKey("\\Software\\Microsoft\\Office\\11.0\\Outlook\\Setup", false)) return 3;
    reg.WriteInteger("MailSupport", std::atoi(argv[2]));
    return 0;
  }
  std::fprintf(stderr, "usage: outlook_probe mailsupport | version | set-mailsupport N\n");
  return 2;
}

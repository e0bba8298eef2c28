// Drives the registry from a separate process for the multi-process tests.
//
//   registry_writer write <root> <key> <name> <text>   exit 0 written, 3 open refused, 4 write raised
//   registry_writer read <root> <key> <name>           prints the text; exit 2 when the key is missing
//   registry_writer import <file.reg>                  a ".reg" file's keys and values; exit 5 refused
//   registry_writer many <key> <prefix> <count>        HKCU: <prefix><i> = i, one registry object each
//   registry_writer loop <key> <name>                  HKCU: <name> = 1, 2, 3 ... until killed;
//                                                      prints "ready" after the first write
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/registry.h"

using namespace ondo::platform;

namespace {

RegRoot RootOf(const std::string& name) {
  if (name == "HKLM") return HKEY_LOCAL_MACHINE;
  if (name == "HKCR") return HKEY_CLASSES_ROOT;
  return HKEY_CURRENT_USER;
}

int Write(RegRoot root, const std::string& key, const std::string& name, const std::string& text) {
  TRegistry reg;
  reg.SetRootKey(root);
  if (!reg.OpenKey(key, true)) return 3;
  try {
    reg.WriteString(name, text);
  } catch (const ERegistryException& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 4;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::string cmd = argc > 1 ? argv[1] : "";
  try {
    if (cmd == "write" && argc == 6) return Write(RootOf(argv[2]), argv[3], argv[4], argv[5]);
    if (cmd == "import" && argc == 3) {
      std::string error;
      if (ImportRegFile(argv[2], &error)) return 0;
      std::fprintf(stderr, "%s\n", error.c_str());
      return 5;
    }
    if (cmd == "read" && argc == 5) {
      TRegistry reg(KEY_READ);
      reg.SetRootKey(RootOf(argv[2]));
      if (!reg.OpenKey(argv[3], false)) return 2;
      std::printf("%s", reg.ReadString(argv[4]).c_str());
      return 0;
    }
    if (cmd == "many" && argc == 5) {
      int count = std::atoi(argv[4]);
      for (int i = 0; i < count; ++i) {
        TRegistry reg;
        if (!reg.OpenKey(argv[2], true)) return 3;
        reg.WriteInteger(std::string(argv[3]) + std::to_string(i), i);
      }
      return 0;
    }
    if (cmd == "loop" && argc == 4) {
      for (int i = 1;; ++i) {
        TRegistry reg;
        if (!reg.OpenKey(argv[2], true)) return 3;
        reg.WriteString(argv[3], std::to_string(i));
        if (i == 1) {
          std::printf("ready\n");
          std::fflush(stdout);
        }
      }
    }
  } catch (const ERegistryException& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 4;
  }
  std::fprintf(stderr, "usage: registry_writer write|read|many|loop ...\n");
  return 1;
}

// Reads or writes a current-user product registry value from a separate
// process. Usage: product_reg <base name> read <name>
//                 product_reg <base name> write <name> <value>
//                 product_reg <base name> writeint <name> <number>
//                 product_reg <base name> adminint <section> <name> <number>
// (adminint: an integer of the per-user administrator area, "Admin\<section>")
#include <cstdlib>
#include <cstdio>
#include <string>

#include "core/processstate.h"
#include "core/settings/adminini.h"
#include "core/settings/productregistry.h"
#include "platform/registry.h"

int main(int argc, char** argv) {
  if (argc < 4) return 2;
  ondo::ProcessIdentity identity = ondo::Identity();
  identity.baseName = argv[1];
  ondo::SetIdentity(identity);
  const std::string command = argv[2];
  if (command == "read") {
    std::printf("%s", ondo::ReadProductRegString(argv[3], "<missing>", true).c_str());
    return 0;
  }
  if (command == "writeint" && argc == 5) {
    ondo::WriteProductRegInteger(argv[3], std::atoi(argv[4]), true);
    return 0;
  }
  if (command == "adminint" && argc == 6) {
    ondo::platform::TRegistry reg;
    if (!reg.OpenKey(ondo::AdminKeyPath(argv[3]), true)) return 3;
    reg.WriteInteger(argv[4], std::atoi(argv[5]));
    return 0;
  }
  if (command == "write" && argc == 5) {
    ondo::WriteProductRegString(argv[3], argv[4], true);
    return 0;
  }
  return 2;
}

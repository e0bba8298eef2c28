// ondo-mapi: the MAPI profiles and message stores of this user, from the
// command line (the stand-in for the mail control panel).
//   ondo-mapi profile list
//   ondo-mapi profile add [--default] NAME
//   ondo-mapi profile delete NAME
//   ondo-mapi profile default NAME
//   ondo-mapi pst add PROFILE PATH
//   ondo-mapi store dump PATH
// Exit status 0 on success, 1 on a MAPI failure (named on stderr), 2 on
// bad arguments.
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "platform/mapi/mapi.h"
#include "platform/mapi/profiles.h"
#include "platform/mapi/storedump.h"

using namespace ondo::platform;
using namespace ondo::platform::mapi;

namespace {

int Usage() {
  std::cerr << "usage: ondo-mapi profile list | profile add [--default] NAME | profile delete NAME |\n"
               "                 profile default NAME | pst add PROFILE PATH | store dump PATH\n";
  return 2;
}

int Result(HRESULT hr, const std::string& what) {
  if (Succeeded(hr)) return 0;
  char code[16];
  std::snprintf(code, sizeof code, "%08X", static_cast<unsigned>(hr));
  std::cerr << "ondo-mapi: " << what << " failed: " << code << "\n";
  return 1;
}

ComPtr<IProfAdmin> Admin() {
  ComPtr<IProfAdmin> admin;
  MAPIAdminProfiles(0, admin.ReleaseAndGetAddressOf());
  return admin;
}

int ProfileCommand(const std::vector<std::string>& args) {
  if (args.empty()) return Usage();
  if (args[0] == "list" && args.size() == 1) {
    for (const ProfileRecord& p : ReadProfiles()) {
      std::cout << p.name << (p.isDefault ? "\tdefault" : "") << "\n";
      for (const ServiceRecord& s : p.services)
        std::cout << "  " << s.service << "\t" << s.displayName << "\t" << s.pstPath << "\n";
    }
    return 0;
  }
  if (args[0] == "add" && (args.size() == 2 || (args.size() == 3 && args[1] == "--default"))) {
    const std::string& name = args.back();
    const int rc = Result(Admin()->CreateProfile(name, {}, 0, 0), "profile add " + name);
    if (rc != 0 || args.size() == 2) return rc;
    return Result(Admin()->SetDefaultProfile(name, 0), "profile default " + name);
  }
  if (args[0] == "delete" && args.size() == 2) return Result(Admin()->DeleteProfile(args[1], 0), "profile delete");
  if (args[0] == "default" && args.size() == 2) return Result(Admin()->SetDefaultProfile(args[1], 0), "profile default");
  return Usage();
}

int PstCommand(const std::vector<std::string>& args) {
  if (args.size() != 3 || args[0] != "add") return Usage();
  char full[PATH_MAX];
  if (!realpath(args[2].c_str(), full)) {
    std::cerr << "ondo-mapi: no such file: " << args[2] << "\n";
    return 1;
  }
  ProfileRecord before;
  if (!FindProfile(args[1], &before)) return Result(MAPI_E_NOT_FOUND, "profile " + args[1]);
  ComPtr<IMsgServiceAdmin> services;
  HRESULT hr = Admin()->AdminServices(args[1], {}, 0, 0, services.ReleaseAndGetAddressOf());
  if (Failed(hr)) return Result(hr, "AdminServices");
  const std::string path = full;
  const std::string name = path.substr(path.rfind('/') + 1);
  hr = services->CreateMsgService("MSUPST MS", name, 0, 0);
  if (Failed(hr)) return Result(hr, "CreateMsgService");
  ProfileRecord after;
  FindProfile(args[1], &after);
  for (const ServiceRecord& s : after.services) {
    bool old = false;
    for (const ServiceRecord& b : before.services) old = old || b.uid == s.uid;
    if (!old) return Result(services->ConfigureMsgService(s.uid, 0, 0, {SPropValue::Bytes(PR_PST_PATH, path)}),
                            "ConfigureMsgService");
  }
  return Result(MAPI_E_NOT_FOUND, "the new service");
}

int StoreCommand(const std::vector<std::string>& args) {
  if (args.size() != 2 || args[0] != "dump") return Usage();
  ComPtr<IMsgStore> store;
  HRESULT hr = OpenStoreFile(args[1], store.ReleaseAndGetAddressOf());
  if (Failed(hr)) return Result(hr, "open " + args[1]);
  return Result(DumpStore(store.Get(), std::cout), "dump");
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty()) return Usage();
  const std::string command = args[0];
  args.erase(args.begin());
  if (command == "profile") return ProfileCommand(args);
  if (command == "pst") return PstCommand(args);
  if (command == "store") return StoreCommand(args);
  return Usage();
}

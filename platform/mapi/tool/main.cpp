// ondo-mapi: the MAPI profiles and message stores of this user, from the
// command line (the stand-in for the mail control panel).
//   ondo-mapi profile list
//   ondo-mapi profile add [--default] NAME
//   ondo-mapi profile delete NAME
//   ondo-mapi profile default NAME
//   ondo-mapi pst add PROFILE PATH
//   ondo-mapi store init PATH [NAME]          a new writable store
//   ondo-mapi store import PATH FIXTURE.json   the fixture's folders and messages added
//   ondo-mapi store dump PATH                  the store as text (platform/mapi/storedump.h)
//   ondo-mapi store export PATH                the store as a JSON fixture
//   ondo-mapi touch PATH ENTRYID               a message's modification time now
//   ondo-mapi move PATH ENTRYID FOLDERID       a message into another folder
//   ondo-mapi rm PATH ENTRYID                  a message deleted
// (entry ids in hex, as the dump prints them)
// Exit status 0 on success, 1 on a MAPI failure (named on stderr), 2 on
// bad arguments.
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/mapi/mapi.h"
#include "platform/mapi/profiles.h"
#include "platform/mapi/sqlitestore.h"
#include "platform/mapi/storedump.h"
#include "platform/mapi/storejson.h"

using namespace ondo::platform;
using namespace ondo::platform::mapi;

namespace {

int Usage() {
  std::cerr << "usage: ondo-mapi profile list | profile add [--default] NAME | profile delete NAME |\n"
               "                 profile default NAME | pst add PROFILE PATH |\n"
               "                 store init PATH [NAME] | store import PATH FIXTURE.json | store dump PATH |\n"
               "                 store export PATH | touch PATH ENTRYID | move PATH ENTRYID FOLDERID |\n"
               "                 rm PATH ENTRYID\n";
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
  if ((args.size() == 2 || args.size() == 3) && args[0] == "init")
    return Result(CreateSqliteStore(args[1], args.size() == 3 ? args[2] : "Personal Folders"), "init " + args[1]);
  if (args.size() == 3 && args[0] == "import") {
    std::ifstream in(args[2], std::ios::binary);
    if (!in) return Result(MAPI_E_NOT_FOUND, "read " + args[2]);
    std::stringstream json;
    json << in.rdbuf();
    std::string error;
    const HRESULT hr = ImportStoreJson(args[1], json.str(), &error);
    if (Failed(hr)) std::cerr << "ondo-mapi: " << error << "\n";
    return Result(hr, "import " + args[2]);
  }
  if (args.size() != 2 || (args[0] != "dump" && args[0] != "export")) return Usage();
  ComPtr<IMsgStore> store;
  HRESULT hr = OpenStoreFile(args[1], store.ReleaseAndGetAddressOf());
  if (Failed(hr)) return Result(hr, "open " + args[1]);
  if (args[0] == "dump") return Result(DumpStore(store.Get(), std::cout), "dump");
  std::string json;
  hr = ExportStoreJson(store.Get(), &json);
  std::cout << json;
  return Result(hr, "export");
}

std::string FromHex(const std::string& hex) {
  std::string bytes;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
    bytes.push_back(static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
  return bytes;
}

template <class I>
HRESULT OpenForChange(IMsgStore* store, const std::string& hex, ComPtr<I>* out) {
  ComPtr<IUnknown> object;
  ULONG type = 0;
  HRESULT hr = store->OpenEntry(hex.empty() ? std::string() : FromHex(hex), &I::kIid, MAPI_MODIFY, &type,
                                object.ReleaseAndGetAddressOf());
  if (Succeeded(hr)) hr = object.As(out);
  return hr;
}

// touch, move and rm on one message of a writable store.
int MessageCommand(const std::string& command, const std::vector<std::string>& args) {
  if (args.size() != (command == "move" ? 3u : 2u)) return Usage();
  if (args[1].size() != 48 || args[1].find_first_not_of("0123456789ABCDEFabcdef") != std::string::npos)
    return Usage();
  ComPtr<IMsgStore> store;
  HRESULT hr = OpenStoreFile(args[0], store.ReleaseAndGetAddressOf());
  if (Failed(hr)) return Result(hr, "open " + args[0]);
  ComPtr<IMessage> message;
  hr = OpenForChange(store.Get(), args[1], &message);
  if (Failed(hr)) return Result(hr, "open " + args[1]);
  if (command == "touch") {
    SPropValue flags;
    HrGetOneProp(message.Get(), PR_MESSAGE_FLAGS, &flags);
    hr = message->SetProps({SPropValue::Long(PR_MESSAGE_FLAGS, flags.l)});
    return Result(Succeeded(hr) ? message->SaveChanges(0) : hr, "touch");
  }
  SPropValue parent;
  hr = HrGetOneProp(message.Get(), PR_PARENT_ENTRYID, &parent);
  ComPtr<IMAPIFolder> from, to;
  if (Succeeded(hr)) hr = OpenForChange(store.Get(), HexOf(parent.bin), &from);
  if (Failed(hr)) return Result(hr, "the message's folder");
  const std::vector<std::string> ids{FromHex(args[1])};
  if (command == "rm") return Result(from->DeleteMessages(ids, 0), "rm");
  hr = OpenForChange(store.Get(), args[2], &to);
  if (Failed(hr)) return Result(hr, "open " + args[2]);
  return Result(from->CopyMessages(ids, to.Get(), MESSAGE_MOVE), "move");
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
  if (command == "touch" || command == "move" || command == "rm") return MessageCommand(command, args);
  return Usage();
}

// ondo-notesdb: makes Notes program folders of the Notes layer, registers
// them as the installed Notes client and fills their databases.
//
//   ondo-notesdb init <folder>                 the folder, its data folder and notes.ini
//   ondo-notesdb register <folder>             the classes-root keys that find it
//   ondo-notesdb unregister
//   ondo-notesdb set <folder> <key> <value>    a [Notes] value of notes.ini ("-" removes it)
//   ondo-notesdb layer <folder> <key> <value>  a [Layer] test switch ("-" removes it)
//   ondo-notesdb password <folder>             the ID file of the password read from stdin
//   ondo-notesdb make <folder> <server> <path> <json file>   a database ("" the local server;
//                                              a named server is listed by the client from then on)
//
// Exit status 0 on success, 1 on a failure (the reason on stderr), 2 on bad use.
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/notes/notesfolder.h"
#include "platform/notes/notesjson.h"

namespace {

namespace fs = std::filesystem;
using namespace ondo::platform::notes;

int Usage() {
  std::cerr << "usage: ondo-notesdb init|register|unregister|set|layer|password|make ...\n";
  return 2;
}

int Failed(const std::string& reason) {
  std::cerr << "ondo-notesdb: " << reason << "\n";
  return 1;
}

std::string IniOf(const std::string& folder) { return (fs::path(folder) / kNotesIniName).string(); }

int SetValue(const std::string& folder, const std::string& section, const std::string& key, const std::string& value) {
  TNotesIni ini(IniOf(folder));
  if (!ini.Exists()) return Failed("no notes.ini in " + folder);
  if (value == "-") {
    ini.Remove(section, key);
  } else {
    ini.Set(section, key, value);
  }
  return ini.Save() ? 0 : Failed("cannot write notes.ini");
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty()) return Usage();
  const std::string& command = args[0];
  if (command == "unregister" && args.size() == 1) {
    UnregisterNotesFolder();
    return 0;
  }
  if (args.size() < 2) return Usage();
  const std::string folder = fs::absolute(args[1]).lexically_normal().string();
  if (command == "init" && args.size() == 2) {
    std::error_code error;
    fs::create_directories(fs::path(folder) / "data", error);
    if (error) return Failed("cannot make " + folder + ": " + error.message());
    TNotesIni ini(IniOf(folder));
    if (ini.Exists()) return 0;
    ini.Set("Notes", "Directory", "data");
    return ini.Save() ? 0 : Failed("cannot write notes.ini");
  }
  if (command == "register" && args.size() == 2) {
    if (!TNotesIni(IniOf(folder)).Exists()) return Failed("no notes.ini in " + folder);
    std::string reason;
    return RegisterNotesFolder(folder, &reason) ? 0 : Failed(reason);
  }
  if (command == "set" && args.size() == 4) return SetValue(folder, "Notes", args[2], args[3]);
  if (command == "layer" && args.size() == 4) return SetValue(folder, "Layer", args[2], args[3]);
  if (command == "password" && args.size() == 2) {
    std::string password;
    std::getline(std::cin, password);
    const std::string file = (fs::path(NotesDataFolder(folder)) / "user.id").string();
    if (!WriteNotesIdFile(file, password)) return Failed("cannot write the ID file");
    return SetValue(folder, "Notes", "KeyFilename", "user.id");
  }
  if (command == "make" && args.size() == 5) {
    const std::optional<std::string> file = NotesDatabaseFile(folder, args[2], args[3]);
    if (!file) return Failed("the server or database name may not be used");
    std::ifstream in(args[4], std::ios::binary);
    if (!in) return Failed("cannot read " + args[4]);
    std::stringstream json;
    json << in.rdbuf();
    if (!args[2].empty() && !MarkNotesServer(folder, args[2])) return Failed("cannot mark the server's folder");
    std::string reason;
    return ImportNotesJson(*file, json.str(), &reason) ? 0 : Failed(reason);
  }
  return Usage();
}

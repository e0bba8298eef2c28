// Writes an Outlook Express store for the installed tests: "folders.dbx" and
// one ".dbx" file per folder that has messages, from a list of tab-separated
// lines:
//
//   folder <TAB> id <TAB> parent id <TAB> name <TAB> file name (empty: none)
//   message <TAB> file name <TAB> flags <TAB> subject <TAB> sender <TAB> message id <TAB> raw message file
//
//   mkdbx <store folder> <list file>    exit 0 written, 1 bad list, 2 not written
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/helpers/dbxwriter.h"

using ondo::test::TDbxWriter;

namespace {

std::vector<std::string> Split(const std::string& line) {
  std::vector<std::string> parts;
  std::stringstream stream(line);
  for (std::string part; std::getline(stream, part, '\t');) parts.push_back(part);
  return parts;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: mkdbx <store folder> <list file>\n";
    return 1;
  }
  const std::string store = std::string(argv[1]) + "/";
  std::ifstream list(argv[2]);
  std::vector<TDbxWriter::Folder> folders;
  std::map<std::string, std::vector<TDbxWriter::Message>> messages;
  for (std::string line; std::getline(list, line);) {
    const std::vector<std::string> p = Split(line);
    if (p.empty() || p[0].empty() || p[0][0] == '#') continue;
    if (p[0] == "folder" && p.size() >= 4) {
      folders.push_back({std::stoi(p[1]), std::stoi(p[2]), p[3], p.size() > 4 ? p[4] : ""});
    } else if (p[0] == "message" && p.size() == 7) {
      std::ifstream raw(p[6], std::ios::binary);
      std::stringstream text;
      text << raw.rdbuf();
      if (!raw) return 1;
      messages[p[1]].push_back({p[3], p[4], p[5], text.str(), static_cast<std::uint32_t>(std::stoul(p[2], nullptr, 0))});
    } else {
      std::cerr << "bad line: " << line << "\n";
      return 1;
    }
  }
  if (!ondo::test::WriteDbxFolders(store + "folders.dbx", folders)) return 2;
  for (const auto& [file, list] : messages)
    if (!ondo::test::WriteDbxFolder(store + file, list)) return 2;
  return 0;
}

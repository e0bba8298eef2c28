#pragma once
// Thunderbird-style profiles in the test's HOME: profiles.ini, prefs.js in
// the client's sorted key form, and mbox folders with made-up messages.
#include <filesystem>
#include <fstream>
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "platform/folders.h"
#include "tests/support/test_env.h"

namespace ondo::test {

inline std::string Home() { return platform::HomeFolder(); }

inline void WriteFile(const std::string& path, const std::string& text) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

inline void AppendFile(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary | std::ios::app) << text;
}

inline std::string ReadFileText(const std::string& path) { return ReadAll(path); }

// One message in mbox form with an LF line end.
struct TestMessage {
  TestMessage(std::string subject_, std::string body_, std::string status_ = "0001", std::string extra = "")
      : subject(std::move(subject_)), body(std::move(body_)), status(std::move(status_)), extraHeaders(std::move(extra)) {}
  std::string subject;
  std::string body;
  std::string status = "0001";
  std::string extraHeaders;  // each line ending "\n"
  std::string date = "Mon, 28 Dec 2026 01:02:03 +0000";
  std::string from = "Ann Example <ann@example.org>";

  std::string Text() const {
    std::string text = "From - Mon Dec 28 01:02:03 2026\n";
    if (!status.empty()) text += "X-Mozilla-Status: " + status + "\n";
    text += "From: " + from + "\nTo: bob@example.org\nSubject: " + subject + "\nDate: " + date +
            "\nMessage-ID: <" + subject + "@example.org>\n" + extraHeaders + "\n" + body + "\n\n";
    return text;
  }
};

inline std::string Mbox(const std::vector<TestMessage>& messages) {
  std::string text;
  for (const TestMessage& m : messages) text += m.Text();
  return text;
}

// prefs.js lines for servers, keys sorted as text as the client writes them.
struct TestServer {
  TestServer(int number_, std::string name_, std::string type_ = "none", std::string directory_ = "")
      : number(number_), name(std::move(name_)), type(std::move(type_)), directory(std::move(directory_)) {}
  int number;
  std::string name, type = "none", directory, hostname = "Local Folders", username = "nobody";
  bool deferred = false;
};

inline std::string PrefsJs(const std::vector<TestServer>& servers) {
  std::vector<std::string> lines;
  for (const TestServer& s : servers) {
    const std::string prefix = "user_pref(\"mail.server.server" + std::to_string(s.number) + ".";
    if (s.deferred) lines.push_back(prefix + "deferred_to_account\", \"account1\");");
    if (!s.directory.empty()) lines.push_back(prefix + "directory\", \"" + s.directory + "\");");
    lines.push_back(prefix + "hostname\", \"" + s.hostname + "\");");
    lines.push_back(prefix + "name\", \"" + s.name + "\");");
    lines.push_back(prefix + "type\", \"" + s.type + "\");");
    lines.push_back(prefix + "userName\", \"" + s.username + "\");");
    lines.push_back(prefix + "login_at_startup\", true);");
  }
  std::sort(lines.begin(), lines.end());
  std::string text = "// Mozilla User Preferences\n\n";
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

// A Thunderbird profile "default" under ~/.thunderbird with one local
// account "Local Folders" whose mail directory is returned.
inline std::string MakeThunderbirdProfile(const std::string& profileFolderName = "abcd.default",
                                          const std::string& profileName = "default") {
  const std::string root = platform::JoinPath(Home(), ".thunderbird");
  const std::string profile = platform::JoinPath(root, profileFolderName);
  const std::string mail = platform::JoinPath(profile, "Mail/Local Folders");
  std::filesystem::create_directories(mail);
  WriteFile(platform::JoinPath(root, "profiles.ini"),
            "[General]\nStartWithLastProfile=1\n\n[Profile0]\nName=" + profileName +
                "\nIsRelative=1\nPath=" + profileFolderName + "\nDefault=1\n");
  WriteFile(platform::JoinPath(profile, "prefs.js"), PrefsJs({{1, "Local Folders", "none", mail}}));
  return mail;
}

}  // namespace ondo::test

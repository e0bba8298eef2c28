#pragma once
// A recording hand-off program for the mail tests: a script that appends its
// arguments, one a line, and an end mark to a file; and the reading of a
// recorded "mailto:" address back into its decoded parts.
#include <sys/stat.h>

#include <map>
#include <string>
#include <vector>

#include "core/text/urls.h"
#include "tests/store/store_test_util.h"

namespace ondo::test {

// Writes the script (exiting with `status` after `sleepSeconds`) and returns its path.
inline std::string WriteRecorder(const std::string& name, const std::string& record, int status = 0,
                                 int sleepSeconds = 0) {
  const std::string path =
      WriteTestFile(name, "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done >> '" + record +
                              "'\necho '--end--' >> '" + record + "'\nsleep " + std::to_string(sleepSeconds) +
                              "\nexit " + std::to_string(status) + "\n");
  ::chmod(path.c_str(), 0755);
  return path;
}

// The calls a recorder saw, each its list of arguments.
inline std::vector<std::vector<std::string>> RecordedCalls(const std::string& record) {
  std::vector<std::vector<std::string>> calls(1);
  const std::string text = ReadTestFile(record);
  std::size_t start = 0;
  for (std::size_t end = text.find('\n'); end != std::string::npos; end = text.find('\n', start)) {
    const std::string line = text.substr(start, end - start);
    start = end + 1;
    if (line == "--end--")
      calls.emplace_back();
    else
      calls.back().push_back(line);
  }
  calls.pop_back();
  return calls;
}

// The decoded parts of a "mailto:" address: "to" (the part before "?"), and
// each parameter by name.
inline std::map<std::string, std::string> MailtoParts(const std::string& address) {
  std::map<std::string, std::string> parts;
  if (!address.starts_with("mailto:")) return parts;
  const std::size_t query = address.find('?');
  parts["to"] = UrlDecode(address.substr(7, query == std::string::npos ? std::string::npos : query - 7), false);
  if (query == std::string::npos) return parts;
  std::size_t start = query + 1;
  while (start <= address.size()) {
    std::size_t end = address.find('&', start);
    if (end == std::string::npos) end = address.size();
    const std::string pair = address.substr(start, end - start);
    const std::size_t equals = pair.find('=');
    if (equals != std::string::npos) parts[pair.substr(0, equals)] = UrlDecode(pair.substr(equals + 1), false);
    start = end + 1;
  }
  return parts;
}

}  // namespace ondo::test

#pragma once
// Reading what an independent reader (pffexport, of pff-tools) exports from
// a .pst, and the tab-separated lines of a store dump.
#include <QDir>
#include <QDirIterator>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/test_env.h"

namespace ondo::test {

// The lines of a text, and the tab-separated fields of a line (a last empty
// field kept).
inline std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::stringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

inline std::vector<std::string> Fields(const std::string& line) {
  std::vector<std::string> fields;
  std::stringstream in(line);
  for (std::string f; std::getline(in, f, '\t');) fields.push_back(f);
  if (!line.empty() && line.back() == '\t') fields.emplace_back();
  return fields;
}

// The value after "Name:" in one of the export's header files.
inline std::string HeaderValue(const std::string& text, const std::string& name) {
  for (const std::string& line : Lines(text)) {
    if (line.rfind(name + ":", 0) != 0) continue;
    std::string value = line.substr(name.size() + 1);
    value.erase(0, value.find_first_not_of("\t "));
    return value;
  }
  return {};
}

// The folders (paths from the root, "\" between names) and the top-level
// messages ("folder|subject|sender") of an independent reader's export.
inline void ReadExport(const QString& root, std::vector<std::string>* folders, std::vector<std::string>* messages) {
  const QRegularExpression message("^Message\\d{5}$");
  QDirIterator it(root, QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString rel = QDir(root).relativeFilePath(it.next());
    const QStringList parts = rel.split('/');
    // Everything below a message is that message's.
    const auto inMessage = std::find_if(parts.begin(), parts.end() - 1,
                                        [&](const QString& p) { return message.match(p).hasMatch(); });
    if (inMessage != parts.end() - 1) continue;
    std::string folder;
    for (int i = 0; i + 1 < parts.size(); ++i) folder += "\\" + parts[i].toStdString();
    if (message.match(parts.back()).hasMatch()) {
      const std::string headers = ReadAll((root + "/" + rel + "/OutlookHeaders.txt").toStdString());
      messages->push_back(folder + "|" + HeaderValue(headers, "Subject") + "|" + HeaderValue(headers, "Sender name"));
    } else {
      folders->push_back(folder + "\\" + parts.back().toStdString());
    }
  }
}

}  // namespace ondo::test

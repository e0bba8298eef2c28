#include "core/associations.h"

#include <QMimeDatabase>
#include <QMimeType>
#include <QString>
#include <QStringList>

#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>

#include "platform/folders.h"

namespace ondo {

namespace {

std::vector<std::string> SplitList(const std::string& value, char separator) {
  std::vector<std::string> out;
  std::stringstream in(value);
  std::string item;
  while (std::getline(in, item, separator)) {
    if (!item.empty()) out.push_back(item);
  }
  return out;
}

std::vector<std::string> EnvFolders(const char* variable, const char* fallback) {
  const char* value = std::getenv(variable);
  return SplitList(value && *value ? value : fallback, ':');
}

std::vector<std::string> ApplicationFolders() {
  std::vector<std::string> out = {platform::JoinPath(platform::DataRoot(), "applications")};
  for (const std::string& d : EnvFolders("XDG_DATA_DIRS", "/usr/local/share:/usr/share")) {
    out.push_back(platform::JoinPath(d, "applications"));
  }
  return out;
}

// The mimeapps.list files in order of precedence.
std::vector<std::string> MimeAppsLists() {
  std::vector<std::string> out = {platform::JoinPath(platform::ConfigHome(), "mimeapps.list")};
  for (const std::string& d : EnvFolders("XDG_CONFIG_DIRS", "/etc/xdg")) {
    out.push_back(platform::JoinPath(d, "mimeapps.list"));
  }
  for (const std::string& d : ApplicationFolders()) out.push_back(platform::JoinPath(d, "mimeapps.list"));
  return out;
}

// The value of `key` in group `group` of a desktop-style key file.
std::optional<std::string> KeyFileValue(const std::string& path, const std::string& group, const std::string& key) {
  std::ifstream in(path);
  std::string line;
  bool inGroup = false;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    if (line[0] == '[') {
      inGroup = line == "[" + group + "]";
      continue;
    }
    if (!inGroup) continue;
    const auto eq = line.find('=');
    if (eq == std::string::npos) continue;
    std::string name = line.substr(0, eq);
    while (!name.empty() && name.back() == ' ') name.pop_back();
    if (name != key) continue;
    std::string value = line.substr(eq + 1);
    while (!value.empty() && value.front() == ' ') value.erase(value.begin());
    return value;
  }
  return std::nullopt;
}

// Undoes the string escapes of a desktop file value (\s \n \t \r \\); other
// backslashes stay for the quoting rules of Exec.
std::string Unescape(const std::string& value) {
  std::string out;
  for (std::size_t i = 0; i < value.size(); ++i) {
    if (value[i] != '\\' || i + 1 == value.size()) {
      out += value[i];
      continue;
    }
    const char c = value[++i];
    if (c == 's' || c == 'n' || c == 't' || c == 'r' || c == '\\') {
      out += c == 's' ? ' ' : c == 'n' ? '\n' : c == 't' ? '\t' : c == 'r' ? '\r' : '\\';
    } else {
      out += '\\';  // left for the quoting rules of the Exec value
      out += c;
    }
  }
  return out;
}

// Splits an Exec value into arguments: blanks separate them, double quotes
// group them, and inside quotes a backslash keeps the next character.
std::vector<std::string> SplitExec(const std::string& exec) {
  std::vector<std::string> out;
  std::string current;
  bool any = false, quoted = false;
  for (std::size_t i = 0; i < exec.size(); ++i) {
    const char c = exec[i];
    if (quoted) {
      if (c == '\\' && i + 1 < exec.size()) {
        current += exec[++i];
      } else if (c == '"') {
        quoted = false;
      } else {
        current += c;
      }
    } else if (c == '"') {
      quoted = any = true;
    } else if (c == ' ' || c == '\t') {
      if (any) out.push_back(current);
      current.clear();
      any = false;
    } else {
      current += c;
      any = true;
    }
  }
  if (any) out.push_back(current);
  return out;
}

std::optional<DesktopApp> InstalledApp(const std::string& id) {
  for (const std::string& folder : ApplicationFolders()) {
    const std::string path = platform::JoinPath(folder, id);
    const auto exec = KeyFileValue(path, "Desktop Entry", "Exec");
    if (!exec) continue;
    if (KeyFileValue(path, "Desktop Entry", "Hidden") == std::optional<std::string>("true")) return std::nullopt;
    DesktopApp app{id, path, SplitExec(Unescape(*exec))};
    if (app.exec.empty()) return std::nullopt;
    app.terminal = KeyFileValue(path, "Desktop Entry", "Terminal") == std::optional<std::string>("true");
    return app;
  }
  return std::nullopt;
}

// The first installed application among the ids that a group of the lists
// names for the type, leaving out removed ones.
std::optional<DesktopApp> FirstListed(const std::vector<std::string>& files, const std::string& group,
                                      const std::string& mimeType, const std::set<std::string>& removed) {
  for (const std::string& file : files) {
    const auto ids = KeyFileValue(file, group, mimeType);
    if (!ids) continue;
    for (const std::string& id : SplitList(*ids, ';')) {
      if (removed.count(id)) continue;
      if (auto app = InstalledApp(id)) return app;
    }
  }
  return std::nullopt;
}

std::optional<DesktopApp> AppForOneType(const std::string& mimeType) {
  const std::vector<std::string> lists = MimeAppsLists();
  std::set<std::string> removed;
  for (const std::string& file : lists) {
    if (const auto ids = KeyFileValue(file, "Removed Associations", mimeType)) {
      for (const std::string& id : SplitList(*ids, ';')) removed.insert(id);
    }
  }
  if (auto app = FirstListed(lists, "Default Applications", mimeType, {})) return app;
  if (auto app = FirstListed(lists, "Added Associations", mimeType, removed)) return app;
  std::vector<std::string> caches;
  for (const std::string& d : ApplicationFolders()) caches.push_back(platform::JoinPath(d, "mimeinfo.cache"));
  return FirstListed(caches, "MIME Cache", mimeType, removed);
}

std::optional<DesktopApp> AppForType(const QMimeType& type) {
  if (!type.isValid()) return std::nullopt;
  QStringList names = {type.name()};
  names += type.aliases();
  names += type.allAncestors();
  for (const QString& name : names) {
    if (auto app = AppForOneType(name.toStdString())) return app;
  }
  return std::nullopt;
}

}  // namespace

std::optional<DesktopApp> DefaultAppForMimeType(const std::string& mimeType) {
  return AppForType(QMimeDatabase().mimeTypeForName(QString::fromStdString(mimeType)));
}

std::optional<DesktopApp> DefaultAppForFile(const std::string& path) {
  return AppForType(QMimeDatabase().mimeTypeForFile(QString::fromStdString(path)));
}

std::vector<std::string> ExecArguments(const DesktopApp& app, const std::string& target) {
  std::vector<std::string> out;
  bool placed = false;
  for (const std::string& arg : app.exec) {
    if (arg == "%f" || arg == "%F" || arg == "%u" || arg == "%U") {
      out.push_back(target);
      placed = true;
      continue;
    }
    std::string expanded;
    bool dropped = false;
    for (std::size_t i = 0; i < arg.size(); ++i) {
      if (arg[i] != '%' || i + 1 == arg.size()) {
        expanded += arg[i];
        continue;
      }
      const char code = arg[++i];
      if (code == '%') {
        expanded += '%';
      } else if (code == 'f' || code == 'F' || code == 'u' || code == 'U') {
        expanded += target;
        placed = true;
      } else {
        dropped = true;
      }
    }
    if (!expanded.empty() || !dropped) out.push_back(expanded);
  }
  if (!placed) out.push_back(target);
  return out;
}

std::vector<std::string> InTerminal(const std::vector<std::string>& arguments) {
  std::vector<std::string> command{"x-terminal-emulator", "-e"};
  command.insert(command.end(), arguments.begin(), arguments.end());
  return command;
}

}  // namespace ondo

/*
 * Writes or deletes the desktop entry that starts the program at log-in. SetStartupShortcut takes
 * the file's place from AutostartEntryPath and its content from AutostartEntryText, which quotes
 * the program path.
 */
#include "mainwindow/startup/autostart.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include "core/settings/buildidentity.h"
#include "platform/folders.h"

namespace ondo {

namespace {

// One argument of an Exec line: quoted, with the characters the format
// reserves escaped, then the value-string escapes of the file itself.
std::string QuoteExecArgument(const std::string& argument) {
  std::string quoted = "\"";
  for (char c : argument) {
    if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += '\\';
    // A single "%" would start a field code in an Exec line, so it is doubled.
    if (c == '%') quoted += '%';
    if (c == '\n' || c == '\r') continue;  // a line break cannot stand in an entry
    quoted += c;
  }
  quoted += '"';
  // The second pass doubles each backslash, including those just added: "$" becomes \$ and then
  // \\$, and one backslash in a path ends up as four.
  std::string escaped;
  for (char c : quoted) {
    if (c == '\\') escaped += '\\';
    escaped += c;
  }
  return escaped;
}

// A line break in the name would end the Name line and let the rest be read as a separate line of
// the entry.
std::string OneLine(const std::string& text) {
  std::string line;
  for (char c : text)
    if (c != '\n' && c != '\r') line += c;
  return line;
}

}  // namespace

std::string AutostartEntryPath(const std::string& name) {
  return platform::JoinPath(platform::JoinPath(platform::ConfigHome(), "autostart"), name + ".desktop");
}

std::string AutostartEntryText(const std::string& programPath, const std::string& name, bool runMinimized,
                               const std::string& arguments) {
  std::string exec = runMinimized ? "env ONDO_START_MINIMIZED=1 " : "";
  exec += QuoteExecArgument(programPath);
  if (!arguments.empty()) exec += " " + QuoteExecArgument(arguments);
  return "[Desktop Entry]\nType=Application\nName=" + OneLine(name) + "\nExec=" + exec +
         "\nX-GNOME-Autostart-enabled=true\n";
}

bool SetStartupShortcut(const std::string& programPath, bool create, const std::string& name, bool runMinimized) {
  const QString path = QString::fromStdString(AutostartEntryPath(name));
  // An entry that is already absent counts as deleted.
  if (!create) return !QFile::exists(path) || QFile::remove(path);
  if (CoderBuild()) return true;
  // An existing entry is left as it is, even when its program path or minimised setting differs;
  // it has to be deleted before new values can be written.
  if (QFile::exists(path)) return true;
  if (!QDir().mkpath(QFileInfo(path).absolutePath())) return false;
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return false;
  const std::string text = AutostartEntryText(programPath, name, runMinimized);
  file.write(text.data(), static_cast<qint64>(text.size()));
  // QSaveFile puts the file in place only here, and commit fails if the write before it failed, so
  // no half-written entry is left.
  return file.commit();
}

}  // namespace ondo

/*
 * Deletes, moves and trashes files, and starts programs for files, folders and web addresses.
 * Delete and rename share one routine that asks, acts and reports, while the trash has its own
 * path: pick a trash on the file's device, reserve a name by writing its record, then rename.
 * Opening something looks up a desktop application, builds its argument list and passes it to a
 * replaceable starter; ShellExecuteAndWait bypasses that starter and blocks on its own QProcess.
 * The starter and the usage-line sink are shared state under one mutex, which is released before
 * either is called.
 */
#include "core/shell.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QByteArray>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QProcess>
#include <QStringList>
#include <QUrl>

#include <cassert>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <mutex>

#include "core/associations.h"
#include "core/filehelpers.h"
#include "platform/eventlog.h"
#include "platform/folders.h"
#include "platform/messagebox.h"

namespace fs = std::filesystem;

namespace ondo {

namespace {

// Guards both hooks below; held only to swap or copy them, never while one runs.
std::mutex g_hookMutex;
ProgramStarter g_starter;
UsageLineSink g_usageSink;

QStringList ToQStringList(const std::vector<std::string>& items) {
  QStringList out;
  for (const std::string& s : items) out << QString::fromStdString(s);
  return out;
}

// Used while no starter is installed.
bool StartDetached(const ProgramLaunch& launch) {
  return QProcess::startDetached(QString::fromStdString(launch.program), ToQStringList(launch.arguments),
                                 QString::fromStdString(launch.folder));
}

void LogUsageLine(const std::string& line) {
  UsageLineSink sink;
  {
    // The sink is copied under the lock and called after its release, so a sink may itself call
    // SetUsageLineSink; with this non-recursive mutex still held that would deadlock.
    std::lock_guard<std::mutex> lock(g_hookMutex);
    sink = g_usageSink;
  }
  if (sink) {
    sink(line);
  } else {
    platform::LogEvent(platform::EventType::Information, line);
  }
}

// Asks the user a yes/no question; headless, the default answer comes back.
bool AskYes(const std::string& text, bool yesByDefault) {
  platform::MessageBoxRequest box;
  box.text = text;
  box.style = platform::MB_YESNO | platform::MB_ICONQUESTION |
              (yesByDefault ? platform::MB_DEFBUTTON1 : platform::MB_DEFBUTTON2);
  // The headless answer and the preselected button come from the same flag and have to agree.
  box.defaultAnswer = yesByDefault ? platform::IDYES : platform::IDNO;
  return platform::RunMessageBox(box).answer == platform::IDYES;
}

void TellFailure(const std::string& text) {
  platform::MessageBoxRequest box;
  box.text = text;
  box.style = platform::MB_OK | platform::MB_ICONERROR;
  box.eventType = platform::EventType::Error;
  platform::RunMessageBox(box);
}

// Uses lstat, so a link counts as existing even when its target is gone, and can still be deleted
// or moved. Whatever makes lstat fail, such as a parent folder that may not be searched, reads as
// not existing.
bool Exists(const std::string& path) {
  struct stat st {};
  return lstat(path.c_str(), &st) == 0;
}

enum class FileOperation { Delete, Rename };

// Moves `from` to `to`, copying across file systems; a replaced target
// file is removed only once the copy is whole.
bool MovePath(const std::string& from, const std::string& to, std::error_code& ec) {
  if (::rename(from.c_str(), to.c_str()) == 0) return true;
  // EXDEV means the two paths lie on different file systems, where rename cannot work; other
  // errors are final.
  if (errno != EXDEV) {
    ec.assign(errno, std::generic_category());
    return false;
  }
  // The copy is built beside the target, so the rename that follows stays within one file system
  // and puts it in place in one step. For the target /mnt/b/x it is /mnt/b/x.ondo-moving.
  const std::string partial = to + ".ondo-moving";
  fs::copy(from, partial, fs::copy_options::recursive | fs::copy_options::copy_symlinks, ec);
  if (!ec && ::rename(partial.c_str(), to.c_str()) != 0) ec.assign(errno, std::generic_category());
  if (ec) {
    // A separate code keeps the clean-up from overwriting the error to be reported.
    std::error_code ignored;
    fs::remove_all(partial, ignored);
    return false;
  }
  // The source is removed last, so a failed copy leaves it untouched.
  fs::remove_all(from, ec);
  return !ec;
}

// The one body of the shell's delete and rename.
bool ShellFileOperation(FileOperation op, const std::string& fromPath, const std::string& toPath, bool silent) {
  assert(op == FileOperation::Delete || op == FileOperation::Rename);
  const std::string from = WithoutTrailingSlash(fromPath);
  const std::string to = WithoutTrailingSlash(toPath);
  std::error_code ec;
  if (from.empty() || !Exists(from)) {
    if (!silent) TellFailure("Cannot find \"" + fromPath + "\".");
    return false;
  }
  if (op == FileOperation::Delete) {
    if (!silent && !AskYes("Are you sure you want to permanently delete \"" + from + "\"?", true)) return false;
    fs::remove_all(from, ec);
  } else {
    if (to.empty()) return false;
    // A path moved onto itself needs no question: rename then succeeds without doing anything.
    if (Exists(to) && from != to) {
      if (!silent && !AskYes("\"" + to + "\" already exists. Do you want to replace it?", false)) return false;
    }
    // The outcome is read from ec below, which serves both operations.
    MovePath(from, to, ec);
  }
  if (ec) {
    if (!silent) TellFailure("Cannot " + std::string(op == FileOperation::Delete ? "delete" : "move") + " \"" +
                             from + "\": " + ec.message());
    return false;
  }
  return true;
}

// Starts an application's Exec line on `target` through the starter.
// A terminal program runs in the user's terminal window: started without
// one it would end at once and show nothing.
bool StartApp(const DesktopApp& app, const std::string& target, const std::string& folder) {
  std::vector<std::string> args = ExecArguments(app, target);
  if (app.terminal) args = InTerminal(args);
  // The list must not be empty: its first item becomes the program and the rest its arguments.
  ProgramLaunch launch{args.front(), std::vector<std::string>(args.begin() + 1, args.end()), folder};
  return StartProgram(launch);
}

// The folder of a trash and the path its record gives for `path`.
struct TrashPlace {
  std::string folder;
  // The absolute path for the home trash; for a trash at the top of another file system, the path
  // relative to that top.
  std::string recordedPath;
};

// lstat gives the device that holds a link itself, not that of its target. 0 stands for a path
// that cannot be read.
dev_t DeviceOf(const std::string& path) {
  struct stat st {};
  return lstat(path.c_str(), &st) == 0 ? st.st_dev : 0;
}

// The nearest folder at or above `path` that exists.
std::string ExistingAncestor(std::string path) {
  while (!path.empty() && !Exists(path)) path = fs::path(path).parent_path().string();
  return path.empty() ? "/" : path;
}

// The trash has to be on the path's own device, because MoveToTrash only renames and never copies.
// The home trash may not exist yet, so its nearest existing ancestor is compared instead.
TrashPlace FindTrash(const std::string& path) {
  const dev_t device = DeviceOf(path);
  const std::string home = platform::JoinPath(platform::DataRoot(), "Trash");
  if (DeviceOf(ExistingAncestor(home)) == device) return {home, path};
  // The top of the path's file system: the highest folder on the same device.
  std::string top = fs::path(path).parent_path().string();
  // Climbs until the parent is on another device or the root is its own parent. With a file system
  // mounted at /mnt/usb, /mnt/usb/a/b.txt starts at /mnt/usb/a, moves up to /mnt/usb and stops
  // because /mnt differs; the recorded path becomes a/b.txt.
  for (std::string up = fs::path(top).parent_path().string(); up != top && DeviceOf(up) == device;
       up = fs::path(top).parent_path().string()) {
    top = up;
  }
  const std::string uid = std::to_string(getuid());
  const std::string shared = platform::JoinPath(top, ".Trash");
  TrashPlace place;
  struct stat st {};
  // The shared folder counts only when it is a real directory, not a link, and has the sticky bit,
  // which keeps users from removing each other's entries.
  if (lstat(shared.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && (st.st_mode & S_ISVTX)) {
    place.folder = platform::JoinPath(shared, uid);
  } else {
    place.folder = platform::JoinPath(top, ".Trash-" + uid);
  }
  place.recordedPath = fs::path(path).lexically_relative(top).string();
  return place;
}

// Percent-encoding keeps the record one line per key even when a name holds a newline. Slashes
// stay as they are, so "a b/c.txt" is written as "a%20b/c.txt". The date is local time without a
// zone.
std::string TrashInfoText(const std::string& recordedPath) {
  const QByteArray encoded = QUrl::toPercentEncoding(QByteArray::fromStdString(recordedPath), "/");
  const QString when = QDateTime::currentDateTime().toString("yyyy-MM-ddThh:mm:ss");
  return "[Trash Info]\nPath=" + encoded.toStdString() + "\nDeletionDate=" + when.toStdString() + "\n";
}

// Reserves a free name in the trash by creating its record; returns the name.
std::string WriteTrashRecord(const std::string& filesFolder, const std::string& infoFolder, const std::string& name,
                             const std::string& text, std::string& infoPath) {
  // Tries "x.txt", then "x.txt.2", "x.txt.3" and so on, until neither a trashed file nor a record
  // has the name.
  for (int n = 1;; ++n) {
    const std::string candidate = n == 1 ? name : name + "." + std::to_string(n);
    if (Exists(platform::JoinPath(filesFolder, candidate))) continue;
    infoPath = platform::JoinPath(infoFolder, candidate + ".trashinfo");
    // O_EXCL makes creating the record the reservation: of two processes trying the same name, one
    // gets EEXIST and goes on to the next number. Other errors end the search with an empty name.
    const int fd = ::open(infoPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      return "";
    }
    // A short write or a failed close counts as failure, and the incomplete record is removed so
    // that it does not block the name.
    const bool written = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    const bool closed = ::close(fd) == 0;
    if (written && closed) return candidate;
    ::unlink(infoPath.c_str());
    return "";
  }
}

}  // namespace

ProgramStarter SetProgramStarter(ProgramStarter starter) {
  std::lock_guard<std::mutex> lock(g_hookMutex);
  ProgramStarter previous = std::move(g_starter);
  g_starter = std::move(starter);
  return previous;
}

bool StartProgram(const ProgramLaunch& launch) {
  ProgramStarter starter;
  {
    std::lock_guard<std::mutex> lock(g_hookMutex);
    // Copied so that the starter runs without the lock and may replace itself.
    starter = g_starter;
  }
  return starter ? starter(launch) : StartDetached(launch);
}

UsageLineSink SetUsageLineSink(UsageLineSink sink) {
  std::lock_guard<std::mutex> lock(g_hookMutex);
  UsageLineSink previous = std::move(g_usageSink);
  g_usageSink = std::move(sink);
  return previous;
}

bool ShellDeleteFile(const std::string& path, bool silent) {
  return ShellFileOperation(FileOperation::Delete, path, "", silent);
}

bool ShellRenameFile(const std::string& oldPath, const std::string& newPath, bool silent) {
  return ShellFileOperation(FileOperation::Rename, oldPath, newPath, silent);
}

// Success means started, not succeeded: the exit code is not looked at.
bool ShellExecuteAndWait(const std::string& file, const std::vector<std::string>& parameters,
                         const std::string& folder) {
  if (file.empty()) return false;
  QProcess process;
  process.setProgram(QString::fromStdString(file));
  process.setArguments(ToQStringList(parameters));
  if (!folder.empty()) process.setWorkingDirectory(QString::fromStdString(folder));
  // Sent to the null device, the output does not pile up in QProcess buffers during the wait.
  process.setStandardOutputFile(QProcess::nullDevice());
  process.setStandardErrorFile(QProcess::nullDevice());
  process.start();
  if (!process.waitForStarted(-1)) return false;
  // -1 sets no time limit, so the calling thread is blocked for as long as the program runs.
  process.waitForFinished(-1);
  return true;
}

bool OpenWithAssociatedApp(const std::string& path) {
  if (path.empty()) return true;
  const QFileInfo info(QString::fromStdString(path));
  QString canonical = info.canonicalFilePath();
  // The canonical path is empty for a file that does not exist; the cleaned absolute path then
  // stands in, so there is still a name to look up and report.
  if (canonical.isEmpty()) canonical = QDir::cleanPath(info.absoluteFilePath());
  const std::string target = canonical.toStdString();
  if (const auto app = DefaultAppForFile(target)) {
    LogUsageLine("App Launch: " + app->exec.front());
    if (StartApp(*app, target, "")) return true;
  } else {
    LogUsageLine("No associated exe");
  }
  // No program for this type (or it would not start): show the file's
  // folder in the file manager, where the user can pick a program for it.
  const std::string folder = fs::path(target).parent_path().string();
  // Silent, because a failure here is reported just below with the file's name; otherwise the user
  // would get two boxes.
  if (OpenFolderInFileManager(folder, true)) return true;
  TellFailure("Cannot open \"" + target + "\": no program for it could be started.");
  return false;
}

bool OpenFolderInFileManager(const std::string& folder, bool silent) {
  const auto manager = DefaultAppForMimeType("inode/directory");
  if (manager && StartApp(*manager, folder, "")) return true;
  if (!silent) TellFailure("Cannot show the folder \"" + folder + "\": no file manager could be started.");
  return false;
}

void OpenUrlInDefaultBrowser(const std::string& url, const std::string& workingFolder) {
  // Matching by extension uses the name alone, so no temp.html has to exist.
  const QMimeType html = QMimeDatabase().mimeTypeForFile("temp.html", QMimeDatabase::MatchExtension);
  if (const auto app = DefaultAppForMimeType(html.name().toStdString())) StartApp(*app, url, workingFolder);
}

bool MoveToTrash(const std::string& path, std::string* trashedAs) {
  if (path.empty()) return false;
  // The path is made absolute without resolving links, so trashing a link moves the link and not
  // its target.
  const std::string absolute =
      WithoutTrailingSlash(QDir::cleanPath(QFileInfo(QString::fromStdString(path)).absoluteFilePath()).toStdString());
  if (absolute == "/" || !Exists(absolute)) return false;
  const TrashPlace place = FindTrash(absolute);
  std::string error;
  const std::string filesFolder = platform::JoinPath(place.folder, "files");
  const std::string infoFolder = platform::JoinPath(place.folder, "info");
  if (!platform::EnsurePrivateFolder(filesFolder, &error) || !platform::EnsurePrivateFolder(infoFolder, &error)) {
    platform::LogEvent(platform::EventType::Warning, "Cannot use the trash " + place.folder + ": " + error);
    return false;
  }
  std::string infoPath;
  // The record comes before the file is moved, since creating it is what claims the name under
  // "files".
  const std::string name = WriteTrashRecord(filesFolder, infoFolder, fs::path(absolute).filename().string(),
                                            TrashInfoText(place.recordedPath), infoPath);
  if (name.empty()) return false;
  const std::string trashed = platform::JoinPath(filesFolder, name);
  // When the move fails the record is taken back, or the trash would list an entry without a file.
  if (::rename(absolute.c_str(), trashed.c_str()) != 0) {
    ::unlink(infoPath.c_str());
    return false;
  }
  if (trashedAs) *trashedAs = trashed;
  return true;
}

}  // namespace ondo

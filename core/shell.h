#pragma once
// Shell operations: deleting and renaming files and folders, moving them to
// the desktop's trash, starting programs and waiting for them, and opening
// files and addresses with the programs the user chose.
//
// Programs are always started with an argument list, never with one command
// line, so no file name or address can add arguments of its own. Every start
// of a program that would open a window (a viewer, a browser, a file manager)
// goes through one hook, the program starter, which tests replace.
#include <functional>
#include <string>
#include <vector>

namespace ondo {

struct ProgramLaunch {
  std::string program;                 // a path, or a name looked up on PATH
  std::vector<std::string> arguments;  // passed one by one, unchanged
  std::string folder;                  // working folder; empty for the current one
};

// Starts a program detached; true when it started.
using ProgramStarter = std::function<bool(const ProgramLaunch&)>;

// Installs the program starter (an empty one restores the real one) and
// returns the one it replaces.
ProgramStarter SetProgramStarter(ProgramStarter starter);

// Starts a program through the current starter.
bool StartProgram(const ProgramLaunch& launch);

// Where lines about launched programs go ("App Launch: ..."); until the
// usage log installs itself here they go to the event log.
using UsageLineSink = std::function<void(const std::string&)>;
UsageLineSink SetUsageLineSink(UsageLineSink sink);

// Deletes a file or a folder with all its content, permanently (not to the
// trash); links are removed, never what they point to. Without `silent` the
// user is asked to confirm (headless: yes) and told of a failure. True when
// the path is gone and nothing was declined.
bool ShellDeleteFile(const std::string& path, bool silent);

// Renames or moves a file or folder, also to another file system. An existing
// target file is replaced; without `silent` the user is asked first
// (headless: no) and told of a failure. True when the move was done.
bool ShellRenameFile(const std::string& oldPath, const std::string& newPath, bool silent);

// Runs `file` with `parameters` in `folder` (empty: the current one) without
// a window of its own and waits until it has ended; true when it could be
// started. The program's output is discarded.
bool ShellExecuteAndWait(const std::string& file, const std::vector<std::string>& parameters,
                         const std::string& folder);

// Opens a file with the program the user chose for its type, after logging
// "App Launch: " and that program, or "No associated exe". A file type with
// no program opens the folder that holds the file instead, so the user can
// choose one there. Nothing happens for an empty path. A program whose
// desktop entry says Terminal=true starts in the user's terminal. When no
// program could be started the user is told so in a message box naming the
// file, and the answer is false.
bool OpenWithAssociatedApp(const std::string& path);
// Opens a folder with the desktop's file manager; false when none started
// (told in a message box naming the folder unless `silent`).
bool OpenFolderInFileManager(const std::string& folder, bool silent = false);

// Opens an address with the program the user chose for HTML files, in
// `workingFolder` when given. Nothing starts when there is no such program.
void OpenUrlInDefaultBrowser(const std::string& url, const std::string& workingFolder = "");

// Moves a file or folder to the trash of the desktop: the home trash
// ($XDG_DATA_HOME/Trash) for paths on its file system, else the trash at the
// top of the path's file system (".Trash/<uid>" when an administrator made
// ".Trash", else ".Trash-<uid>"). Writes the ".trashinfo" record that lets
// the file be restored. True when moved; `trashedAs` gets the new path.
bool MoveToTrash(const std::string& path, std::string* trashedAs = nullptr);

}  // namespace ondo

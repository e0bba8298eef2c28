#pragma once
// File-open mode: another program uses the main window as its file-open
// dialog. It sends its filter list (copy-data 1, 6, 7) and a folder
// (copy-data 2), which become searches of the files tab's Name and Path
// columns; the chosen file goes back as copy-data 3 ("path\0"), several
// files of one folder as copy-data 4 ("folder/\0name\0...\0\0").
//
// Copy-data texts are read only within their byte count: a missing filter
// pair applies nothing, and a reply's byte count is exactly its bytes.
//
// User-interface thread.
#include <cstdint>
#include <string>
#include <vector>

#include "mainwindow/commands/filedeletion.h"

namespace ondo {

class TMainForm;

// The Name column's search text of the pattern list at `index` of a
// zero-separated filter list: each "*.ext" (or ".ext") pattern up to its
// ";" or ")" gives "ext=", joined by one blank ("*.doc;*.txt" gives
// "doc= txt="). A pattern with nothing after its "*." is skipped. Empty
// when the list has no text at that index.
std::string OpenFilterText(const std::string& data, int32_t index);

// The several-files reply: the first row's folder (with its trailing "/"),
// a zero byte, then each row's name and a zero byte while the rows stay in
// that folder (the first row of another folder ends the list), and one
// more zero byte. No rows: two zero bytes.
std::string MultiSelectReply(const std::vector<TDeletionRow>& rows);

// The chosen file or folder sent to the host window (copy-data 3); the
// close result becomes 1. False when there is no host or it did not answer.
bool SendChosenPathToHost(TMainForm& form, const std::string& path);

// The copy-data handlers 1, 2, 6 and 7 of file-open mode (the filter index
// and host window of the start values) and the Open and Cancel buttons in
// the window's bottom margin, hidden until the first idle pass.
void InstallFileOpenHost(TMainForm& form);
// The idle pass of file-open mode, once: the host told this window's handle
// (its registered message, the handle in lParam), the window half the
// screen in size, the buttons shown (Open the default) and the files tab
// current. Nothing outside file-open mode or after the first call.
void FileOpenIdle(TMainForm& form);
// Open: one selected row opens (a file goes back to the host); several with
// multi-select on go back as one list; the window closes with result 1.
void FileOpenButtonClick(TMainForm& form);
// Cancel: the window closes with result 2.
void FileOpenCancelButtonClick(TMainForm& form);
// The clean-up's word to the host in file-open mode: its close message with
// wParam 5 and the close result (1 chosen, 2 cancelled, 4 otherwise).
// Nothing outside file-open mode or without a host and message. (Bringing
// another program's window to the front is its window manager's to do.)
void SendFileOpenCloseMessage();

}  // namespace ondo

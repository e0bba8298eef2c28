#pragma once
// The embedded results window's talk with the mail client's add-in: the
// e-mail selected in the embedded window reported to the add-in's helper
// window (copy-data 1, "eid:<entry id>sid:<store id>", "0" for each when
// the row is no Outlook e-mail), and reply (2), reply to all (3) and
// forward (4) handed to the add-in, which acts on its own selection.
// The window itself is made by TMainForm::ShowEmbeddedWindow.
//
// User-interface thread.
#include <cstdint>
#include <string>

namespace ondo {

// The text of the selection report of an item of the All database.
std::string OutlookSelectionText(int32_t item);
// Only in embedded mode with a known helper: the report of the item (-1:
// the embedded window's first selected row; nothing when none is). True
// when it was sent.
bool SendSelectionToOutlookHost(int32_t item);
// Only in embedded mode with a known helper: copy-data `kind` + 1 with no
// data for kind 1 reply, 2 reply to all, 3 forward. True when the add-in
// took it (the program then composes nothing itself).
bool SendResponseToOutlookHost(int kind);
// Only in embedded mode with a known helper: a Ctrl key of the embedded
// window's list as copy-data `code` with no data (mainwindow/window/keyrules.h
// HelperCodeOfKey). True when it was sent.
bool SendKeyCodeToOutlookHost(int code);

}  // namespace ondo

#pragma once
// Notes databases from a JSON description, and the registration of a Notes
// program folder: what `ondo-notesdb` does.
//
//   {"notes": [NOTE], "views": [VIEW]}
//   NOTE: {"id": N (> 0), "unid": 32 hex digits (made from the id when absent),
//          "modified": days since 1899-12-30, "deleted": bool, "unread": bool,
//          "items": {NAME: TEXT | NUMBER | [TEXT] | {"time": days}},
//          "attachments": [{"name", "text" | "data_base64"}]}
//   VIEW: {"title": "($Inbox)" or "Contacts|People",
//          "entries": [{"note": N, "summary": {NAME: TEXT}}]}   entries in view order
// Texts are UTF-8.
#include <string>

namespace ondo::platform::notes {

// Writes the description into the database file (made when missing), in one
// transaction; a malformed description changes nothing (false, the reason in
// *error).
bool ImportNotesJson(const std::string& file, const std::string& json, std::string* error);

// The class id the registration writes.
inline constexpr const char* kNotesLinkClassId = "{5E0A2C11-7B3D-4F1A-9C2E-0D1A6B7C8E91}";

// Registers the folder as the installed Notes client: "Notes.Link\CLSID" and
// "CLSID\{...}\LocalServer32" (the folder's "notes" program) in the classes
// root. False with a reason when the registry cannot be written.
bool RegisterNotesFolder(const std::string& folder, std::string* error);
// Removes both keys.
void UnregisterNotesFolder();

}  // namespace ondo::platform::notes

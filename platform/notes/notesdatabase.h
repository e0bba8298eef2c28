#pragma once
// A Notes database of ours: one SQLite file (the ".nsf" name kept) in a Notes
// program folder's data folder (notesfolder.h).
//
//   notes(id, unid, modified, deleted)       deleted notes keep their row
//   items(note, name, type, text, number, time, list)   list: entries, "\n" between
//   views(title)                              with its alias: "Contacts|People"
//   entries(view, position, note, summary)    summary: "$name=value" lines
//   attachments(note, name, data)
//   unread(note)
//
// Files are written by the layer's tool (ondo-notesdb, notesjson.h) and by
// the unread-table and delete operations; every write is one transaction.
#include <functional>
#include <memory>
#include <string>

#include "platform/notes/notesapi.h"

namespace ondo::platform::notes {

// Creates an empty database file (its folders too) or opens an existing one
// and makes sure its tables exist; raises ENotesError on failure.
void CreateNotesDatabaseFile(const std::string& file);

// A database object over the folder; `passwordReady` answers whether an
// accepted password is handed over (asked when the folder names an ID file).
std::unique_ptr<INotesDatabase> NewFileNotesDatabase(std::string programFolder, std::function<bool()> passwordReady);

}  // namespace ondo::platform::notes

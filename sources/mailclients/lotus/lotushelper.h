#pragma once
// TLotusScanHelper: the Notes side of one Lotus scanner (e-mail, contacts,
// calendar or to-dos): the database object, the user's mail database and
// address books, the databases to scan, the note keys of the pass, the scan
// state, and the readers that turn a Notes document into index fields
// through "LotusMapping.ini" (lotusfields.h).
//
// Each kind derives its helper, sets the kind's values in its constructor and
// fills the three operations. All helpers run on the scanner thread, which
// starts its Notes runtime once, when the first helper opens the mail
// database (OpenMailDatabase); the scanners end it at shutdown.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/settings/safeini.h"
#include "platform/notes/notesapi.h"
#include "sources/mailclients/lotus/lotusfields.h"
#include "store/lists/dswordlist.h"

namespace ondo {

class TDatabase;

class TLotusScanHelper {
 public:
  using Note = platform::notes::INotesNote;

  TLotusScanHelper();
  virtual ~TLotusScanHelper();
  TLotusScanHelper(const TLotusScanHelper&) = delete;
  TLotusScanHelper& operator=(const TLotusScanHelper&) = delete;

  // Sets CurrentUid from the current note's texts.
  virtual void ComputeUid(const Note& note) = 0;
  // Marks the item seen in the database (the e-mail kind also marks its
  // attachments).
  virtual bool MarkItemSeen(std::int32_t item, TDatabase& database);
  // 1 the note is finished (indexed or skipped), 2 the index did not take
  // it (tried again next step), 3 taken and attachments queued.
  virtual int AddNoteItem(const Note& note) = 0;

  // Sets the Notes side up once per process and opens this helper's
  // database object; false when Notes cannot be located or loaded, or in
  // the portal and workgroup-server editions.
  bool OpenMailDatabase();
  // OpenMailDatabase, then the mail database's locator (empty on failure).
  std::string GetMailDatabaseLocator();
  bool IsNotesLoaded();
  void CloseDatabase();
  // Closes the database (errors ignored), releases the password hand-over,
  // drops the mapping file and, unless a selection is in progress, the
  // database list.
  void CloseSources(bool selectionInProgress = false);
  void EnsureMappingSection(const std::string& locator);
  // The mapping file, opened on first use; its reader.
  TSafeIni& MappingIni();
  const TLotusFieldReader& Fields();

  // The note keys of the pass (the number of each is its size value).
  TDSWordList& NoteKeys();

  std::vector<std::string> DatabaseList;  // kept sorted
  std::string MailDatabaseLocator;
  std::vector<std::string> AddressBooks;
  std::int32_t NoteIndex = 0;
  std::int32_t ProgressCounter = 0;
  std::uint8_t State = 0;
  std::unique_ptr<platform::notes::INotesDatabase> NotesDb;
  std::int32_t TabId = 0;
  std::int32_t Kind = 0;
  std::int32_t DatabaseField = 0;
  std::int32_t UidField = 0;
  std::string CurrentLocator;
  std::string CurrentDatabaseKey;
  std::string CurrentUnid;
  std::string CurrentFolder;
  std::string CurrentUid;
  std::uint32_t SourceId = 0;
  std::function<bool(const std::string& viewTitle)> ViewFilter;
  std::function<void(const std::string& text, int level)> LogLine;

 private:
  void SetUpDatabase();
  std::unique_ptr<TSafeIni> mapping_;
  std::unique_ptr<TLotusFieldReader> fields_;
  std::unique_ptr<TDSWordList> noteKeys_;
};

// Whether the Notes side has been set up in this process.
bool IsLotusInitialized();

// Tests: forget the process's Notes side.
void ResetLotusSessionForTest();

}  // namespace ondo

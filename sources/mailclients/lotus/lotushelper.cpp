#include "sources/mailclients/lotus/lotushelper.h"

#include <mutex>

#include "core/settings/buildidentity.h"
#include "platform/folders.h"
#include "sources/mailclients/lotus/lotusloader.h"
#include "sources/mailclients/lotus/lotuspassword.h"
#include "sources/mailclients/lotus/lotuslocators.h"
#include "store/database.h"
#include "store/datafolder.h"

namespace ondo {

namespace {

namespace notes = platform::notes;

std::mutex g_sessionLock;
bool g_sessionOpen = false;

}  // namespace

TLotusScanHelper::TLotusScanHelper() = default;
TLotusScanHelper::~TLotusScanHelper() = default;

bool TLotusScanHelper::MarkItemSeen(std::int32_t item, TDatabase& database) { return database.MarkSeen(item); }

void TLotusScanHelper::SetUpDatabase() {
  NotesDb = notes::NotesApi().NewDatabase();
  MailDatabaseLocator = MailDatabaseLocatorOf(notes::NotesApi().EnvironmentString("MailServer"),
                                        notes::NotesApi().EnvironmentString("MailFile"));
  AddressBooks = notes::NotesApi().AddressBooks();
}

bool TLotusScanHelper::OpenMailDatabase() {
  if (Edition() == kEditionPortal || Edition() == kEditionWorkgroupServer) return false;
  std::lock_guard<std::mutex> hold(g_sessionLock);
  try {
    if (!g_sessionOpen) {
      if (!LocateLotusNotes() || !LoadLotusNotes()) return false;
      if (!NotesDb) {
        notes::NotesApi().InitThread();
        SetUpDatabase();
      }
      g_sessionOpen = true;
    }
    if (!NotesDb) SetUpDatabase();
  } catch (const notes::ENotesError&) {
    NotesDb.reset();
    return false;
  }
  return NotesDb != nullptr;
}

std::string TLotusScanHelper::GetMailDatabaseLocator() { return OpenMailDatabase() ? MailDatabaseLocator : std::string(); }

bool TLotusScanHelper::IsNotesLoaded() { return LoadLotusNotes(); }

void TLotusScanHelper::CloseDatabase() {
  if (NotesDb && NotesDb->IsOpen()) NotesDb->Close();
}

void TLotusScanHelper::CloseSources(bool selectionInProgress) {
  try {
    CloseDatabase();
  } catch (...) {
  }
  ReleaseLotusPassword();
  fields_.reset();
  mapping_.reset();
  if (!selectionInProgress) DatabaseList.clear();
}

TSafeIni& TLotusScanHelper::MappingIni() {
  if (!mapping_) mapping_ = std::make_unique<TSafeIni>(platform::JoinPath(StoreDataFolder(), kLotusMappingFile));
  return *mapping_;
}

const TLotusFieldReader& TLotusScanHelper::Fields() {
  if (!fields_) fields_ = std::make_unique<TLotusFieldReader>(MappingIni());
  return *fields_;
}

void TLotusScanHelper::EnsureMappingSection(const std::string& locator) { ondo::EnsureMappingSection(MappingIni(), locator); }

TDSWordList& TLotusScanHelper::NoteKeys() {
  if (!noteKeys_) {
    noteKeys_ = std::make_unique<TDSWordList>();
    noteKeys_->SetIndexBlockSize(1024);
    noteKeys_->SetBulkBlockSize(0x10000);
  }
  return *noteKeys_;
}

bool IsLotusInitialized() {
  std::lock_guard<std::mutex> hold(g_sessionLock);
  return g_sessionOpen;
}

void ResetLotusSessionForTest() {
  std::lock_guard<std::mutex> hold(g_sessionLock);
  g_sessionOpen = false;
}

}  // namespace ondo

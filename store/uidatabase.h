#pragma once
// The base of every database behind a tab: it creates the library database,
// registers the load-events object and the process-wide interruptor, ties
// erase, load and the seen-flag passes to the scanners of its id, and saves
// the pending deletions when the library reports a finished load. Also the
// user-interface thread's interruptible search run.
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

#include "store/database.h"

namespace ondo {

class TUIDatabase;

// Hooks of a database's load events; all empty here.
class TLoadEvents {
 public:
  TLoadEvents();
  virtual ~TLoadEvents();
  TLoadEvents(const TLoadEvents&) = delete;
  TLoadEvents& operator=(const TLoadEvents&) = delete;
  virtual void OnLoadStarting(int32_t databaseId, bool flag);
  virtual void OnLoadCompleting(int32_t databaseId, bool flag);
  virtual void OnLoadFinished(int32_t databaseId, bool save, bool discard);

  TUIDatabase* Database() const { return database_; }
  const std::string& DeleteLaterPath() const { return path_; }
  IOndoLoadEvents* Interface() const;

 private:
  friend class TUIDatabase;
  class Implementation;
  platform::ComPtr<Implementation> implementation_;
  TUIDatabase* database_ = nullptr;
  std::string path_;
};

class TUIDatabase : public TDatabase {
 public:
  // Raises std::runtime_error "Could not create database <id>" when the
  // library refuses.
  TUIDatabase(int32_t id, const std::string& caption, const std::string& name, const std::string& folder);
  ~TUIDatabase() override;

  // The database owns the events object from now on.
  void SetLoadEvents(std::unique_ptr<TLoadEvents> events);
  TLoadEvents* LoadEvents() const { return events_.get(); }

  bool IsReady() override;
  bool MarkUnseen(TScanner* scanner, const std::vector<int32_t>* items) override;
  int32_t DeleteUnseen(TScanner* scanner, const std::vector<int32_t>* items) override;
  void Erase(const std::string& reason) override;
  bool Load() override;

  // What the library's LoadFinished(type) does (types 0 to 5).
  void HandleLoadFinished(int32_t type);

 private:
  bool OtherScannerBusy(TScanner* scanner);
  void TellScannersReloaded();
  std::unique_ptr<TLoadEvents> events_;
};

// Frees a tab database. From the user-interface thread (with a scanner
// thread) the database leaves the registry at once and is freed on the
// scanner thread after its scanners shut down, so queued scanner work never
// meets freed memory; elsewhere its scanners shut down and it is freed here.
void FreeUIDatabase(TUIDatabase* database);

// Runs a search on the user-interface thread; with `interruptible` the
// library gives up when the user types or clicks (after the window services
// were told that the interruption is armed). `results` gets the found
// items (null on failure). True when the run was not interrupted.
bool RunIndexSearch(IOndoSearch* search, std::shared_ptr<IItemResults>& results, bool interruptible);
bool SearchInterruptAllowed();
bool SearchInterrupted();

// A time budget for the searches that the thread making it runs while it
// lives (not nested; other threads' searches are not touched): a search
// still running when the budget is spent gives up, whether or not it is
// interruptible, and Spent() becomes true.
class TSearchTimeBudget {
 public:
  explicit TSearchTimeBudget(std::chrono::milliseconds budget);
  ~TSearchTimeBudget();
  TSearchTimeBudget(const TSearchTimeBudget&) = delete;
  TSearchTimeBudget& operator=(const TSearchTimeBudget&) = delete;
  bool Spent() const;
};

// The process's interruptor (made by the first tab database).
IOndoInterruptor* Interruptor();

}  // namespace ondo

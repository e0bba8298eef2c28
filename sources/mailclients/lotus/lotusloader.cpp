#include "sources/mailclients/lotus/lotusloader.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <mutex>
#include <thread>

#include "core/messages.h"
#include "platform/notes/notesapi.h"
#include "platform/notes/notesfolder.h"
#include "platform/registry.h"
#include "scanning/threadroles.h"

namespace ondo {

namespace {

namespace fs = std::filesystem;
namespace notes = platform::notes;

constexpr const char* kTimeOutText =
    "Time out! Could Not Load Lotus Notes Integration. Please reboot computer and try again.";
constexpr const char* kLoadFailedText = "Could Not Load Lotus Notes Integration. Please reboot computer and try again.";
constexpr const char* kAddinFailedText =
    "Could Not Load Lotus Notes Password Integration. Please reboot computer and try again.";

std::mutex g_locateLock;
bool g_located = false;
std::string g_folder;
std::mutex g_loadLock;
bool g_attempted = false;
std::atomic<bool> g_available{false};
std::atomic<int> g_waitMs{10000};
std::mutex g_addinLock;
std::string g_addinSource;

// What a loader thread and its caller share; the thread keeps it alive.
struct TLoaderRecord {
  std::mutex lock;
  std::condition_variable done;
  bool signalled = false;
  bool succeeded = false;
};

// Boxes belong to the user-interface thread: another thread (the scanner
// thread's set-up) queues its message there, in order.
void Inform(const char* text) {
  auto show = [message = std::string(text)] {
    ShowMessageDialog(message, TMsgDlgType::Information, mbOK, 0, mrOk);
  };
  QCoreApplication* app = QCoreApplication::instance();
  if (OnMainThread() || !app) {
    show();
  } else {
    QMetaObject::invokeMethod(app, show, Qt::QueuedConnection);
  }
}

std::string AddinSource() {
  std::lock_guard<std::mutex> hold(g_addinLock);
  return g_addinSource;
}

// The loader thread: bind a layer of its own, check the add-in, start and
// end the runtime on this thread, unload, signal.
void RunLoader(std::shared_ptr<TLoaderRecord> record, std::string addinSource) {
  try {
    std::unique_ptr<notes::INotesApi> trial = notes::NewFileNotesApi();
    const bool bound = trial->Bind();
    if (bound) {
      (void)trial->InstallPasswordAddin(addinSource);
      trial->InitThread();
      trial->TermThread();
      trial->Unload();
    }
    std::lock_guard<std::mutex> hold(record->lock);
    record->succeeded = bound;
    record->signalled = true;
    record->done.notify_all();
  } catch (...) {
    // No signal: the caller waits out its time.
  }
}

}  // namespace

bool LocateLotusNotes() {
  std::lock_guard<std::mutex> hold(g_locateLock);
  if (g_located) return true;
  try {
    platform::TRegistry registry(platform::KEY_READ);
    registry.SetRootKey(platform::HKEY_CLASSES_ROOT);
    if (!registry.OpenKeyReadOnly("\\Notes.Link\\CLSID")) return false;
    const std::string classId = registry.ReadString("");
    registry.CloseKey();
    if (classId.empty()) return false;
    if (!registry.OpenKeyReadOnly("\\CLSID\\" + classId + "\\LocalServer32")) return false;
    const std::string server = registry.ReadString("");
    if (server.empty()) return false;
    std::string folder = fs::path(server).parent_path().string();
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    const char* path = std::getenv("PATH");
    if (!path) return false;
    const std::string old(path);
    // Appended, not put in front: a folder named by the registry must not
    // shadow the programs this process and its children start by name.
    if (old.find(folder) == std::string::npos) {
      const std::string changed = old.empty() ? folder : old + ":" + folder;
      if (::setenv("PATH", changed.c_str(), 1) != 0) return false;
    }
    g_folder = folder;
    g_located = true;
    return true;
  } catch (...) {
    return false;
  }
}

bool StartLotusLoader() {
  std::string folder;
  {
    std::lock_guard<std::mutex> hold(g_locateLock);
    folder = g_folder;
  }
  std::error_code error;
  if (folder.empty() || !fs::is_regular_file(fs::path(folder) / notes::kNotesIniName, error)) return false;
  auto record = std::make_shared<TLoaderRecord>();
  std::thread loader(RunLoader, record, AddinSource());
  // Highest priority asks for privileges a desktop user lacks; the thread
  // runs at the normal one.
  loader.detach();
  std::unique_lock<std::mutex> wait(record->lock);
  if (record->done.wait_for(wait, std::chrono::milliseconds(g_waitMs.load()), [&] { return record->signalled; }))
    return record->succeeded;
  wait.unlock();
  Inform(kTimeOutText);
  return false;
}

bool LoadLotusNotes() {
  if (LocateLotusNotes()) {
    std::lock_guard<std::mutex> hold(g_loadLock);
    if (!g_attempted) {
      g_attempted = true;
      bool available = false;
      try {
        available = StartLotusLoader() && notes::NotesApi().Bind();
      } catch (...) {
        available = false;
      }
      g_available = available;
      if (!available) Inform(kLoadFailedText);
    }
  }
  if (g_available && !notes::NotesApi().InstallPasswordAddin(AddinSource())) Inform(kAddinFailedText);
  return g_available;
}

void SetLotusAddinSourceFolder(const std::string& folder) {
  std::lock_guard<std::mutex> hold(g_addinLock);
  g_addinSource = folder;
}

void ResetLotusLoaderForTest() {
  {
    std::lock_guard<std::mutex> hold(g_locateLock);
    g_located = false;
    g_folder.clear();
  }
  std::lock_guard<std::mutex> hold(g_loadLock);
  g_attempted = false;
  g_available = false;
  notes::NotesApi().Unload();
}

void SetLotusLoaderWaitForTest(int milliseconds) { g_waitMs = milliseconds; }

}  // namespace ondo

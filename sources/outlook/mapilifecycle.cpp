#include "sources/outlook/mapilifecycle.h"

#include <atomic>
#include <cstdio>
#include <mutex>

#include "core/logs/usagelog.h"
#include "platform/folders.h"
#include "platform/mapi/mapi.h"
#include "scanning/scanlog.h"
#include "sources/outlook/mapierrors.h"
#include "sources/outlook/outlooksessions.h"
#include "sources/outlook/outlookstate.h"

namespace ondo {

namespace {

std::atomic<bool> g_initialised{false};

std::mutex& FolderLock() {
  static std::mutex lock;
  return lock;
}

std::string& LogFolder() {
  static std::string folder;
  return folder;
}

}  // namespace

bool InitializeMAPI() {
  if (g_initialised.load()) return true;
  try {
    {
      const std::string folder = CurrentUsageLogContext().dataFolder ? CurrentUsageLogContext().dataFolder() : "";
      std::lock_guard<std::mutex> hold(FolderLock());
      LogFolder() = folder;
    }
    const platform::HRESULT hr = platform::mapi::MAPIInitialize(nullptr);
    if (platform::Failed(hr)) {
      LogAllPimScans(MapiErrorText("MAPIInitialize", hr));
      return false;
    }
    SetForgetEmailStoreHook(ForgetEmailStore);
    g_initialised.store(true);
    LogAllPimScans("MAPI Initialized");
  } catch (...) {
    // MAPI stays uninitialised; the next walker tries again.
  }
  return g_initialised.load();
}

bool IsMapiInitialized() { return g_initialised.load(); }

void CleanupMAPI() {
  LogAllPimScans("CleanupMAPI");
  if (g_initialised.load()) {
    LogAllPimScans("CleanupMAPI: stores");
    OutlookStoreList().Clear();
    ClearEmailStoreList();
    LogAllPimScans("CleanupMAPI: sessions");
    OutlookSessionList().Clear();
    LogAllPimScans("CleanupMAPI: Ondo shutdown");
  }
  SetExchangeProfileName("");
}

void UninitializeMAPI() {
  if (!g_initialised.load()) return;
  try {
    WriteEmailScanLog("MAPIUninitialize Start");
    platform::mapi::MAPIUninitialize();
    WriteEmailScanLog("MAPIUninitialize End");
  } catch (...) {
  }
  g_initialised.store(false);
}

void WriteEmailScanLog(const std::string& text) {
  const std::string folder = EmailScanLogFolder();
  if (folder.empty()) return;
  try {
    std::FILE* file = std::fopen(platform::JoinPath(folder, "emailscan.log").c_str(), "ab");
    if (!file) return;
    const std::string bytes = StampedScanLogLine(text);
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
  } catch (...) {
  }
}

std::string EmailScanLogFolder() {
  std::lock_guard<std::mutex> hold(FolderLock());
  return LogFolder();
}

}  // namespace ondo

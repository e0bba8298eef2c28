#include "scanning/startupthreads.h"

#include <stdexcept>
#include <thread>

#include "platform/eventlog.h"
#include "scanning/mail/attachments.h"
#include "scanning/conduitsettings.h"
#include "scanning/folderlistconduit.h"
#include "scanning/scanner.h"
#include "scanning/scanclock.h"
#include "scanning/scannermanager.h"
#include "scanning/scannerthread.h"
#include "scanning/extraction/textaccess.h"
#include "scanning/threadroles.h"
#include "scanning/varconduit.h"
#include "scanning/extraction/viewer.h"
#include "store/scannerlinks.h"

namespace ondo {

TScannerWorkerThreads::TScannerWorkerThreads(std::unique_ptr<TWorkerThreads> searchSide)
    : searchSide_(std::move(searchSide)) {}

TScannerWorkerThreads::~TScannerWorkerThreads() {
  if (TScannerThread* thread = Started(); thread && !thread->GetTerminated()) {
    StopScanner(kScannerFinishWaitMs, true);
  }
  if (abandoned_) return;
  if (Started()) FreeScannerThread();
  TScannerManager::Free();
  if (ScanningLinks().textClient == TextAccess()) {
    TScanningLinks links = ScanningLinks();
    links.textClient = nullptr;
    SetScanningLinks(links);
  }
  FreeTextAccess();
}

TScannerThread* TScannerWorkerThreads::Started() const { return thread_ && ScannerThread() == thread_ ? thread_ : nullptr; }

void TScannerWorkerThreads::ResumeSearchThread() { searchSide_->ResumeSearchThread(); }

void TScannerWorkerThreads::ResumeScannerThread() {
  if (Started()) return;
  thread_ = &CreateScannerThread();
  thread_->Resume();
}

bool TScannerWorkerThreads::WaitScannerReady(int timeoutMs) {
  TScannerThread* thread = Started();
  if (!thread) return false;
  try {
    thread->WaitUntilReady(static_cast<std::uint32_t>(timeoutMs));
  } catch (const std::runtime_error&) {
    return false;
  }
  return true;
}

void TScannerWorkerThreads::SetUIReady() {
  if (TScannerThread* thread = Started()) thread->SignalUIReady();
}

bool TScannerWorkerThreads::ScannerTerminateRequested() const {
  TScannerThread* thread = Started();
  return thread && thread->GetTerminated();
}

void TScannerWorkerThreads::TerminateScanner() {
  if (TScannerThread* thread = Started()) thread->Terminate();
}

bool TScannerWorkerThreads::WaitScannerFinished(int timeoutMs) {
  TScannerThread* thread = Started();
  return !thread || ScanClock().WaitEvent(thread->ScannerFinishedEvent, static_cast<std::uint32_t>(timeoutMs));
}

void TScannerWorkerThreads::AbandonScanner() { abandoned_ = Started() != nullptr; }

bool TScannerWorkerThreads::StopScanner(int limitMs, bool wakeStartUp) {
  TScannerThread* thread = Started();
  if (!thread) return true;
  if (thread->Stop(static_cast<std::uint32_t>(limitMs), wakeStartUp)) return true;
  abandoned_ = true;
  return false;
}

bool TScannerWorkerThreads::SearchTerminateRequested() const { return searchSide_->SearchTerminateRequested(); }

void TScannerWorkerThreads::TerminateSearchAndWait() { searchSide_->TerminateSearchAndWait(); }

void TScannerWorkerThreads::SyncToUI() { SyncVarConduitToUI(); }

void TScannerWorkerThreads::LoadScanStates() {
  if (TScannerManager* manager = TScannerManager::Instance()) manager->LoadStates();
}

void TScannerWorkerThreads::SaveScanStates() {
  if (TScannerManager* manager = TScannerManager::Instance()) manager->SaveStates();
}

std::unique_ptr<TWorkerThreads> MakeScannerWorkerThreads() {
  return std::make_unique<TScannerWorkerThreads>(MakeStandInWorkerThreads());
}

void PrepareScannerConduits() {
  SetMainThreadId(std::this_thread::get_id());
  CreateVarConduits();
  SetFolderListConduit(&VarFolderListConduit());
}

void InstallScannerManager() {
  TScannerManager::Ensure();
  TScanningLinks links = ScanningLinks();
  links.manager = &ScannerManagerLink();
  links.textClient = &CreateTextAccess();
  links.finishFailedAttachment = FinishFailedAttachment;
  LinkConduitSettings(links);
  SetScanningLinks(links);
  SetScannerServices(&ScanningServices());
  // A scanner step whose work waits for the text-extraction process counts
  // as idle, so the scanner thread waits for the process's messages instead
  // of spinning.
  TScannerHooks hooks = ScannerHooks();
  hooks.textClientBusy = [] {
    TTextAccess* client = TextAccess();
    return client != nullptr && client->IsBusy();
  };
  SetScannerHooks(std::move(hooks));
  InstallViewerServices();
}

namespace {
bool& ScannerSettingsLoaded() {
  static bool loaded = false;
  return loaded;
}
}  // namespace

void LoadScannerSettings() {
  try {
    GetScannerVarConduit(true)->LoadSettings();
    ScannerSettingsLoaded() = true;
  } catch (const std::exception& error) {
    platform::LogEvent(platform::EventType::Warning, std::string("Scanning settings not read: ") + error.what());
  }
}

void SaveScannerSettings() {
  if (!ScannerSettingsLoaded()) return;
  try {
    GetScannerVarConduit(true)->SaveSettings();
  } catch (const std::exception& error) {
    platform::LogEvent(platform::EventType::Warning, std::string("Scanning settings not saved: ") + error.what());
  }
}

}  // namespace ondo

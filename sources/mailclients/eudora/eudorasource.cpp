#include "sources/mailclients/eudora/eudorasource.h"

#include "core/settings/buildidentity.h"
#include "scanning/files/filesourceservices.h"
#include "scanning/scanlog.h"
#include "scanning/varconduit.h"
#include "sources/mailclients/eudora/eudoraattachments.h"
#include "sources/mailclients/mailrows.h"
#include "sources/mailclients/mboxemail.h"

namespace ondo {

namespace {

TEudoraEmailScanner* g_scanner = nullptr;

std::function<std::string()>& ViewerStatus() {
  static std::function<std::string()> status;
  return status;
}

}  // namespace

// ---- the walker ----

TIncrementalEudora::TIncrementalEudora(TScanProgress& progress, TProgressScanner& scanner)
    : TIncrementalMBox(progress, scanner) {
  Message().ClientName = kEudoraClient;
}

std::vector<std::string> TIncrementalEudora::GetExcludedFolders() { return EudoraExcludedFolders(); }

std::unique_ptr<TMailFolder> TIncrementalEudora::CreateFolder(const TMBoxFolder& row) {
  if (!IsRegularProfileFile(row.FileName)) return nullptr;
  return std::make_unique<TEudoraFolder>(row);
}

void TIncrementalEudora::ExtractAttachments(TEmailMessage& item, bool& mustWait, std::string& names) {
  ExtractEudoraAttachments(item, mustWait, names);
}

std::vector<std::string> EudoraExcludedFolders() { return ExcludedMailFolders(kEudoraEmailKind); }

// ---- the scanner ----

TEudoraEmailScanner::TEudoraEmailScanner() : TMBoxEmailScanner(kEudoraEmailKind, "Eudora") {}

TEudoraEmailScanner::~TEudoraEmailScanner() = default;

std::unique_ptr<TIncrementalMBox> TEudoraEmailScanner::MakeWalker() {
  return std::make_unique<TIncrementalEudora>(GetProgress(), *this);
}

std::string TEudoraEmailScanner::ViewerStatusText() {
  const std::function<std::string()> status = ViewerStatus();
  return status ? status() : std::string("Waiting for the document viewer");
}

bool TEudoraEmailScanner::IsClientInstalled() {
  try {
    return !GetScannerVarConduit(false)->GetEudoraFolder().empty();
  } catch (const std::exception&) {
    return false;
  }
}

void TEudoraEmailScanner::FillFolderSelection(QObject* form, std::string& text) {
  text.clear();
  FillSelectionModel(form, DiscoverEudoraFolders(true), EudoraExcludedFolders());
}

TEudoraEmailScanner* CreateEudoraEmailScanner() {
  if (!g_scanner) {
    g_scanner = new TEudoraEmailScanner();
    if (Edition() == kEditionPortal) g_scanner->Disable();
  }
  return g_scanner;
}

TEudoraEmailScanner* EudoraEmailScanner() { return g_scanner; }

void FreeEudoraEmailScanner() {
  delete g_scanner;
  g_scanner = nullptr;
}

// ---- the body extractor ----

void TEudoraEmailBodyExtractor::Start() {
  bool loaded = false;
  const std::vector<std::string> f = RowFields(Row(), {10, 68, 78}, loaded);
  if (!loaded) {
    SetState(kDone);
    return;
  }
  folderName_ = f[0];
  uid_ = ToUid(f[1]);
  position_ = ToPosition(f[2]);
  SetState(kLocate);
}

void TEudoraEmailBodyExtractor::Locate() {
  if (!searched_) {
    searched_ = true;
    message_ = ReadEudoraMessageAt(folderName_, position_, uid_);
    if (message_) {
      SetState(kFound);
      return;
    }
    folder_ = FindEudoraFolder(folderName_);
    if (!folder_) {
      SetState(kDone);
      return;
    }
    message_ = std::make_unique<TEmailMessage>(true);
    return;
  }
  try {
    message_->Clear();
    message_->ClientName = kEudoraClient;
    if (!folder_->ReadNextMessage(*message_)) {
      message_.reset();
      SetState(kDone);
    } else if (uid_ != 0 && message_->Uid == uid_) {
      SetState(kFound);
    }
  } catch (const std::exception& error) {
    LogEmailScan(error.what(), 1);
    message_.reset();
    SetState(kDone);
  }
}

std::unique_ptr<TEmailBodyExtractor> CreateEudoraBodyExtractor(std::int32_t row) {
  return std::make_unique<TEudoraEmailBodyExtractor>(row);
}

// ---- wiring ----

void InstallEudoraEmailSource(std::function<std::string()> viewerStatus) {
  ViewerStatus() = std::move(viewerStatus);
  AddMailScannerMaker([] { CreateEudoraEmailScanner(); });
  SetBodyExtractorFactory(kEudoraClient, CreateEudoraBodyExtractor);
  TFileSourceServices services = FileSourceServices();
  services.eudoraMailFolder = LocateEudoraMailFolder;
  SetFileSourceServices(services);
}

}  // namespace ondo

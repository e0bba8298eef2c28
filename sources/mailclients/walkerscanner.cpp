#include "sources/mailclients/walkerscanner.h"

#include <fstream>

#include "core/tempfiles.h"
#include "scanning/mail/attachments.h"
#include "scanning/scanclock.h"
#include "scanning/scanlinks.h"
#include "scanning/scanlog.h"
#include "store/mail/emailmessage.h"
#include "store/mail/mailmessage.h"
#include "store/mail/mimecodecs.h"

namespace ondo {

TWalkerEmailScanner::~TWalkerEmailScanner() = default;

void TWalkerEmailScanner::OnScanStart() {
  walker_.reset();
  TEmailScanner::OnScanStart();
}

void TWalkerEmailScanner::OnScanIdle(bool& idle) {
  if (!walker_) {
    LogEmailScan(std::string(50, '*'), 1);
    LogEmailScan("Starting Incremental " + WalkName() + " Scan", 1);
    walker_ = MakeWalker();
    walker_->Begin();
    idle = false;
    BeginFullScan(walker_->Active());
    return;
  }
  idle = false;
  TScanClock& clock = ScanClock();
  const std::uint32_t started = clock.TickCount();
  do {
    BeforeStep();
    if (walker_->PrecheckStep()) continue;
    if (walker_->Step()) {
      EndFullScan();  // stops the scan: the walker is freed
      return;
    }
    if (walker_->MessagePending()) return;
  } while (walker_ && clock.TickCount() - started < kStepMs);
}

void TWalkerEmailScanner::OnScanStop() {
  walker_.reset();
  LogEmailScan("Done Incrementally Scanning " + WalkName(), 1);
  FlushEmailFolderScanTimes();
  ScanStopped();
}

void TWalkerEmailScanner::OnViewerAvailable() {
  if (walker_ && walker_->AttachmentsPending()) Rescan(false);
}

bool TPartDecoder::Begin(TEmailMessage& message, int partIndex) {
  TMailMessage2000* mime = message.Message();
  if (!mime) return false;
  if (mime->PartsChanged()) mime->IndexParts();
  if (partIndex < 0 || partIndex >= mime->Attachments().Count()) return false;
  part_ = mime->Attachments().GetPart(partIndex);
  target_ = UniqueTempPath(SafeMailFileName(GetAttachmentName(message, partIndex)), false);
  if (target_.empty()) return false;
  part_->BeginDecode();
  return true;
}

bool TPartDecoder::Step(bool complemented) {
  TScanClock& clock = ScanClock();
  const std::uint32_t started = clock.TickCount();
  bool done = false;
  while (!(done = part_->DecodeNextLine()) && clock.TickCount() - started < 50) {
  }
  if (!done) return false;
  std::string bytes = part_->DecodedBody();
  if (complemented) ComplementStreamBytes(bytes);
  std::ofstream out(target_, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (out.flush()) result_ = target_;
  part_ = nullptr;
  return true;
}

void InstallWalkerEmailSource(const std::string& clientName, void (*createScanner)(), BodyExtractorFactory bodies,
                              TAttachmentExtractorFactory attachments) {
  TScanningLinks links = ScanningLinks();
  links.createScanners = [others = links.createScanners, createScanner] {
    if (others) others();
    createScanner();
  };
  SetScanningLinks(links);
  SetBodyExtractorFactory(clientName, std::move(bodies));
  RegisterAttachmentExtractorFactory(clientName, attachments);
  RegisterAttachmentFileFactory(clientName, [attachments](std::int32_t row, bool complemented, bool& isTemporary,
                                                          std::string& path) {
    std::unique_ptr<TAttachmentExtractor> extractor = attachments(row, complemented);
    extractor->RunToEnd();
    path = extractor->Result();
    isTemporary = !path.empty();
  });
}

}  // namespace ondo

#pragma once
// What the e-mail sources on the incremental mbox walker share: the scanner
// that runs one walker per scan in time-boxed steps, and the decoding of one
// attachment part to a temporary file for the attachment extractors.
//
// The scanner lives on the scanner thread; the decoder on the extractor's
// thread.
#include <cstdint>
#include <memory>
#include <string>

#include "scanning/mail/attachments.h"
#include "scanning/mail/emailbodyextractor.h"
#include "scanning/mail/emailscanner.h"
#include "sources/mailclients/incrementalmbox.h"

namespace ondo {

class TMailPart;

class TWalkerEmailScanner : public TEmailScanner {
 public:
  // A step of the walk lasts up to this long (scan clock).
  static constexpr std::uint32_t kStepMs = 100;

  using TEmailScanner::TEmailScanner;
  ~TWalkerEmailScanner() override;

  void OnScanStart() override;
  // The first call makes the walker and begins the full scan; later calls
  // step it until every folder is done.
  void OnScanIdle(bool& idle) override;
  void OnScanStop() override;
  // A walk whose attachments waited for the viewer is run again.
  void OnViewerAvailable() override;

 protected:
  // "Netscape", "OE": the scan log's name of the source.
  virtual std::string WalkName() const = 0;
  virtual std::unique_ptr<TIncrementalMBox> MakeWalker() = 0;
  // Before each walker step.
  virtual void BeforeStep() {}
  TIncrementalMBox* BaseWalker() const { return walker_.get(); }

 private:
  std::unique_ptr<TIncrementalMBox> walker_;
};

// One attachment part of a parsed message decoded to a new temporary file
// named after the attachment (complemented bytes when asked).
class TPartDecoder {
 public:
  // False when the part index is out of range or no temporary path can be made.
  bool Begin(TEmailMessage& message, int partIndex);
  // Decodes for up to 50 ms; true once the file is written (or failed to be:
  // Result empty).
  bool Step(bool complemented);
  const std::string& Result() const { return result_; }

 private:
  TMailPart* part_ = nullptr;
  std::string target_, result_;
};

// Run at the conduit set-up (before the scanner thread runs): the source's
// scanner joins the links' createScanners, and the client gets its body and
// attachment extractors (the attachment's file runs the extractor to its end).
void InstallWalkerEmailSource(const std::string& clientName, void (*createScanner)(), BodyExtractorFactory bodies,
                              TAttachmentExtractorFactory attachments);

}  // namespace ondo

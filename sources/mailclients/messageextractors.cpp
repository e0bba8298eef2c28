#include "sources/mailclients/messageextractors.h"

#include <fstream>

#include "core/tempfiles.h"
#include "scanning/mail/attachments.h"
#include "scanning/scanclock.h"
#include "scanning/scanlog.h"
#include "sources/mailclients/mailrows.h"
#include "sources/mailclients/mboxemail.h"
#include "store/mail/mailmessage.h"
#include "store/mail/mimecodecs.h"

namespace ondo {

std::string TMessageBodyExtractor::GetBodyText() {
  if (!message_) return {};
  SetEmailBody(*message_);
  return message_->Body;
}

bool TMessageBodyExtractor::IsBodyHtml() { return message_ && message_->BodyIsHtml; }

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

void TMessagePartExtractor::Extract() {
  try {
    if (!FindMessage()) return;
    SetState(decoder_.Begin(*message_, partIndex_) ? 2 : 3);
  } catch (const std::exception& error) {
    LogEmailScan(error.what(), 1);
    SetState(3);
  }
}

void TMessagePartExtractor::Close() {
  if (!decoder_.Step(Complemented())) return;
  SetResult(decoder_.Result());
  message_.reset();
  EndSearch();
  SetState(3);
}

void TMessagePartExtractor::SetPartNumber(const std::string& text) {
  partIndex_ = text.empty() ? 0 : static_cast<int>(ToPosition(text) - 1);
}

}  // namespace ondo

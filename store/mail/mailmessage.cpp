#include "store/mail/mailmessage.h"

#include <vector>

#include "core/text/utf8.h"
#include "store/mail/maildates.h"
#include "store/mail/mimecodecs.h"

namespace ondo {

TMailMessage2000::TMailMessage2000()
    : TMailPart(this, nullptr), To(this, "To"), Cc(this, "Cc"), Bcc(this, "Bcc") {
  for (TDSWordList* list : {&textLines_, &htmlLines_}) {
    list->SetIndexBlockSize(1024);
    list->SetBulkBlockSize(0x100000);
  }
}

void TMailMessage2000::NotePartParsed(const TMailPart& /*part*/) {
  partsChanged_ = true;
  ++headerRevision_;
}

void TMailMessage2000::ReportProgress(std::size_t total, std::size_t current) {
  if (OnProgress) OnProgress(this, static_cast<std::int64_t>(total), static_cast<std::int64_t>(current));
}

void AddTextLines(TDSWordList& list, std::string_view text, std::size_t maxPiece) {
  text = text.substr(0, text.find('\0'));
  if (maxPiece == 0) maxPiece = 1;
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t lineEnd = pos;
    while (lineEnd < text.size() && text[lineEnd] != '\r' && text[lineEnd] != '\n') ++lineEnd;
    std::string_view line = text.substr(pos, lineEnd - pos);
    while (line.size() > maxPiece) {
      std::size_t cut = Utf8CutLength(line, maxPiece);
      if (cut == 0) cut = maxPiece;
      list.Add(line.substr(0, cut));
      line.remove_prefix(cut);
    }
    list.Add(line);
    pos = lineEnd;
    if (pos < text.size() && text[pos++] == '\r' && pos < text.size() && text[pos] == '\n') ++pos;
  }
}

bool TMailMessage2000::TakeAsBody(TMailPart& part, const std::string& type) {
  TMailPart** slot = type == "text/plain" ? &textPart_ : type == "text/html" ? &htmlPart_ : nullptr;
  if (!slot || *slot) return false;
  part.DecodeBody();
  if (part.DecodedBody().empty()) return false;
  *slot = &part;
  AddTextLines(slot == &textPart_ ? textLines_ : htmlLines_, part.DecodedBody(), kMaxLinePiece);
  return true;
}

void TMailMessage2000::IndexParts() {
  if (!partsChanged_) return;
  attachments_.Clear();
  textPart_ = htmlPart_ = mixedPart_ = relatedPart_ = alternativePart_ = nullptr;
  textLines_.Clear();
  htmlLines_.Clear();
  partsChanged_ = false;

  // Depth first, each part before its sub-parts, without recursion.
  std::vector<TMailPart*> stack{this};
  while (!stack.empty()) {
    TMailPart* part = stack.back();
    stack.pop_back();
    const TMailPartList& subParts = part->SubParts();
    for (int i = subParts.Count() - 1; i >= 0; --i) stack.push_back(subParts.GetPart(i));

    const std::string type = part->GetContentType();
    TMailPart* parent = part->Parent();
    if (!part->Opaque()) {
      if (!mixedPart_ && type == "multipart/mixed") {
        mixedPart_ = part;
        continue;
      }
      if (!relatedPart_ && type == "multipart/related") {
        relatedPart_ = part;
        continue;
      }
      if (!alternativePart_ && type == "multipart/alternative") {
        alternativePart_ = part;
        continue;
      }
    }
    const bool leaf = subParts.Count() == 0;
    // The first part of a signed message is its content (the second the
    // signature); a content that is a multipart is read as above.
    const bool signedContent = parent && parent->GetContentType() == "multipart/signed" &&
                               parent->SubParts().GetPart(0) == part;
    bool taken = false;
    if ((part == this || signedContent) && leaf && (type.starts_with("text/") || type.empty())) {
      taken = TakeAsBody(*part, type.empty() ? std::string("text/plain") : type);
    } else if (parent && ((parent == mixedPart_ && !alternativePart_) || parent == relatedPart_ ||
                          parent == alternativePart_)) {
      taken = TakeAsBody(*part, type);
    }
    if (taken || !leaf) continue;
    part->Embedded = parent && parent == relatedPart_;
    attachments_.Add(part);
  }
}

std::string TMailMessage2000::GetFromName() const { return GetHeaderDisplayName(*this, "From", 0); }
std::string TMailMessage2000::GetFromNameUtf8() const { return GetHeaderDisplayNameUtf8(*this, "From", 0); }
std::string TMailMessage2000::GetFromAddress() const { return GetHeaderAddress(*this, "From", 0); }
std::string TMailMessage2000::GetReplyToName() const { return GetHeaderDisplayName(*this, "Reply-To", 0); }
std::string TMailMessage2000::GetReplyToNameUtf8() const { return GetHeaderDisplayNameUtf8(*this, "Reply-To", 0); }
std::string TMailMessage2000::GetReplyToAddress() const { return GetHeaderAddress(*this, "Reply-To", 0); }

TDateTime TMailMessage2000::GetDate() const {
  const TDateTime date = ParseMailDate(TrimBlanks(GetHeaderValue("Date")));
  const int hops = ReceivedCount();
  if (date != 0 || hops == 0) return date;
  return GetReceived(hops - 1).Date;
}

}  // namespace ondo

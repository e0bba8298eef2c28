#pragma once
// A whole mail message: the root part of the tree (store/mail/mailpart.h) with
// the classification of its parts into text body, HTML body and attachments,
// the lines of both bodies, and the address, subject and date accessors.
//
// Order of use: ParseText / LoadFromStream / LoadFromBytes; IndexParts when
// PartsChanged(); then the part references, Attachments() and the header
// accessors; DecodeBody (or BeginDecode/DecodeNextLine) on a chosen part
// before reading its decoded body.
//
// One thread at a time; never raises for any message text.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "core/text/dates.h"
#include "store/lists/dswordlist.h"
#include "store/mail/mailpart.h"
#include "store/mail/mailrecipients.h"

namespace ondo {

enum class TEncodingType { etBase64, etQuotedPrintable, etNoEncoding, et7Bit };

// Progress of a parse of the message: total bytes and the position reached.
using TProgressEvent = std::function<void(TMailPart* sender, std::int64_t total, std::int64_t current)>;

class TMailMessage2000 : public TMailPart {
 public:
  TMailMessage2000();

  // The charset given to the text part made of a uuencoded message.
  std::string Charset = "iso-8859-1";
  TEncodingType TextEncoding = TEncodingType::etQuotedPrintable;
  // Called with (this, total, 0) at the start of a parse of the message,
  // after each line read and with (total, total) at its end.
  TProgressEvent OnProgress;

  TMailRecipients To;
  TMailRecipients Cc;
  TMailRecipients Bcc;

  // Set by every parse of any part of the message; cleared by IndexParts.
  bool PartsChanged() const { return partsChanged_; }

  // Classifies the tree (only when PartsChanged()): depth first, each part
  // before its sub-parts, the first multipart/mixed, multipart/related and
  // multipart/alternative become the mixed, related and alternative part;
  // the first non-empty text/plain and text/html part that may be a body
  // (the message itself without sub-parts, a child of the mixed part before
  // any alternative part was met, a child of the related or alternative
  // part) become the text and the HTML part, decoded, their lines loaded
  // into TextLines()/HtmlLines(); every other part without sub-parts (an
  // opaque multipart included) is an attachment, embedded when its parent is
  // the related part. A line longer than a word-list record can hold is
  // stored in consecutive pieces (joined, the same text).
  void IndexParts();

  TMailPart* TextPart() const { return textPart_; }
  TMailPart* HtmlPart() const { return htmlPart_; }
  TMailPart* MixedPart() const { return mixedPart_; }
  TMailPart* RelatedPart() const { return relatedPart_; }
  TMailPart* AlternativePart() const { return alternativePart_; }
  // Parts of the tree, not owned by the list.
  const TMailPartList& Attachments() const { return attachments_; }
  TDSWordList& TextLines() { return textLines_; }
  TDSWordList& HtmlLines() { return htmlLines_; }
  // The longest piece of a line that one word-list entry holds.
  static constexpr std::size_t kMaxLinePiece = 0x100000 - 16;

  // Display name or address of the first address of "From" or "Reply-To".
  std::string GetFromName() const;
  std::string GetFromNameUtf8() const;
  std::string GetFromAddress() const;
  std::string GetReplyToName() const;
  std::string GetReplyToNameUtf8() const;
  std::string GetReplyToAddress() const;

  // The message date as a local date-time: "Date", else (when it cannot be
  // read) the date of the last "Received" line (the earliest hop); 0 when
  // neither gives one.
  TDateTime GetDate() const;

  // Changes whenever a header line of the message changes (for caches).
  std::uint64_t HeaderRevision() const { return headerRevision_; }

 private:
  friend class TMailPart;
  void NotePartParsed(const TMailPart& part);
  void NoteHeadersChanged() { ++headerRevision_; }
  void ReportProgress(std::size_t total, std::size_t current);
  bool TakeAsBody(TMailPart& part, const std::string& type);

  bool partsChanged_ = false;
  std::uint64_t headerRevision_ = 1;
  TMailPartList attachments_;
  TDSWordList textLines_;
  TDSWordList htmlLines_;
  TMailPart* textPart_ = nullptr;
  TMailPart* htmlPart_ = nullptr;
  TMailPart* mixedPart_ = nullptr;
  TMailPart* relatedPart_ = nullptr;
  TMailPart* alternativePart_ = nullptr;
};

// Adds the lines of `text` (up to its first NUL; lines end at CR, LF or
// CR LF) to the list, a line longer than `maxPiece` bytes as consecutive
// pieces (cut between UTF-8 sequences where the line has them).
void AddTextLines(TDSWordList& list, std::string_view text, std::size_t maxPiece);

}  // namespace ondo

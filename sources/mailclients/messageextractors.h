#pragma once
// The extractors of the sources that find a row's whole message again
// (Netscape, Eudora, Outlook Express): TMessageBodyExtractor gives the body
// of the message found; TPartDecoder decodes one attachment part of a parsed
// message to a new temporary file named after the attachment, and
// TMessagePartExtractor is the attachment extractor built on it.
//
// The extractor's thread.
#include <cstdint>
#include <memory>
#include <string>

#include "scanning/mail/attachments.h"
#include "scanning/mail/emailbodyextractor.h"
#include "store/mail/emailmessage.h"

namespace ondo {

class TMailPart;

// Locate leaves the message found in message_ (none: no body).
class TMessageBodyExtractor : public TEmailBodyExtractor {
 public:
  using TEmailBodyExtractor::TEmailBodyExtractor;

 protected:
  // The message's body, read from its text (SetEmailBody).
  std::string GetBodyText() override;
  bool IsBodyHtml() final;

  std::unique_ptr<TEmailMessage> message_;
};

class TPartDecoder {
 public:
  // False when the part index is out of range or no temporary path can be made.
  bool Begin(TEmailMessage& message, int partIndex);
  // Decodes for up to 50 ms; true once the file is written (or failed to be:
  // Result empty). Complemented bytes when asked.
  bool Step(bool complemented);
  const std::string& Result() const { return result_; }

 private:
  TMailPart* part_ = nullptr;
  std::string target_, result_;
};

// The source finds the part's parent message (FindMessage, over as many
// calls as it needs); the part is then decoded to the result's temporary
// file. States: 1 finding, 2 decoding, 3 done.
class TMessagePartExtractor : public TAttachmentExtractor {
 public:
  using TAttachmentExtractor::TAttachmentExtractor;

 protected:
  // Finds the message, then begins the part (state 2, or 3 when it has no
  // such part); an error raised is logged and ends the extraction.
  void Extract() final;
  // Decodes for up to 50 ms per call; writes the file (state 3).
  void Close() final;
  // True once message_ holds the parent; false to be called again, or with
  // state 3 set when there is none.
  virtual bool FindMessage() = 0;
  // What the search held, once the file is written.
  virtual void EndSearch() {}
  // The part's 1-based number from an attachment row's field 71 ("": the first).
  void SetPartNumber(const std::string& text);

  std::unique_ptr<TEmailMessage> message_;

 private:
  int partIndex_ = 0;
  TPartDecoder decoder_;
};

}  // namespace ondo

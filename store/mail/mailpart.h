#pragma once
// One part of a mail message: its header lines, its raw body (still
// transfer-encoded), its decoded body and its sub-parts. The whole message
// is a TMailMessage2000 (store/mail/mailmessage.h), itself the root part.
//
// Buffers. A part is parsed from a byte range that the caller keeps alive and
// unchanged for as long as the part (and its message) is used: raw bodies and
// sub-parts are ranges of that one buffer, nothing is written into it and
// only header lines are copied out of it. Texts the parser makes itself (the
// text part of a uuencoded message, a body stored as base64) are owned by
// their part. LoadFromStream/LoadFromBytes keep a copy of their own.
//
// Bytes. No charset conversion is made anywhere: header values, names and
// bodies are the message's bytes (encoded words decoded to their bytes).
// The UTF-8 twins (…Utf8) convert at the item edge (store/mail/mailcharset.h).
//
// Robustness. Any byte sequence parses: lines of any length, missing or
// broken boundaries, missing headers, NUL bytes. Nothing raises (except the
// misuse noted at ParseText), nothing reads outside the buffer, and the time
// grows with the size of the message times its nesting depth. Multiparts nested deeper than
// kMaxMultipartNesting are not split further: such a part keeps its headers
// and raw body and counts as one attachment (Opaque()).
//
// Threads: a message and its parts are used by one thread at a time.
#include <cstddef>
#include <cstdint>
#include <istream>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "store/mail/mailreceived.h"

namespace ondo {

class TMailMessage2000;
class TMailPart;
class TLineReader;  // the parser's line reader (mailpart.cpp)

// Raised by ParseText on a part that belongs to no message.
class EMailPartError : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

// A plain list of parts; it does not own them.
class TMailPartList {
 public:
  int Count() const { return static_cast<int>(parts_.size()); }
  // The part at the index; nullptr outside the list.
  TMailPart* GetPart(int index) const;
  void Add(TMailPart* part) { parts_.push_back(part); }
  void Clear() { parts_.clear(); }
  auto begin() const { return parts_.begin(); }
  auto end() const { return parts_.end(); }

 private:
  std::vector<TMailPart*> parts_;
};

class TMailPart {
 public:
  // Multiparts at this depth (the message is depth 0) are not split.
  static constexpr int kMaxMultipartNesting = 50;

  // A part of `owner` (the message it belongs to; nullptr makes a part that
  // cannot be parsed) inside `parent` (nullptr for the message itself).
  TMailPart(TMailMessage2000* owner, TMailPart* parent);
  virtual ~TMailPart();
  TMailPart(const TMailPart&) = delete;
  TMailPart& operator=(const TMailPart&) = delete;

  std::string Name;  // the part's name, used in the misuse error's text

  // Parses `text` into this part, replacing whatever it held (sub-parts are
  // freed). With parseHeaders the text begins with header lines up to the
  // first empty line; without, it is all body. Lines end with CR LF (a lone
  // LF does not end a line). `text` must outlive the part's use. Raises
  // EMailPartError ("<Name>: TMailPart must be owned by a TMailMessage2000")
  // when the part has no owner message; never raises for any text.
  void ParseText(std::string_view text, bool parseHeaders);
  // Copies the stream's bytes into a buffer of this part and parses them
  // with headers. Returns quietly (the part unchanged) when the bytes cannot
  // be read or the buffer cannot be allocated.
  void LoadFromStream(std::istream& stream);
  // Keeps `bytes` as this part's buffer and parses them with headers.
  void LoadFromBytes(std::string bytes);

  // Header lines, continuation lines joined, normalised (store/mail/mailheaders.h).
  const std::vector<std::string>& HeaderLines() const { return headers_; }
  // Main value of the index-th (0-based) line named `name`; empty when none.
  std::string GetHeaderValue(std::string_view name, int index = 0) const;
  // Parameter of the first line named `name` (RFC 2231 forms read when the
  // plain parameter is missing; their charset to *charset).
  std::string GetHeaderParam(std::string_view name, std::string_view param, std::string* charset = nullptr) const;
  bool HasHeader(std::string_view name) const;
  // True when the parameter's value is not empty.
  bool HasHeaderParam(std::string_view name, std::string_view param) const;
  // Sets the main value of the first line named `name`, adding "Name: value"
  // at the end when there is none; an empty value deletes the line.
  void SetHeader(std::string_view name, std::string_view value);
  // Sets or appends a parameter of the first line named `name` (adding the
  // line when missing); `value` goes in as given (callers add quotes).
  void SetHeaderParam(std::string_view name, std::string_view param, std::string_view value);
  // Deletes every line named `name`.
  void RemoveHeader(std::string_view name);

  // Main value of "Content-Type" in lower case.
  std::string GetContentType() const;
  std::string GetBoundary() const;
  // The attachment's file name: the "name" parameter of "Content-Type", else
  // the "filename" parameter of "Content-Disposition", else the main value
  // of "Content-ID" when that header exists; encoded words decoded; without
  // a '.' the extension of the content type appended; made safe
  // (SafeMailFileName). Empty when the part has none of these.
  std::string GetFileName() const;
  // The same walk in UTF-8: encoded words each from their charset, other
  // bytes from the RFC 2231 charset when one was given.
  std::string GetFileNameUtf8() const;
  // "Subject" (';' does not end it) with encoded words decoded to bytes.
  std::string GetSubject() const;
  std::string GetSubjectUtf8() const;

  int ReceivedCount() const;
  // The index-th "Received" line as a hop; an empty hop when there is none.
  TReceived GetReceived(int index) const;

  // The body as it stands in the message (still transfer-encoded). For a
  // multipart part this is its preamble.
  std::string_view RawBody() const { return rawBody_; }
  // The decoded body; filled by the decoding calls below.
  const std::string& DecodedBody() const { return decoded_; }

  // Decoding of the raw body by its "Content-Transfer-Encoding"
  // (quoted-printable, base64, uucode, any case; any other value or none:
  // the raw bytes). BeginDecode once, then DecodeNextLine until it returns
  // true (one line per call, so callers can bound their time); DecodeBody
  // does both. A decoded uucode body is stored back as base64.
  void BeginDecode();
  bool DecodeNextLine();
  void DecodeBody();
  bool Decoded() const { return decodedFlag_; }
  bool Decoding() const { return decoding_; }

  // The raw body becomes the base64 text of the decoded body, and
  // "Content-Transfer-Encoding" "base64".
  void StoreDecodedAsBase64();

  const TMailPartList& SubParts() const { return subParts_; }
  TMailPart* Parent() const { return parent_; }
  TMailMessage2000* OwnerMessage() const { return owner_; }
  // The boundary of the multipart parent that delimited this part (or the
  // generated one of a uuencoded block).
  const std::string& Delimiter() const { return delimiter_; }
  // A multipart nested too deep to be split (see the top of this file).
  bool Opaque() const { return opaque_; }
  // Depth in the tree: 0 for the message.
  int Depth() const { return depth_; }

  // Set by TMailMessage2000::IndexParts when the parent is the related part.
  bool Embedded = false;
  // Set by the attachment queue once the part became an attachment item.
  bool Extracted = false;

 private:
  void Reset();
  // Parses a text the part keeps as its own buffer.
  void ParseOwnedText(std::string text, bool parseHeaders);
  void ReadHeaders(TLineReader& reader, std::size_t total);
  // Reads the body up to the first line that begins with `marker` (that
  // line in `line`); false when none does (the body runs to the end).
  bool ReadBodyUpTo(std::string_view text, TLineReader& reader, std::string_view marker, std::string_view& line,
                    std::size_t& lineStart);
  void ParseMultipart(std::string_view text, TLineReader& reader);
  void ParseUuencodeBlocks(std::string_view text, TLineReader& reader);
  void ConvertToUuencodedMultipart();
  void AddUuencodedAttachment(std::string_view block, const std::string& fileName);
  TMailPart* AddSubPart();
  void Progress(std::size_t total, std::size_t current) const;
  void HeadersChanged();
  const std::string* FindLine(std::string_view name, int index) const;
  std::string FileNameWalk(bool utf8) const;

  TMailMessage2000* owner_;
  TMailPart* parent_;
  int depth_ = 0;
  std::vector<std::string> headers_;
  std::string_view rawBody_;
  std::string decoded_;
  std::unique_ptr<std::string> ownedText_;     // the buffer parsed, when the part keeps it
  std::unique_ptr<std::string> ownedRawBody_;  // a raw body the part made itself
  std::vector<std::unique_ptr<TMailPart>> ownedSubParts_;
  TMailPartList subParts_;
  std::string delimiter_;
  bool decodedFlag_ = false;
  bool decoding_ = false;
  bool opaque_ = false;
  char encoding_ = 0;  // 'Q', 'B' or 'U' while decoding
  std::size_t cursor_ = 0;  // next line of the raw body while decoding
  std::uint32_t boundaryCounter_ = 0;
};

}  // namespace ondo

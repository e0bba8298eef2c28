// The parse of a part's text: header lines, the body, and the sub-parts of
// multiparts and of uuencoded blocks.
#include "store/mail/mailpart.h"

#include <iterator>

#include "store/mail/mailheaders.h"
#include "store/mail/mailmessage.h"
#include "store/mail/mimecodecs.h"
#include "store/mail/mimetypes.h"

namespace ondo {

// Reads a buffer line by line: a line ends at CR LF (not part of the line);
// the last line may lack it.
class TLineReader {
 public:
  explicit TLineReader(std::string_view text) : text_(text) {}
  // The next line and where it starts; false at the end of the text.
  bool Next(std::string_view& line, std::size_t& start) {
    if (pos_ >= text_.size()) return false;
    start = pos_;
    std::size_t end = text_.find("\r\n", pos_);
    if (end == std::string_view::npos) {
      end = text_.size();
      pos_ = end;
    } else {
      pos_ = end + 2;
    }
    line = text_.substr(start, end - start);
    return true;
  }
  // Where the next line starts (the text's size at the end).
  std::size_t Position() const { return pos_; }

 private:
  std::string_view text_;
  std::size_t pos_ = 0;
};

TMailPart* TMailPartList::GetPart(int index) const {
  return index >= 0 && index < Count() ? parts_[static_cast<std::size_t>(index)] : nullptr;
}

TMailPart::TMailPart(TMailMessage2000* owner, TMailPart* parent)
    : owner_(owner), parent_(parent), depth_(parent ? parent->depth_ + 1 : 0) {}

TMailPart::~TMailPart() = default;

void TMailPart::Reset() {
  subParts_.Clear();
  ownedSubParts_.clear();
  boundaryCounter_ = 0;
  headers_.clear();
  rawBody_ = {};
  ownedRawBody_.reset();
  decoded_.clear();
  decodedFlag_ = false;
  decoding_ = false;
  opaque_ = false;
  Embedded = false;
  owner_->NotePartParsed(*this);
}

void TMailPart::Progress(std::size_t total, std::size_t current) const {
  if (static_cast<const TMailPart*>(owner_) == this) owner_->ReportProgress(total, current);
}

void TMailPart::ParseText(std::string_view text, bool parseHeaders) {
  if (!owner_) throw EMailPartError(Name + ": TMailPart must be owned by a TMailMessage2000");
  Reset();
  Progress(text.size(), 0);
  TLineReader reader(text);
  if (parseHeaders) ReadHeaders(reader, text.size());

  const std::string* typeLine = FindLine("Content-Type", 0);
  enum class Mode { Single, Multipart, Uuencode } mode = Mode::Uuencode;
  if (typeLine) {
    std::string type = HeaderMainValue(*typeLine).substr(0, 10);
    for (char& c : type) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
    mode = type == "multipart/" ? Mode::Multipart : Mode::Single;
  }
  if (depth_ >= kMaxMultipartNesting) {
    opaque_ = mode == Mode::Multipart;
    mode = Mode::Single;
  }

  const std::size_t bodyStart = reader.Position();
  if (mode == Mode::Single) {
    rawBody_ = text.substr(bodyStart);
  } else if (mode == Mode::Multipart) {
    ParseMultipart(text, reader);
  } else {
    ParseUuencodeBlocks(text, reader);
  }
  Progress(text.size(), text.size());
}

void TMailPart::ReadHeaders(TLineReader& reader, std::size_t total) {
  std::string_view line;
  std::size_t start = 0;
  while (reader.Next(line, start)) {
    Progress(total, reader.Position());
    if (line.empty()) break;
    if ((line[0] == ' ' || line[0] == '\t') && !headers_.empty()) {
      headers_.back() += ' ';
      headers_.back().append(line.substr(1));
    } else {
      headers_.emplace_back(line);
    }
  }
  for (std::string& header : headers_) header = NormaliseHeaderLine(header);
}

bool TMailPart::ReadBodyUpTo(std::string_view text, TLineReader& reader, std::string_view marker,
                             std::string_view& line, std::size_t& lineStart) {
  const std::size_t bodyStart = reader.Position();
  bool found = false;
  while (!found && reader.Next(line, lineStart)) {
    Progress(text.size(), reader.Position());
    found = line.starts_with(marker);
  }
  // Up to the marker line, the line break before it included.
  rawBody_ = text.substr(bodyStart, (found ? lineStart : text.size()) - bodyStart);
  return found;
}

void TMailPart::ParseMultipart(std::string_view text, TLineReader& reader) {
  const std::string boundary = GetBoundary();
  const std::string start = "--" + boundary;
  const std::string end = start + "--";
  std::string_view line;
  std::size_t lineStart = 0;
  // The body before the first delimiter is the preamble.
  if (!ReadBodyUpTo(text, reader, start, line, lineStart) || line.starts_with(end)) return;

  std::size_t partStart = reader.Position();
  bool collected = false;
  auto addPart = [&](std::string_view partText) {
    TMailPart* part = AddSubPart();
    part->ParseText(partText, true);
    part->delimiter_ = boundary;
  };
  while (reader.Next(line, lineStart)) {
    Progress(text.size(), reader.Position());
    if (!line.starts_with(start)) {
      collected = true;
      continue;
    }
    // The part's text ends before the CR LF in front of the delimiter line.
    if (collected) addPart(text.substr(partStart, lineStart - 2 - partStart));
    if (line.starts_with(end)) return;  // the epilogue is ignored
    partStart = reader.Position();
    collected = false;
  }
  if (collected) addPart(text.substr(partStart));  // no closing delimiter
}

void TMailPart::ParseUuencodeBlocks(std::string_view text, TLineReader& reader) {
  constexpr std::string_view kBegin = "begin 6";
  std::string_view line;
  std::size_t lineStart = 0;
  if (!ReadBodyUpTo(text, reader, kBegin, line, lineStart)) return;

  ConvertToUuencodedMultipart();
  std::string fileName;
  bool inBlock = false;
  std::size_t blockStart = 0;
  do {
    if (!inBlock && line.starts_with(kBegin)) {
      fileName = std::string(TrimBlanks(line.substr(std::min<std::size_t>(10, line.size()))));
      inBlock = true;
      blockStart = reader.Position();
    } else if (inBlock && line.starts_with("end")) {
      AddUuencodedAttachment(text.substr(blockStart, lineStart - blockStart), fileName);
      inBlock = false;
    }
    Progress(text.size(), reader.Position());
  } while (reader.Next(line, lineStart));
}

void TMailPart::ConvertToUuencodedMultipart() {
  ++boundaryCounter_;
  const std::string boundary = MakeBoundary(boundaryCounter_);
  TMailPart* textPart = AddSubPart();
  textPart->ParseOwnedText(EncodeQuotedPrintable(rawBody_), false);
  textPart->delimiter_ = boundary;
  textPart->SetHeader("Content-Type", "text/plain");
  textPart->SetHeaderParam("Content-Type", "charset", "\"" + owner_->Charset + "\"");
  textPart->SetHeader("Content-Transfer-Encoding", "quoted-printable");
  RemoveHeader("Content-Type");
  SetHeader("Content-Type", "multipart/mixed");
  SetHeaderParam("Content-Type", "boundary", "\"" + boundary + "\"");
}

void TMailPart::AddUuencodedAttachment(std::string_view block, const std::string& fileName) {
  TMailPart* part = AddSubPart();
  part->delimiter_ = MakeBoundary(boundaryCounter_);
  part->SetHeader("Content-Type", MimeTypeOfFile(fileName));
  part->SetHeader("Content-Transfer-Encoding", "base64");
  part->SetHeader("Content-Disposition", "attachment");
  part->SetHeaderParam("Content-Type", "name", "\"" + fileName + "\"");
  part->SetHeaderParam("Content-Disposition", "filename", "\"" + fileName + "\"");
  UudecodeText(block, part->decoded_);
  part->StoreDecodedAsBase64();
  part->decodedFlag_ = true;
}

TMailPart* TMailPart::AddSubPart() {
  ownedSubParts_.push_back(std::make_unique<TMailPart>(owner_, this));
  TMailPart* part = ownedSubParts_.back().get();
  subParts_.Add(part);
  return part;
}

void TMailPart::ParseOwnedText(std::string text, bool parseHeaders) {
  auto buffer = std::make_unique<std::string>(std::move(text));
  ParseText(*buffer, parseHeaders);
  ownedText_ = std::move(buffer);
}

void TMailPart::LoadFromBytes(std::string bytes) {
  if (!owner_) throw EMailPartError(Name + ": TMailPart must be owned by a TMailMessage2000");
  ParseOwnedText(std::move(bytes), true);
}

void TMailPart::LoadFromStream(std::istream& stream) {
  std::string bytes;
  try {
    bytes.assign(std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>());
  } catch (const std::exception&) {
    return;  // no memory for the buffer, or the stream failed
  }
  LoadFromBytes(std::move(bytes));
}

void TMailPart::StoreDecodedAsBase64() {
  auto encoded = std::make_unique<std::string>();
  EncodeBase64Stream(decoded_, *encoded);
  ownedRawBody_ = std::move(encoded);
  rawBody_ = *ownedRawBody_;
  SetHeader("Content-Transfer-Encoding", "base64");
}

}  // namespace ondo

// A part's header accessors, its file name and the decoding of its body.
#include "store/mail/mailcharset.h"
#include "store/mail/mailheaders.h"
#include "store/mail/mailmessage.h"
#include "store/mail/mailpart.h"
#include "store/mail/mimecodecs.h"
#include "store/mail/mimetypes.h"

namespace ondo {

namespace {

std::string LowerAscii(std::string text) {
  for (char& c : text) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
  return text;
}

}  // namespace

const std::string* TMailPart::FindLine(std::string_view name, int index) const {
  for (const std::string& line : headers_) {
    if (HeaderLineHasName(line, name) && index-- == 0) return &line;
  }
  return nullptr;
}

void TMailPart::HeadersChanged() {
  if (owner_) owner_->NoteHeadersChanged();
}

std::string TMailPart::GetHeaderValue(std::string_view name, int index) const {
  const std::string* line = FindLine(name, index);
  return line ? HeaderMainValue(*line) : std::string();
}

std::string TMailPart::GetHeaderParam(std::string_view name, std::string_view param, std::string* charset) const {
  if (charset) charset->clear();
  const std::string* line = FindLine(name, 0);
  return line ? HeaderParamValue(*line, param, charset) : std::string();
}

bool TMailPart::HasHeader(std::string_view name) const { return FindLine(name, 0) != nullptr; }

bool TMailPart::HasHeaderParam(std::string_view name, std::string_view param) const {
  return !GetHeaderParam(name, param).empty();
}

void TMailPart::SetHeader(std::string_view name, std::string_view value) {
  HeadersChanged();
  for (auto it = headers_.begin(); it != headers_.end(); ++it) {
    if (!HeaderLineHasName(*it, name)) continue;
    if (TrimBlanks(value).empty()) headers_.erase(it);
    else *it = WithHeaderMainValue(*it, value);
    return;
  }
  if (TrimBlanks(value).empty()) return;
  headers_.push_back(WithHeaderMainValue(std::string(name) + ": ", value));
}

void TMailPart::SetHeaderParam(std::string_view name, std::string_view param, std::string_view value) {
  HeadersChanged();
  for (std::string& line : headers_) {
    if (HeaderLineHasName(line, name)) {
      line = WithHeaderParam(line, param, value);
      return;
    }
  }
  headers_.push_back(WithHeaderParam(std::string(name) + ": ", param, value));
}

void TMailPart::RemoveHeader(std::string_view name) {
  HeadersChanged();
  std::erase_if(headers_, [&](const std::string& line) { return HeaderLineHasName(line, name); });
}

std::string TMailPart::GetContentType() const { return LowerAscii(GetHeaderValue("Content-Type")); }

std::string TMailPart::GetBoundary() const { return GetHeaderParam("Content-Type", "boundary"); }

std::string TMailPart::FileNameWalk(bool utf8) const {
  std::string charset;
  std::string name = GetHeaderParam("Content-Type", "name", &charset);
  if (name.empty()) name = GetHeaderParam("Content-Disposition", "filename", &charset);
  if (name.empty() && HasHeader("Content-ID")) {
    name = GetHeaderValue("Content-ID");
    charset.clear();
  }
  if (name.empty()) return {};
  name = utf8 ? DecodeEncodedWordsUtf8(name, charset) : DecodeEncodedWords(name);
  if (name.find('.') == std::string::npos) name += ExtensionOfMimeType(GetContentType());
  return SafeMailFileName(name);
}

std::string TMailPart::GetFileName() const { return FileNameWalk(false); }

std::string TMailPart::GetFileNameUtf8() const { return FileNameWalk(true); }

std::string TMailPart::GetSubject() const {
  const std::string* line = FindLine("Subject", 0);
  return line ? DecodeEncodedWords(HeaderWholeValue(*line)) : std::string();
}

std::string TMailPart::GetSubjectUtf8() const {
  const std::string* line = FindLine("Subject", 0);
  return line ? DecodeEncodedWordsUtf8(HeaderWholeValue(*line)) : std::string();
}

int TMailPart::ReceivedCount() const {
  int count = 0;
  for (const std::string& line : headers_) count += HeaderLineHasName(line, "Received") ? 1 : 0;
  return count;
}

TReceived TMailPart::GetReceived(int index) const {
  const std::string* line = index >= 0 ? FindLine("Received", index) : nullptr;
  if (!line) return {};
  return ParseReceivedValue(std::string_view(*line).substr(9));  // after "Received:"
}

void TMailPart::BeginDecode() {
  if (decodedFlag_ || decoding_) return;
  if (rawBody_.empty()) {
    decodedFlag_ = true;
    return;
  }
  const std::string encoding = LowerAscii(GetHeaderValue("Content-Transfer-Encoding"));
  encoding_ = encoding == "quoted-printable" ? 'Q' : encoding == "base64" ? 'B' : encoding == "uucode" ? 'U' : 0;
  decoded_.clear();
  if (encoding_ == 0) {
    decoded_.assign(rawBody_);
    decodedFlag_ = true;
    return;
  }
  decoded_.reserve(encoding_ == 'Q' ? rawBody_.size() : rawBody_.size() / 4 * 3);
  cursor_ = 0;
  decoding_ = true;
}

bool TMailPart::DecodeNextLine() {
  if (decodedFlag_ || !decoding_) return true;
  if (cursor_ < rawBody_.size()) {
    const std::size_t lineBreak = rawBody_.find("\r\n", cursor_);
    const std::size_t next = lineBreak == std::string_view::npos ? rawBody_.size() : lineBreak + 2;
    const std::string_view line = rawBody_.substr(cursor_, next - cursor_);
    cursor_ = next;
    if (encoding_ == 'Q') AppendQuotedPrintableLine(line, decoded_);
    else if (encoding_ == 'B') AppendBase64(TrimBlanks(line), decoded_);
    else AppendUudecodedLine(TrimBlanks(line), decoded_);
  }
  if (cursor_ < rawBody_.size()) return false;
  if (encoding_ == 'U') StoreDecodedAsBase64();
  decodedFlag_ = true;
  decoding_ = false;
  return true;
}

void TMailPart::DecodeBody() {
  BeginDecode();
  while (!DecodeNextLine()) {
  }
}

}  // namespace ondo

#include "scanning/textextractor/session.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "scanning/textextractor/textformats.h"
#include "scanning/textextractor/viewerformats.h"
#include "scanning/extraction/textprotocol.h"

namespace ondo::extractor {
namespace {

bool IsCutByte(char c) {
  const auto u = static_cast<unsigned char>(c);
  return u < 128 && !std::isalnum(u);
}

std::string U32(std::uint32_t v) {
  std::string s(4, '\0');
  for (int i = 0; i < 4; ++i) s[static_cast<std::size_t>(i)] = static_cast<char>((v >> (8 * i)) & 0xFF);
  return s;
}

// A member name as a relative path without "." or ".." steps; empty when it
// would leave the container.
std::string CleanMemberName(const std::string& name) {
  std::vector<std::string> parts;
  std::stringstream in(name);
  for (std::string part; std::getline(in, part, '/');) {
    if (part.empty() || part == ".") continue;
    if (part == "..") return {};
    parts.push_back(part);
  }
  std::string out;
  for (const auto& part : parts) out += (out.empty() ? "" : "/") + part;
  return out;
}

// The name of the one member of a compressed file: its own name less the
// compression's extension.
std::string RawMemberName(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
  const std::size_t dot = base.find_last_of('.');
  if (dot != std::string::npos && dot > 0) base.erase(dot);
  return base;
}

}  // namespace

std::deque<std::string> CutPieces(const std::string& text, std::size_t limit) {
  std::deque<std::string> pieces;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = std::min(text.size(), at + limit);
    if (end < text.size()) {
      std::size_t cut = end;
      while (cut > at && !IsCutByte(text[cut - 1])) --cut;
      if (cut > at) {
        end = cut;
      } else {
        while (end > at + 1 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
      }
    }
    pieces.push_back(text.substr(at, end - at));
    at = end;
  }
  return pieces;
}

void TextSession::Start(const std::string& path, bool plain, bool inverted, const std::string& list) {
  Stop();
  path_ = path;
  plain_ = plain;
  inverted_ = inverted;
  contentList_.clear();
  if (list != "*") {
    std::stringstream in(list);
    for (std::string ext; std::getline(in, ext, '|');) {
      if (ext.empty()) continue;
      std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
      contentList_.push_back(ext);
    }
  }
  active_ = true;
}

void TextSession::Stop() {
  active_ = false;
  opened_ = false;
  pieces_.clear();
  error_ = 0;
  bytes_.clear();
  nested_.clear();
  archive_.reset();
  nestedBytes_ = 0;
  anyMember_ = false;
}

bool TextSession::MemberWanted(const std::string& name) const {
  if (contentList_.empty()) return true;
  const std::string ext = LowerExtension(name);
  return std::find(contentList_.begin(), contentList_.end(), ext.empty() ? "." : "." + ext) != contentList_.end();
}

void TextSession::Open() {
  opened_ = true;
  std::ifstream in(path_, std::ios::binary);
  if (!in) {
    error_ = kExtractFileOpenFailed;
    return;
  }
  in.seekg(0, std::ios::end);
  const std::streamoff size = in.tellg();
  // An Outlook folders file is read where it lies, whatever its size.
  if (!plain_ && !inverted_ && IsPersonalFoldersFile(path_)) {
    TakeText(PersonalFoldersFile(path_));
    return;
  }
  const bool container = !plain_ && IsContainerName(path_);
  const std::size_t limit = container ? kMaxDocumentBytes : ReadLimit(path_, plain_);
  if (size < 0 || (limit == kMaxDocumentBytes && static_cast<std::uint64_t>(size) > kMaxDocumentBytes)) {
    error_ = size < 0 ? kExtractFileOpenFailed : kExtractOutOfMemory;
    return;
  }
  in.seekg(0);
  const auto length = static_cast<std::streamsize>(std::min<std::uint64_t>(static_cast<std::uint64_t>(size), limit));
  bytes_.resize(static_cast<std::size_t>(length));
  if (!in.read(bytes_.data(), length)) {
    error_ = kExtractFileOpenFailed;
    return;
  }
  if (inverted_) {
    for (char& c : bytes_) c = static_cast<char>(~static_cast<unsigned char>(c));
  }
  if (container) {
    const std::string ext = LowerExtension(path_);
    const bool raw = ext == "gz" || ext == "z" || ext == "bz2" || ext == "xz";
    archive_ = std::make_unique<ArchiveReader>(bytes_, raw, RawMemberName(path_));
    if (!archive_->Opened()) {
      error_ = kExtractBadFile;
    } else if (raw && archive_->SingleStream()) {
      // One compressed document, not an archive: its text is that of the
      // decompressed content, and it has no members.
      std::optional<ArchiveMember> content = archive_->Next();
      archive_.reset();
      bytes_.clear();
      if (!content) {
        error_ = kExtractBadFile;
      } else if (content->tooLarge) {
        error_ = kExtractOutOfMemory;
      } else {
        TakeDocument(content->name, content->bytes, false);
      }
    }
    return;
  }
  TakeDocument(path_, bytes_, plain_);
  bytes_.clear();
}

void TextSession::TakeDocument(const std::string& name, const std::string& bytes, bool plain) {
  TakeText(ExtractDocument(name, bytes, plain));
}

void TextSession::TakeText(const Extracted& extracted) {
  error_ = extracted.error;
  if (!error_) pieces_ = CutPieces(extracted.text, kPieceBytes);
}

bool TextSession::EnterArchive(const std::string& name, std::string bytes) {
  // Archives inside archives are followed a few levels down, and all of
  // them together hold no more than one document may.
  if (nested_.size() >= static_cast<std::size_t>(kMaxNesting) || nestedBytes_ + bytes.size() > kMaxDocumentBytes) {
    return false;
  }
  const std::string ext = LowerExtension(name);
  const bool raw = ext == "gz" || ext == "z" || ext == "bz2" || ext == "xz";
  NestedArchive level{std::make_unique<const std::string>(std::move(bytes)), nullptr, name + "/"};
  level.reader = std::make_unique<ArchiveReader>(*level.bytes, raw, RawMemberName(name));
  if (!level.reader->Opened()) return false;
  nestedBytes_ += level.bytes->size();
  nested_.push_back(std::move(level));
  return true;
}

bool TextSession::NextMember(std::uint64_t& code, std::string& data) {
  for (;;) {
    ArchiveReader& reader = nested_.empty() ? *archive_ : *nested_.back().reader;
    std::optional<ArchiveMember> member = reader.Next();
    if (!member && !nested_.empty()) {
      nestedBytes_ -= nested_.back().bytes->size();
      nested_.pop_back();  // a damaged inner archive ends there; the outer one goes on
      continue;
    }
    if (!member) {
      const bool damaged = archive_->Failed() && !anyMember_;
      archive_.reset();
      bytes_.clear();
      active_ = false;
      if (damaged) {
        code = kTextReplyError;
        data = U32(kExtractBadFile);
      } else {
        code = kTextReplyEnd;
        data.clear();
      }
      return true;
    }
    const std::string name = CleanMemberName(member->name);
    if (name.empty()) continue;
    anyMember_ = true;
    const std::string path = (nested_.empty() ? std::string() : nested_.back().prefix) + name;
    if (!member->tooLarge && IsContainerName(name)) {
      EnterArchive(path, std::move(member->bytes));
    } else if (!member->tooLarge && MemberWanted(name)) {
      Extracted extracted = ExtractDocument(name, member->bytes, false);
      if (!extracted.error) pieces_ = CutPieces(extracted.text, kPieceBytes);
    }
    code = kTextReplyMember;
    data = U32(member->dosDate) + U32(member->size) + path_ + "/" + path;
    data.push_back('\0');
    return true;
  }
}

bool TextSession::Next(std::uint64_t& code, std::string& data) {
  if (!active_) return false;
  if (!opened_) Open();
  if (error_) {
    code = kTextReplyError;
    data = U32(error_);
    Stop();
    return true;
  }
  if (!pieces_.empty()) {
    code = kTextReplyPiece;
    data = std::move(pieces_.front());
    pieces_.pop_front();
    return true;
  }
  if (archive_) return NextMember(code, data);
  code = kTextReplyEnd;
  data.clear();
  Stop();
  return true;
}

bool TextSession::NextBatch(std::uint64_t& code, std::string& data, std::size_t limit) {
  if (!Next(code, data)) return false;
  if (code != kTextReplyPiece) return true;
  std::string batch = U32(0);
  std::size_t text = 0;
  for (;;) {
    batch += U32(static_cast<std::uint32_t>(data.size()));
    batch += data;
    text += data.size();
    if (pieces_.empty() || text + pieces_.front().size() > limit) break;
    data = std::move(pieces_.front());
    pieces_.pop_front();
  }
  if (pieces_.empty() && !archive_) {
    // Nothing but the end would follow: it goes with these pieces.
    batch[0] = static_cast<char>(kTextPiecesEnd);
    Stop();
  }
  code = kTextReplyPieces;
  data = std::move(batch);
  return true;
}

}  // namespace ondo::extractor

#pragma once
// One request of the text-extraction process: the document is read on the
// first "next piece" message, and every further one gets the next reply:
// a text piece, a container member, an error or the end of the text.
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "scanning/textextractor/archive.h"
#include "scanning/textextractor/textformats.h"

namespace ondo::extractor {

// Pieces of at most `limit` bytes, each ending after a blank or punctuation
// where there is one, and never inside a UTF-8 sequence.
std::deque<std::string> CutPieces(const std::string& text, std::size_t limit);

class TextSession {
 public:
  static constexpr std::size_t kPieceBytes = 16384;

  // A new request (replacing any other): `list` is the content-extension
  // list ".doc|.txt|" or "*" that selects the members whose text is read.
  void Start(const std::string& path, bool plain, bool inverted, const std::string& list);
  void Stop();
  bool Active() const { return active_; }
  // The next reply; false when there is no request.
  bool Next(std::uint64_t& code, std::string& data);
  // The same, with the text pieces that come next gathered into one
  // kTextReplyPieces reply of at most `limit` bytes of text (at least one
  // piece), flagged as the end when no more replies follow.
  bool NextBatch(std::uint64_t& code, std::string& data, std::size_t limit);

 private:
  void Open();
  // The text of one document (or its error) as the replies to come.
  void TakeDocument(const std::string& name, const std::string& bytes, bool plain);
  void TakeText(const Extracted& extracted);
  bool MemberWanted(const std::string& name) const;
  bool NextMember(std::uint64_t& code, std::string& data);
  // Opens an archive member as the next level of members; false when it is
  // no archive or the limits are reached.
  bool EnterArchive(const std::string& name, std::string bytes);

  // An archive inside the request's archive, its members reported after
  // its own entry and named below it.
  struct NestedArchive {
    std::unique_ptr<const std::string> bytes;  // outlives the reader, and stays where it is
    std::unique_ptr<ArchiveReader> reader;
    std::string prefix;  // the member path of the archive, with "/"
  };

  std::string path_;
  bool plain_ = false;
  bool inverted_ = false;
  std::vector<std::string> contentList_;  // lower case, with the dot; empty: every member
  bool active_ = false;
  bool opened_ = false;
  std::deque<std::string> pieces_;
  std::uint32_t error_ = 0;
  std::string bytes_;
  std::unique_ptr<ArchiveReader> archive_;
  std::vector<NestedArchive> nested_;  // innermost last
  std::size_t nestedBytes_ = 0;        // held by nested_ so far in this request
  bool anyMember_ = false;
};

}  // namespace ondo::extractor

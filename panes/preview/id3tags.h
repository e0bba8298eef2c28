#pragma once
// The tags of an MP3 file for its preview page: an ID3 version 2.2/2.3 tag at
// the start of the file (preferred) or the 128-byte ID3v1/v1.1 tag at its
// end. Texts come out in UTF-8: version 2 text frames are decoded by their
// encoding byte (Latin-1, UTF-16 with a byte-order mark, UTF-16BE, UTF-8),
// version 1 fields are Latin-1.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace ondo {

class TID3Tags {
 public:
  virtual ~TID3Tags() = default;
  // Empties every text; track and version 0.
  virtual void Clear();

  std::string title;
  std::string artist;
  std::string album;
  std::string year;
  std::string genre;
  std::string comment;
  int track = 0;
  std::string composer;   // version 2 only
  std::string encoder;    // version 2 only
  std::string copyright;  // version 2 only
  std::string language;   // version 2 only
  std::string link;       // version 2 only (the user link frame)
  uint8_t version = 0;    // version 1 tags: 1 for ID3v1, 2 for ID3v1.1
};

class TID3v1 : public TID3Tags {
 public:
  void Clear() override;
  // Reads the last 128 bytes of `path`. Throws std::runtime_error when they
  // cannot be read (a file shorter than 128 bytes too); true otherwise, with
  // `exists` telling whether they hold a tag. Version 2 (ID3v1.1) only when
  // byte 125 is 0 and byte 126 is not.
  bool Read(const std::string& path);

  bool exists = false;
  uint8_t genreCode = 255;
};

class TID3v2 : public TID3Tags {
 public:
  void Clear() override;
  // Never throws. False when the first 10 bytes cannot be read; true
  // otherwise, with `exists` set only for a version 2 or 3 tag of a size
  // above 0 (an extended header is skipped; a later frame of an id wins;
  // at most 250 bytes of a frame are read).
  bool Read(const std::string& path);

  bool exists = false;
  uint8_t majorVersion = 0;
  uint32_t tagSize = 0;
};

// The name of an ID3v1 genre code (the table as extended by Winamp, codes
// 0..147); empty for 148 and above.
std::string Id3GenreName(int code);

// The summary lines of the file's tags (version 2, else version 1): as HTML
// a "<table>", one row per field with escaped values, "</table>"; else one
// "Label: value" line per field. Empty (nullopt) when the file has no tag;
// an error ends the work with the lines made so far.
std::optional<std::vector<std::string>> Mp3SummaryTable(const std::string& path, bool asHtml);

}  // namespace ondo

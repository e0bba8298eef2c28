/*
 * Reads the tags of an MP3 file into UTF-8 fields and turns them into summary lines.
 * Mp3SummaryTable drives both readers: the tag at the start of the file is tried first, the one in
 * the last 128 bytes only when that gives nothing. The version 2 reader walks the frames once,
 * stores the beginning of each under its id, then picks the ids it wants and decodes them by their
 * encoding byte. Each Read clears its object first, so no field of an earlier file survives.
 */
#include "panes/preview/id3tags.h"

#include <QString>

#include <array>
#include <cstdio>
#include <map>
#include <memory>
#include <stdexcept>

#include "core/text/strings.h"

namespace ondo {
namespace {

// The position of a name is its genre code (0 is Blues, 17 is Rock), so names must not be sorted,
// inserted or removed. Fewer than 148 names would still compile and leave null pointers at the
// end, which Id3GenreName would try to make a string of.
constexpr std::array<const char*, 148> kGenres = {
    "Blues", "Classic Rock", "Country", "Dance", "Disco", "Funk", "Grunge", "Hip-Hop", "Jazz", "Metal",
    "New Age", "Oldies", "Other", "Pop", "R&B", "Rap", "Reggae", "Rock", "Techno", "Industrial",
    "Alternative", "Ska", "Death Metal", "Pranks", "Soundtrack", "Euro-Techno", "Ambient", "Trip-Hop", "Vocal",
    "Jazz+Funk", "Fusion", "Trance", "Classical", "Instrumental", "Acid", "House", "Game", "Sound Clip",
    "Gospel", "Noise", "AlternRock", "Bass", "Soul", "Punk", "Space", "Meditative", "Instrumental Pop",
    "Instrumental Rock", "Ethnic", "Gothic", "Darkwave", "Techno-Industrial", "Electronic", "Pop-Folk",
    "Eurodance", "Dream", "Southern Rock", "Comedy", "Cult", "Gangsta", "Top 40", "Christian Rap", "Pop/Funk",
    "Jungle", "Native American", "Cabaret", "New Wave", "Psychadelic", "Rave", "Showtunes", "Trailer", "Lo-Fi",
    "Tribal", "Acid Punk", "Acid Jazz", "Polka", "Retro", "Musical", "Rock & Roll", "Hard Rock", "Folk",
    "Folk-Rock", "National Folk", "Swing", "Fast Fusion", "Bebob", "Latin", "Revival", "Celtic", "Bluegrass",
    "Avantgarde", "Gothic Rock", "Progessive Rock", "Psychedelic Rock", "Symphonic Rock", "Slow Rock",
    "Big Band", "Chorus", "Easy Listening", "Acoustic", "Humour", "Speech", "Chanson", "Opera", "Chamber Music",
    "Sonata", "Symphony", "Booty Bass", "Primus", "Porn Groove", "Satire", "Slow Jam", "Club", "Tango", "Samba",
    "Folklore", "Ballad", "Power Ballad", "Rhythmic Soul", "Freestyle", "Duet", "Punk Rock", "Drum Solo",
    "A capella", "Euro-House", "Dance Hall", "Goa", "Drum & Bass", "Club-House", "Hardcore", "Terror", "Indie",
    "BritPop", "Afro-Punk", "Polsk Punk", "Beat", "Christian Gangsta Rap", "Heavy Metal", "Black Metal",
    "Crossover", "Contemporary Christian", "Christian Rock", "Merengue", "Salsa", "Thrash Metal", "Anime",
    "JPop", "Synthpop"};

// Longer texts are cut. A UTF-16 frame with a byte-order mark keeps 123 units: 250 bytes less the
// encoding byte, the odd last byte and the two bytes of the mark.
constexpr std::size_t kFrameBytes = 250;

// Closes the file on every way out, exceptions included. unique_ptr does not call it for a null
// pointer, so a failed fopen needs no extra care.
struct TFileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using TFile = std::unique_ptr<std::FILE, TFileCloser>;

std::string Latin1(std::string_view bytes) {
  return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size())).toStdString();
}

// Bytes up to the first NUL.
std::string_view UpToNul(std::string_view bytes) {
  const auto nul = bytes.find('\0');
  return nul == std::string_view::npos ? bytes : bytes.substr(0, nul);
}

std::string TrimRightBlanks(std::string text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

// Blanks and control characters off both ends.
std::string TrimControls(const std::string& text) {
  // The comparisons below go through unsigned char, because with a signed char the bytes of UTF-8
  // letters are negative and would be trimmed as controls.
  std::size_t begin = 0, end = text.size();
  while (begin < end && static_cast<unsigned char>(text[begin]) <= ' ') ++begin;
  while (end > begin && static_cast<unsigned char>(text[end - 1]) <= ' ') --end;
  return text.substr(begin, end - begin);
}

// Splits a frame's bytes (after its encoding byte) at the encoding's
// terminator: the text before it and what follows.
std::pair<std::string_view, std::string_view> SplitAtTerminator(std::string_view bytes, uint8_t encoding) {
  if (encoding == 1 || encoding == 2) {
    // Steps by whole units, so that two zero bytes of neighbouring units are not taken for the
    // end: 41 00 00 01 is "A" and U+0100 in little-endian order, with no terminator.
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2)
      if (bytes[i] == '\0' && bytes[i + 1] == '\0') return {bytes.substr(0, i), bytes.substr(i + 2)};
    // Without a terminator all is text, less an odd last byte that cannot form a unit.
    return {bytes.substr(0, bytes.size() & ~std::size_t{1}), {}};
  }
  const auto nul = bytes.find('\0');
  if (nul == std::string_view::npos) return {bytes, {}};
  return {bytes.substr(0, nul), bytes.substr(nul + 1)};
}

std::string DecodeText(std::string_view bytes, uint8_t encoding) {
  switch (encoding) {
    case 1:
    case 2: {
      // Encoding 1 without a byte-order mark is read as little-endian. A mark decides the order
      // and is removed, so it does not show up in the text.
      bool bigEndian = encoding == 2;
      if (encoding == 1 && bytes.size() >= 2) {
        const auto b0 = static_cast<unsigned char>(bytes[0]), b1 = static_cast<unsigned char>(bytes[1]);
        if (b0 == 0xFE && b1 == 0xFF) bigEndian = true, bytes.remove_prefix(2);
        else if (b0 == 0xFF && b1 == 0xFE) bytes.remove_prefix(2);
      }
      // Units are put together from single bytes, so neither the machine's byte order nor the
      // alignment of the data matters.
      std::u16string units;
      for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        const auto hi = static_cast<unsigned char>(bytes[bigEndian ? i : i + 1]);
        const auto lo = static_cast<unsigned char>(bytes[bigEndian ? i + 1 : i]);
        units.push_back(static_cast<char16_t>((hi << 8) | lo));
      }
      return QString::fromUtf16(units.data(), static_cast<qsizetype>(units.size())).toStdString();
    }
    case 3:
      return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size())).toStdString();
    default:
      return Latin1(bytes);
  }
}

// A text frame: encoding byte, then the text.
std::string TextFrame(std::string_view data) {
  if (data.empty()) return {};
  const auto encoding = static_cast<uint8_t>(data[0]);
  return TrimControls(DecodeText(SplitAtTerminator(data.substr(1), encoding).first, encoding));
}

// COMM: encoding byte, language (3), description, terminator, text.
std::string CommentFrame(std::string_view data) {
  // Encoding byte and language take four bytes; with exactly four, the rest is empty and so is the
  // comment.
  if (data.size() < 4) return {};
  const auto encoding = static_cast<uint8_t>(data[0]);
  // The description is dropped: after the language, "d", a zero byte and "hello" give "hello".
  // Without a terminator after the description nothing is left as text.
  const auto rest = SplitAtTerminator(data.substr(4), encoding).second;
  return TrimControls(DecodeText(SplitAtTerminator(rest, encoding).first, encoding));
}

// WXXX: encoding byte, description, terminator, the address in Latin-1.
std::string LinkFrame(std::string_view data) {
  if (data.empty()) return {};
  const auto encoding = static_cast<uint8_t>(data[0]);
  // The encoding only decides how the description ends; the address itself is cut at its first
  // zero byte.
  return TrimControls(Latin1(UpToNul(SplitAtTerminator(data.substr(1), encoding).second)));
}

// `count` may be at most 4, or the upper bytes are shifted out. The bytes 00 00 01 02 give 258.
uint32_t BigEndian(const unsigned char* bytes, int count) {
  uint32_t value = 0;
  for (int i = 0; i < count; ++i) value = (value << 8) | bytes[i];
  return value;
}

// Leaves the file position at the end, so callers must seek before they read on.
long long FileSize(std::FILE* file) {
  if (std::fseek(file, 0, SEEK_END) != 0) return -1;
  return std::ftell(file);
}

}  // namespace

void TID3Tags::Clear() {
  title.clear();
  artist.clear();
  album.clear();
  year.clear();
  genre.clear();
  comment.clear();
  track = 0;
  composer.clear();
  encoder.clear();
  copyright.clear();
  language.clear();
  link.clear();
  version = 0;
}

std::string Id3GenreName(int code) {
  return code >= 0 && code < static_cast<int>(kGenres.size()) ? kGenres[static_cast<std::size_t>(code)] : "";
}

void TID3v1::Clear() {
  TID3Tags::Clear();
  exists = false;
  // Lies beyond the genre table, so Id3GenreName has no name for it.
  genreCode = 255;
}

bool TID3v1::Read(const std::string& path) {
  Clear();
  TFile file(std::fopen(path.c_str(), "rb"));
  if (!file) throw std::runtime_error("Cannot open " + path);
  unsigned char tag[128];
  if (FileSize(file.get()) < 128 || std::fseek(file.get(), -128, SEEK_END) != 0 ||
      std::fread(tag, 1, sizeof tag, file.get()) != sizeof tag)
    throw std::runtime_error("Cannot read the last 128 bytes of " + path);
  const std::string_view bytes(reinterpret_cast<const char*>(tag), sizeof tag);
  // No tag is a valid outcome: the result is true and `exists` stays false.
  if (bytes.substr(0, 3) != "TAG") return true;
  exists = true;
  version = tag[125] == 0 && tag[126] != 0 ? 2 : 1;
  const auto field = [&](std::size_t offset, std::size_t length) {
    // Fields may be filled up with zero bytes or with blanks, so the text is cut at the first zero
    // and then loses its trailing blanks.
    return TrimRightBlanks(Latin1(UpToNul(bytes.substr(offset, length))));
  };
  title = field(3, 30);
  artist = field(33, 30);
  album = field(63, 30);
  year = field(93, 4);
  // In version 1.1 the last two comment bytes are the zero marker and the track: with byte 125 = 0
  // and byte 126 = 7 the comment is bytes 97 to 124 and the track is 7.
  comment = field(97, version == 2 ? 28 : 30);
  if (version == 2) track = tag[126];
  genreCode = tag[127];
  genre = Id3GenreName(genreCode);
  return true;
}

void TID3v2::Clear() {
  TID3Tags::Clear();
  exists = false;
  majorVersion = 0;
  tagSize = 0;
}

bool TID3v2::Read(const std::string& path) {
  Clear();
  TFile file(std::fopen(path.c_str(), "rb"));
  if (!file) return false;
  unsigned char header[10];
  if (std::fread(header, 1, sizeof header, file.get()) != sizeof header) return false;
  const long long fileSize = FileSize(file.get());
  if (fileSize < 0) return false;
  if (std::string_view(reinterpret_cast<const char*>(header), 3) != "ID3") return true;
  majorVersion = header[3];
  // Each size byte carries seven bits: 00 00 02 01 is 2 * 128 + 1 = 257. The 10 bytes of the
  // header are added, so 267 is the offset in the file where the tag ends.
  tagSize = ((header[6] & 0x7Fu) << 21) + ((header[7] & 0x7Fu) << 14) + ((header[8] & 0x7Fu) << 7) +
            (header[9] & 0x7Fu) + 10;
  // A tag that claims to reach past the end of the file is treated as none.
  if (tagSize > fileSize) tagSize = 0;
  // For other major versions `exists` stays false, which lets Mp3SummaryTable fall back to the tag
  // at the end of the file.
  if ((majorVersion != 2 && majorVersion != 3) || tagSize == 0) return true;
  exists = true;

  std::map<std::string, std::string> frames;  // id → data (at most 250 bytes)
  long long position = 10;
  // The stored size does not count its own four bytes: a size of 6 puts the first frame at 10 + 4
  // + 6 = 20. If the size cannot be read, the position moves to the end of the tag and no frame is
  // read.
  if (majorVersion == 3 && (header[5] & 0x40)) {  // extended header: its size, then that many bytes
    unsigned char size[4];
    if (std::fseek(file.get(), 10, SEEK_SET) == 0 && std::fread(size, 1, 4, file.get()) == 4)
      position += 4 + BigEndian(size, 4);
    else
      position = tagSize;
  }
  // Version 3 frames have a 4-byte id, a 4-byte size and 2 more bytes; version 2 frames have a
  // 3-byte id and a 3-byte size.
  const int headerBytes = majorVersion == 3 ? 10 : 6;
  while (position + headerBytes <= tagSize && position < fileSize) {
    unsigned char frame[10];
    // Seeks from the start of the file each time, since the previous round may have read only part
    // of its frame.
    if (std::fseek(file.get(), static_cast<long>(position), SEEK_SET) != 0 ||
        std::fread(frame, 1, static_cast<std::size_t>(headerBytes), file.get()) != static_cast<std::size_t>(headerBytes))
      break;
    // Zero padding after the last frame ends the walk here.
    if (frame[0] < 'A' || frame[0] > 'Z') break;
    const std::string id(reinterpret_cast<const char*>(frame), majorVersion == 3 ? 4 : 3);
    // Frame sizes use all eight bits of a byte, unlike the size of the tag.
    const uint32_t size = majorVersion == 3 ? BigEndian(frame + 4, 4) : BigEndian(frame + 3, 3);
    std::string data(std::min<std::size_t>(size, kFrameBytes), '\0');
    const std::size_t got = data.empty() ? 0 : std::fread(data.data(), 1, data.size(), file.get());
    data.resize(got);
    frames[id] = data;
    if (got < std::min<std::size_t>(size, kFrameBytes)) break;
    // Advances by the full size, not by what was read: a frame of 1000 bytes at position 10 leads
    // to 1020. The header bytes are added even for an empty frame, so the loop always moves on.
    position += headerBytes + static_cast<long long>(size);
  }

  const bool v3 = majorVersion == 3;
  // The views point into `frames`, which must stay unchanged while they are in use. A missing
  // frame gives an empty view, which the decoders turn into an empty text.
  const auto text = [&](const char* id3, const char* id2) -> std::string_view {
    const auto found = frames.find(v3 ? id3 : id2);
    return found == frames.end() ? std::string_view{} : std::string_view(found->second);
  };
  title = TextFrame(text("TIT2", "TT2"));
  artist = TextFrame(text("TPE1", "TP1"));
  album = TextFrame(text("TALB", "TAL"));
  year = TextFrame(text("TYER", "TYE"));
  composer = TextFrame(text("TCOM", "TCM"));
  encoder = TextFrame(text("TENC", "TEN"));
  copyright = TextFrame(text("TCOP", "TCR"));
  language = TextFrame(text("TLAN", "TLA"));
  const std::string trackText = TextFrame(text("TRCK", "TRK"));
  try {
    std::size_t used = 0;
    // "3/12" becomes "3"; without a slash the whole text is taken.
    const std::string number = trackText.substr(0, trackText.find('/'));
    track = std::stoi(number, &used);
    // stoi stops quietly at the first character that is no digit, so "3a" would pass as 3. An
    // empty text throws and ends as 0 too.
    if (used != number.size()) track = 0;
  } catch (...) {
    track = 0;
  }
  genre = TextFrame(text("TCON", "TCO"));
  // Drops leading references in parentheses: "(17)Rock" becomes "Rock". A genre without a
  // parenthesis stays as it is.
  if (const auto close = genre.rfind(')'); close != std::string::npos) genre = TrimControls(genre.substr(close + 1));
  comment = CommentFrame(text("COMM", "COM"));
  link = LinkFrame(text("WXXX", "WXX"));
  return true;
}

std::optional<std::vector<std::string>> Mp3SummaryTable(const std::string& path, bool asHtml) {
  std::vector<std::string> lines;
  try {
    TID3v2 v2;
    TID3v1 v1;
    // Points at one of the two readers above, so both must live until the rows are copied.
    const TID3Tags* tags = nullptr;
    if (v2.Read(path) && v2.exists) tags = &v2;
    else if (v1.Read(path) && v1.exists) tags = &v1;
    if (!tags) return std::nullopt;
    const std::pair<const char*, std::string> rows[] = {
        {"Title: ", tags->title},
        {"Artist: ", tags->artist},
        {"Album: ", tags->album},
        {"Track: ", tags->track == 0 ? std::string() : std::to_string(tags->track)},
        {"Year: ", tags->year},
        {"Genre: ", tags->genre}};
    if (asHtml) lines.push_back("<table>");
    for (const auto& [label, value] : rows)
      lines.push_back(asHtml ? "<tr><td>" + std::string(label) + "</td><td>" + EscapeHtml(value) + "</td></tr>"
                             : label + value);
    if (asHtml) lines.push_back("</table>");
  } catch (...) {
    // The version 1 reader throws for a file that cannot be opened or is too short; no line exists
    // by then, so the result is the same as for a file without a tag.
    if (lines.empty()) return std::nullopt;
  }
  return lines;
}

}  // namespace ondo

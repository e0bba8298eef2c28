// The text metadata of pictures (PNG, TIFF, Photoshop, GIF, WebP and the
// other formats exiv2 knows): the comment, then the XMP, IPTC and EXIF
// values that are text.
// The library's interface hands out std::auto_ptr, deprecated in the
// language: the warning is kept out of this file only.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#include <exiv2/exiv2.hpp>

#include <set>

#include "scanning/extraction/textprotocol.h"
#include "scanning/textextractor/viewerformats.h"

namespace ondo::extractor {
namespace {

bool IsTextType(Exiv2::TypeId type) {
  switch (type) {
    case Exiv2::asciiString:
    case Exiv2::string:
    case Exiv2::comment:
    case Exiv2::xmpText:
    case Exiv2::xmpAlt:
    case Exiv2::xmpBag:
    case Exiv2::xmpSeq:
    case Exiv2::langAlt:
    case Exiv2::date:
      return true;
    default:
      return false;
  }
}

// Each distinct value once, on its own line; false once the text is full.
bool AppendValue(std::string& out, std::set<std::string>& seen, std::string value) {
  while (!value.empty() && (value.back() == '\0' || value.back() == ' ' || value.back() == '\n')) value.pop_back();
  if (value.rfind("lang=", 0) == 0) {
    const std::size_t blank = value.find(' ');
    value = blank == std::string::npos ? std::string() : value.substr(blank + 1);
  }
  if (value.empty() || value.size() > 65536 || !seen.insert(value).second) return out.size() < kMaxTextBytes;
  AppendText(out, TextToUtf8(value));
  return AppendText(out, "\n");
}

template <typename Data>
void AppendData(std::string& out, std::set<std::string>& seen, const Data& data) {
  for (const auto& datum : data) {
    if (!IsTextType(datum.typeId())) continue;
    // Undefined and binary tags of the EXIF block are left out above; the
    // XMP packet's own bookkeeping too.
    if (datum.key().find("Xmp.xmpMM.") == 0) continue;
    if (!AppendValue(out, seen, datum.toString())) return;
  }
}

}  // namespace

bool IsMetadataPicture(const std::string& bytes) {
  const std::string_view head(bytes.data(), std::min<std::size_t>(bytes.size(), 16));
  return head.starts_with("\x89PNG\r\n\x1a\n") || head.starts_with("II*\0") || head.starts_with("MM\0*") ||
         head.starts_with("8BPS") || head.starts_with("GIF8") ||
         (head.starts_with("RIFF") && head.size() >= 12 && head.substr(8, 4) == "WEBP");
}

Extracted PictureMetadataText(const std::string& bytes) {
  try {
    Exiv2::LogMsg::setLevel(Exiv2::LogMsg::mute);
    Exiv2::Image::AutoPtr image =
        Exiv2::ImageFactory::open(reinterpret_cast<const Exiv2::byte*>(bytes.data()), static_cast<long>(bytes.size()));
    if (!image.get()) return {{}, kExtractBadFile};
    image->readMetadata();
    std::string out;
    std::set<std::string> seen;
    AppendValue(out, seen, image->comment());
    AppendData(out, seen, image->xmpData());
    AppendData(out, seen, image->iptcData());
    AppendData(out, seen, image->exifData());
    return {std::move(out), 0};
  } catch (const std::exception&) {
    return {{}, kExtractBadFile};
  }
}

}  // namespace ondo::extractor
#pragma GCC diagnostic pop

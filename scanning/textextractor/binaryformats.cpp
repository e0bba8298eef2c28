// PDF documents (poppler), media tags (TagLib) and picture metadata (libexif).
#include <libexif/exif-data.h>
#include <poppler/cpp/poppler-document.h>
#include <poppler/cpp/poppler-global.h>
#include <poppler/cpp/poppler-page.h>
#include <taglib/fileref.h>
#include <taglib/tag.h>

#include <memory>

#include "scanning/textextractor/textformats.h"
#include "scanning/extraction/textprotocol.h"

namespace ondo::extractor {
namespace {

// Replaces poppler's default handler, which writes its messages to the error stream.
void Quiet(const std::string&, void*) {}

void AppendLine(std::string& out, const std::string& text) {
  // Absent values leave no blank line behind.
  if (text.empty()) return;
  AppendText(out, text);
  AppendText(out, "\n");
}

}  // namespace

Extracted PdfText(const std::string& bytes) {
  poppler::set_debug_error_function(Quiet, nullptr);
  // The loader takes the length as an int, which a larger size would overflow.
  if (bytes.size() > static_cast<std::size_t>(INT32_MAX)) return {{}, kExtractBadFile};
  std::unique_ptr<poppler::document> doc(
      poppler::document::load_from_raw_data(bytes.data(), static_cast<int>(bytes.size())));
  if (!doc) return {{}, kExtractBadFile};
  // A document that needs a password gets its own code, apart from a damaged one.
  if (doc->is_locked()) return {{}, kExtractProtectedFile};
  std::string out;
  const int pages = doc->pages();
  for (int i = 0; i < pages; ++i) {
    std::unique_ptr<poppler::page> page(doc->create_page(i));
    // A page that cannot be made is skipped and the rest is still read.
    if (!page) continue;
    const poppler::byte_array text = page->text().to_utf8();
    AppendText(out, std::string_view(text.data(), text.size()));
    // Once the text is full the remaining pages are not extracted, and the result still counts as
    // a success.
    if (!AppendText(out, "\n")) break;
  }
  return {std::move(out), 0};
}

Extracted MediaTagText(const std::string& extension, const std::string& bytes) {
  // The error stands until the callback has found a tag, so each early way out reports a bad file.
  Extracted result{{}, kExtractBadFile};
  WithTempFile(bytes, extension, [&](const std::string& path) {
    // TagLib picks its reader by the path's extension, which is why the temporary file carries it;
    // false skips the audio properties.
    TagLib::FileRef file(path.c_str(), false);
    if (file.isNull() || !file.tag()) return;
    const TagLib::Tag* tag = file.tag();
    for (const TagLib::String& value : {tag->title(), tag->artist(), tag->album(), tag->comment(), tag->genre()}) {
      AppendLine(result.text, value.to8Bit(true));
    }
    // TagLib gives year 0 when none is set.
    if (tag->year()) AppendLine(result.text, std::to_string(tag->year()));
    result.error = 0;
  });
  return result;
}

Extracted ExifText(const std::string& bytes) {
  ExifData* data =
      exif_data_new_from_data(reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<unsigned>(bytes.size()));
  // A picture without metadata is no failure, just empty text.
  if (!data) return {{}, 0};
  static constexpr ExifTag kTags[] = {EXIF_TAG_IMAGE_DESCRIPTION, EXIF_TAG_MAKE, EXIF_TAG_MODEL,
                                      EXIF_TAG_ARTIST, EXIF_TAG_COPYRIGHT, EXIF_TAG_USER_COMMENT,
                                      EXIF_TAG_DOCUMENT_NAME, EXIF_TAG_XP_TITLE, EXIF_TAG_XP_COMMENT,
                                      EXIF_TAG_XP_AUTHOR, EXIF_TAG_XP_KEYWORDS, EXIF_TAG_XP_SUBJECT};
  std::string out;
  // A tag present in several directories is written once for each.
  for (int ifd = 0; ifd < EXIF_IFD_COUNT; ++ifd) {
    for (ExifTag tag : kTags) {
      ExifEntry* entry = exif_content_get_entry(data->ifd[ifd], tag);
      if (!entry) continue;
      // Longer values are cut to fit this buffer, the closing zero included.
      char value[1024] = {0};
      exif_entry_get_value(entry, value, sizeof value);
      AppendLine(out, value);
    }
  }
  // The entries belong to data, so they must not be used after this.
  exif_data_unref(data);
  return {std::move(out), 0};
}

}  // namespace ondo::extractor

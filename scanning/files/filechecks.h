#pragma once
// Small tests and texts about files that the file source, the main window
// and the e-mail sources share: the content status text of a file result,
// the archive that holds a result, and whether a file's content is wanted.
#include <cstdint>
#include <string>

namespace ondo {

// The lower-case extension with its dot ("" when the name has none): the
// text after the last "." of the last path component.
std::string LowerFileExtension(const std::string& path);

// The text of a content status: 1, 3, 4 "file indexed", 2 "file not yet
// indexed", 5 too large, 6 excluded folder, 7 excluded extension, 8 "file
// could not be indexed", every other code empty.
std::string ContentStatusText(std::uint32_t status);
// The status text of an item of the All database: empty for a folder or
// while the database is not loaded; a field 80 that is no number counts as 8.
std::string GetContentStatusText(bool isFolder, std::int32_t item);

// The archive extensions, in the order they are tried.
inline constexpr const char* kArchiveExtensions = ".zip,.gz,.jar,.pk4,.lza,.lzh,.z,.tar";
// The path up to the end of the first path component (from the left) that
// ends with an archive extension, trying the extensions in list order and
// ignoring the case of the extension; empty when there is none.
// "/docs/a.zip/sub/x.doc" gives "/docs/a.zip".
std::string GetContainingArchivePath(const std::string& path);
bool IsArchiveFile(const std::string& path);

// Whether the extension (or "." for none) is in the conduit's content
// extension text.
bool IsContentExtension(const std::string& path);

// The "IndexAsText" setting (comma-separated extensions), read once on the
// main thread by PreloadIndexAsText; whether the file's extension is in it.
void PreloadIndexAsText();
void ForgetIndexAsText();
bool IsIndexAsTextFile(const std::string& path);

// The content decision for e-mail attachments: not above the content size
// limit, not an excluded extension, and a PDF only with the viewer usable.
bool ShouldContentIndexFile(const std::string& path, std::int64_t size);

}  // namespace ondo

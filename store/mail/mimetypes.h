#pragma once
// Content types of file names and file extensions of content types, for the
// attachments of mail messages.
//
// Each look-up asks the program's registry first (HKEY_CLASSES_ROOT, see
// platform/registry.h), where an installation or a user may register types,
// and then the desktop's shared MIME database (through Qt). Thread-safe; never
// raises.
#include <string>
#include <string_view>

namespace ondo {

// The content type of a file name by its extension: the value
// "Content Type" of HKEY_CLASSES_ROOT\<extension with its dot>, else the
// type the MIME database gives the extension; "application/octet-stream"
// when neither knows it (or the name has no extension).
std::string MimeTypeOfFile(std::string_view fileName);

// The extension, with its dot, of a content type: the value "Extension" of
// HKEY_CLASSES_ROOT\MIME\Database\Content Type\<type>, else the preferred
// suffix the MIME database gives the type; empty when neither knows it.
std::string ExtensionOfMimeType(std::string_view mimeType);

}  // namespace ondo

#pragma once
// Files carried in the payload appended to the program file. The reader of
// that payload belongs to the install code; it plugs in here through
// SetAppendedPayloadOpener, so that the core can hand out single entries
// without depending on it. Without a reader no entry is found.
#include <functional>
#include <memory>
#include <string>

namespace ondo {

// What the core needs of an opened payload.
class IAppendedPayload {
 public:
  virtual ~IAppendedPayload() = default;
  // True when an entry of that name (ASCII case ignored) exists.
  virtual bool HasEntry(const std::string& name) const = 0;
  // Copies the entry's data whole into `destination`.
  virtual bool ExtractToFile(const std::string& name, const std::string& destination) = 0;
};

using AppendedPayloadOpener = std::function<std::unique_ptr<IAppendedPayload>(const std::string& programFile)>;

// Installs the payload reader; returns the one it replaces.
AppendedPayloadOpener SetAppendedPayloadOpener(AppendedPayloadOpener opener);

// Extracts the first entry named `fileName` (ASCII case ignored) from the
// payload of `programFile` into `targetFolder`, or into the product temp
// folder when none is given, and returns the path written; "" when no entry
// matches, the name is not a plain file name, or the copy fails.
std::string ExtractAppendedFile(const std::string& programFile, const std::string& fileName,
                                const std::string& targetFolder = "");

}  // namespace ondo

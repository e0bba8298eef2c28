/*
 * Copies one named entry from the payload of a program file into a folder, by way of a reader that
 * other code installs. The installed opener is the only shared state, and a mutex guards both its
 * replacement and its lookup. Until an opener is installed, extraction returns an empty path.
 */
#include "core/appendedfile.h"

#include <mutex>
#include <utility>

#include "core/tempfiles.h"
#include "platform/folders.h"

namespace ondo {
namespace {

std::mutex g_mutex;
AppendedPayloadOpener g_opener;

}  // namespace

AppendedPayloadOpener SetAppendedPayloadOpener(AppendedPayloadOpener opener) {
  std::lock_guard lock(g_mutex);
  // After the swap the parameter holds the previous opener, which goes back to the caller.
  std::swap(g_opener, opener);
  return opener;
}

std::string ExtractAppendedFile(const std::string& programFile, const std::string& fileName,
                                const std::string& targetFolder) {
  // The entry name becomes a file name in the target folder: it must not
  // reach outside it.
  if (fileName.empty() || fileName == "." || fileName == ".." || fileName.find('/') != std::string::npos ||
      fileName.find('\\') != std::string::npos) {
    return "";
  }
  AppendedPayloadOpener opener;
  {
    std::lock_guard lock(g_mutex);
    // Works on a copy so that the mutex isn't held while the payload is opened and extracted.
    opener = g_opener;
  }
  if (!opener) return "";
  std::unique_ptr<IAppendedPayload> payload = opener(programFile);
  if (!payload || !payload->HasEntry(fileName)) return "";
  std::string folder = targetFolder;
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  if (folder.empty()) folder = ProductTempFolder();
  if (folder.empty()) return "";
  const std::string path = platform::JoinPath(folder, fileName);
  return payload->ExtractToFile(fileName, path) ? path : "";
}

}  // namespace ondo

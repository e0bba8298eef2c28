/*
 * Holds the icon list of the searches trees and hands out places in it. CreateSearchImageLists
 * fills the three fixed places and installs a hook that appends desktop icons as node data is
 * made. The probe has to be set before that, because its first answer for an extension is
 * remembered until the lists are rebuilt or freed.
 */
#include "search/tree/searchimages.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <map>

#include "platform/folders.h"
#include "search/tree/searchnodedata.h"
#include "search/tree/searchnodevalues.h"

namespace ondo {

namespace {

namespace fs = std::filesystem;

std::vector<TSearchImage>& Images() {
  static std::vector<TSearchImage> images;
  return images;
}

std::map<std::string, int32_t>& ImageOfExtension() {
  static std::map<std::string, int32_t> images;
  return images;
}

std::function<bool(const std::string&)>& Probe() {
  static std::function<bool(const std::string&)> probe;
  return probe;
}

}  // namespace

const std::vector<TSearchImage>& SearchImages() { return Images(); }

void SetFileTypeIconProbe(std::function<bool(const std::string&)> probe) { Probe() = std::move(probe); }

void CreateSearchImageLists(const std::string& programFolder, bool portal) {
  auto icon = [&](const char* name) { return TSearchImage{platform::JoinPath(programFolder, name), {}}; };
  // The remembered numbers are places in the old list, so they must go with it.
  ImageOfExtension().clear();
  Images() = {icon(kFolderIconFile), icon(portal ? kFolderIconFile : kSearchIconFile),
              icon(portal ? kFolderIconFile : kServerFolderIconFile)};
  // The desktop's picture of a saved-search file depends on its file type
  // (its extension) only: one look-up and one image per extension, however
  // many searches there are.
  SetSearchImageHook([](const std::string& path) -> int32_t {
    // Lower-cased so that ".Ondo" and ".ONDO" share one entry.
    std::string extension = fs::path(path).extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (const auto known = ImageOfExtension().find(extension); known != ImageOfExtension().end()) return known->second;
    int32_t image = kSearchImage;
    if (Probe() && Probe()(path)) {
      Images().push_back(TSearchImage{{}, path});
      // The new icon's place is the last: after the three fixed ones the first gets 3.
      image = static_cast<int32_t>(Images().size() - 1);
    }
    // A refusal is remembered too, so the probe is not asked again for that extension.
    ImageOfExtension()[extension] = image;
    return image;
  });
}

void FreeSearchImageLists() {
  SetSearchImageHook({});
  Images().clear();
  ImageOfExtension().clear();
}

}  // namespace ondo

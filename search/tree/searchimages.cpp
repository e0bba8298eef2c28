#include "search/tree/searchimages.h"

#include "platform/folders.h"
#include "search/tree/searchnodedata.h"
#include "search/tree/searchnodevalues.h"

namespace ondo {

namespace {

std::vector<TSearchImage>& Images() {
  static std::vector<TSearchImage> images;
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
  Images() = {icon(kFolderIconFile), icon(portal ? kFolderIconFile : kSearchIconFile),
              icon(portal ? kFolderIconFile : kServerFolderIconFile)};
  // One image per file type's sample path, however many searches name it.
  SetSearchImageHook([](const std::string& path) -> int32_t {
    const auto& images = Images();
    for (std::size_t i = 0; i < images.size(); ++i) {
      if (images[i].iconFile.empty() && images[i].typeOfFile == path) return static_cast<int32_t>(i);
    }
    if (!Probe() || !Probe()(path)) return kSearchImage;
    Images().push_back(TSearchImage{{}, path});
    return static_cast<int32_t>(Images().size() - 1);
  });
}

void FreeSearchImageLists() {
  SetSearchImageHook({});
  Images().clear();
}

}  // namespace ondo

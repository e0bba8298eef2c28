#pragma once
// The image lists of the searches trees, as the places of their icons: the
// first serves both trees (and the save-as dialog's folder tree), the second
// the searches' buttons; both hold the same icons in the same order. 0
// "defaultFolder.ico", 1 "defaultSearch.ico", 2 "serverFolder.ico" from the
// program folder (in the portal edition the folder icon all three times),
// then the desktop's icon for the type of every saved-search file whose node
// data was made since. The widgets draw them (panes/searches/searchtreemodel.h);
// whether the desktop has an icon for a file comes from a probe that the
// widget side installs, and without it no file has one (image 1).
// User-interface thread.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace ondo {

inline constexpr const char* kFolderIconFile = "defaultFolder.ico";
inline constexpr const char* kSearchIconFile = "defaultSearch.ico";
inline constexpr const char* kServerFolderIconFile = "serverFolder.ico";

// One icon: an ".ico" file of its own, or the desktop's icon for the type
// of a file.
struct TSearchImage {
  std::string iconFile;
  std::string typeOfFile;
};

// The icons of the lists by index (empty before CreateSearchImageLists).
const std::vector<TSearchImage>& SearchImages();

// True when the desktop shows an icon for the file's type.
void SetFileTypeIconProbe(std::function<bool(const std::string& path)> probe);

// Builds the lists (replacing any) and sets the node data's image hook, so
// that every node data made afterwards appends its file's icon.
void CreateSearchImageLists(const std::string& programFolder, bool portal);
// Empties the lists and removes the hook.
void FreeSearchImageLists();

}  // namespace ondo

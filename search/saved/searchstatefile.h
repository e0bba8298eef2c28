#pragma once
// Reading a saved-search file (".Ondo" or its working copy ".OndoB") into a
// search state, with diagnostic blocks in "usage.log" for files that are no
// saved searches or that give no usable state.
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "search/saved/savedsearch.h"

namespace ondo {

// A saved-search file that cannot be used; the message is the user's text.
class ESearchStateFile : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Null when there is no such file. A path whose extension (upper-cased)
// does not hold ".ONDO" writes the "non-ondo" block and raises
// ESearchStateFile "Attempting to load invalid save file."; a file that
// gives no tab name writes the "Error loading XML file." block with a dump
// of the file and raises ESearchStateFile "Error loading search state from
// XML."; the reader's own errors (TSearchState::LoadFromFile) pass through
// after the same block.
// User-interface thread (a server search's missing tab is created).
std::unique_ptr<TSearchState> LoadSearchStateFile(const std::string& path);
// The same with only the file's head read (TSearchReadOptions::headOnly):
// the column names it passed over are appended to `columnNames`. A working
// copy (".OndoB") is read whole.
std::unique_ptr<TSearchState> LoadSearchStateHead(const std::string& path, std::vector<std::string>& columnNames);

// The folder and file name of a path (the folder "." when it has none).
std::string SearchFileFolder(const std::string& path);
std::string SearchFileName(const std::string& path);

}  // namespace ondo

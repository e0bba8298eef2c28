/*
 * Loads a saved search or working copy into a new TSearchState and logs files it can't use.
 * LoadSearchState does the work for both public loaders: a missing file gives null, while a wrong
 * extension, a reader error or a state left without its names is logged and thrown. The path
 * helpers supply the folder and name that the state needs.
 */
#include "search/saved/searchstatefile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "core/text/asciitext.h"
#include "core/text/textfiles.h"
#include "core/logs/usagelog.h"

namespace ondo {

namespace {

const std::string kStars(20, '*');

void WriteLogBlock(const std::vector<std::string>& lines) {
  WriteLogLine(kStars, true);
  for (const std::string& line : lines) WriteLogLine(line, true);
  WriteLogLine(kStars, true);
}

// Looks at the file name alone, so a dot in a folder doesn't count. The dot is part of the result,
// and a name without one gives an empty text.
std::string ExtensionOf(const std::string& path) {
  const std::string name = SearchFileName(path);
  const std::size_t dot = name.rfind('.');
  return dot == std::string::npos ? std::string() : name.substr(dot);
}

// The "Error loading XML file." block: size, whether the file opens for
// reading, and every line of the file.
void WriteXmlErrorBlock(const std::string& path) {
  std::error_code error;
  // The error code form doesn't throw, so a file that has vanished is still reported, with size 0.
  const auto size = std::filesystem::file_size(path, error);
  std::vector<std::string> lines{"Error loading XML file.", "Filename: " + path,
                                 "File size: " + std::to_string(error ? 0 : size)};
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    lines.push_back("CreateFile failed. GetLastError: " + std::to_string(errno));
  } else {
    ::close(fd);
    lines.push_back("CreateFile successful");
  }
  lines.push_back("-- XML Dump --");
  std::string text;
  if (ReadWholeFile(path, text)) {
    std::size_t pos = 0;
    while (pos < text.size()) {
      std::size_t end = text.find_first_of("\r\n", pos);
      if (end == std::string::npos) end = text.size();
      lines.push_back(text.substr(pos, end - pos));
      pos = end;
      // CR LF, a lone CR and a lone LF each end one line. "a\r\n\r\nb" gives "a", an empty line
      // and "b"; a break at the very end adds no further line.
      if (pos < text.size() && text[pos] == '\r') ++pos;
      if (pos < text.size() && text[pos] == '\n') ++pos;
    }
  }
  lines.push_back("-- End of XML Dump --");
  WriteLogBlock(lines);
}

// Reads the file into the state: a ".Ondo" file through the state's own
// reader, a working copy (".OndoB") as text under the saved search's name.
void ReadStateFile(TSearchState& state, const std::string& path, const TSearchReadOptions& options) {
  const std::string fileName = SearchFileName(path);
  // The whole extension is compared, so ".OndoB" doesn't match and takes the text path below.
  if (AsciiUpperText(ExtensionOf(path)) == ".ONDO") {
    state.SetFileName(fileName);
    state.LoadFromFile(options);
    return;
  }
  std::string text;
  // A failed read isn't reported here: the state keeps no tab name, and LoadSearchState rejects it
  // for that.
  if (ReadWholeFile(path, text)) state.ReadXml(text);
  // "Mail.OndoB" has 10 characters and its extension 6, which leaves "Mail", so the working copy
  // bears the saved search's name.
  state.SetBaseName(fileName.substr(0, fileName.size() - ExtensionOf(path).size()));
}

}  // namespace

namespace {

std::unique_ptr<TSearchState> LoadSearchState(const std::string& path, const TSearchReadOptions& options) {
  std::error_code error;
  // Null covers a missing file and also a directory or other special file; callers have to test
  // for it.
  if (!std::filesystem::is_regular_file(path, error)) return nullptr;
  // Finding ".ONDO" anywhere in the upper-cased extension lets both ".Ondo" and ".OndoB" through.
  if (AsciiUpperText(ExtensionOf(path)).find(".ONDO") == std::string::npos) {
    WriteLogBlock({"Attempting to load non-ondo saved search file.", "Filename: " + path});
    throw ESearchStateFile("Attempting to load invalid save file.");
  }
  auto state = std::make_unique<TSearchState>(0, -1, 1);
  // Set before reading, since LoadFromFile gets no path and ReadStateFile gives the state only the
  // file name.
  state->SetFolder(SearchFileFolder(path));
  try {
    ReadStateFile(*state, path, options);
  } catch (const EInvalidStateName&) {
    // No saved-search name: reported below as a file without a state.
  } catch (const std::exception&) {
    // The reader's own error passes on, with the file in the usage log.
    WriteXmlErrorBlock(path);
    throw;
  }
  if (!state->TabName.empty() && !state->FileName().empty() && !state->Folder().empty()) return state;
  WriteXmlErrorBlock(path);
  throw ESearchStateFile("Error loading search state from XML.");
}

}  // namespace

// Never empty: "/a/Mail.Ondo" gives "/a", "/Mail.Ondo" gives "/" and a bare "Mail.Ondo" gives ".".
std::string SearchFileFolder(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? std::string("/") : path.substr(0, slash);
}

// A path that ends in "/" gives an empty name.
std::string SearchFileName(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::unique_ptr<TSearchState> LoadSearchStateFile(const std::string& path) { return LoadSearchState(path, {}); }

std::unique_ptr<TSearchState> LoadSearchStateHead(const std::string& path, std::vector<std::string>& columnNames) {
  TSearchReadOptions options;
  options.headOnly = true;
  // The options hold a pointer to the caller's vector, which is in use only during this call.
  options.columnNames = &columnNames;
  return LoadSearchState(path, options);
}

}  // namespace ondo

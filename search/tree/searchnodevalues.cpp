/*
 * Reads and writes the named values of a tree node, which are kept as "name=value" lines in the
 * node's text 1; the display name is the exception and is the node's caption. GetNodeValue and
 * SetNodeValue do the text work, and the named accessors and the node type tests are built on
 * them. A second group of functions goes through the node's data pointer to the loaded search.
 * Some of these insist on a search node with data, others accept any node and answer false.
 */
#include "search/tree/searchnodevalues.h"

#include <vector>

#include "core/logs/assertion.h"
#include "core/text/numbers.h"
#include "search/tree/searchnodedata.h"
#include "search/tree/searchtree.h"

namespace ondo {

namespace {

constexpr const char* kDisplayName = "DisplayName";

// The casts matter: bytes of 128 and above would be negative where char is signed, and would be
// cut off as if they were blanks.
std::string Trimmed(std::string_view text) {
  std::size_t first = 0, last = text.size();
  while (first < last && static_cast<unsigned char>(text[first]) <= ' ') ++first;
  while (last > first && static_cast<unsigned char>(text[last - 1]) <= ' ') --last;
  return std::string(text.substr(first, last - first));
}

// CR, LF or CR LF end a line; a last line without an end counts.
std::vector<std::string> ValueLines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\r' && text[i] != '\n') continue;
    lines.push_back(text.substr(start, i - start));
    // Steps over the LF of a CR LF pair, which would otherwise add an empty line.
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    start = i + 1;
  }
  if (start < text.size()) lines.push_back(text.substr(start));
  return lines;
}

// The line's key when it names `name`: from the name's first occurrence up
// to the line's first "=".
bool LineMatches(const std::string& line, const std::string& name) {
  const std::size_t at = line.find(name);
  if (at == std::string::npos) return false;
  const std::size_t equals = line.find('=');
  const std::size_t end = equals == std::string::npos ? line.size() : equals;
  // The name occurs only in the value: looking for "Name" in "NodeType=Name" finds it at 9, behind
  // the "=" at 8.
  if (end < at) return false;
  // Blanks before the "=" are allowed, so "Name =x" matches "Name"; a longer key such as "NameX"
  // does not.
  return Trimmed(std::string_view(line).substr(at, end - at)) == name;
}

// Returns the node so that the check can stand inside an expression.
const TTreeNode* CheckedSearchNode(const TTreeNode* node) {
  ONDO_ASSERT(IsSearchNode(node), "TreeManager");
  return node;
}

// For callers that cannot do without the loaded search: both the node type and the data pointer
// are checked before the pointer is followed.
const TSearchNodeData& DataOf(const TTreeNode* node) {
  ONDO_ASSERT(IsSearchNode(node) && node->data != nullptr, "TreeManager");
  return *node->data;
}

}  // namespace

std::string GetNodeValue(const TTreeNode* node, const std::string& name) {
  if (!node) return {};
  if (name == kDisplayName) return node->Caption();
  for (const std::string& line : ValueLines(node->Text(1))) {
    if (!LineMatches(line, name)) continue;
    const std::size_t equals = line.find('=');
    // The cut is at the first "=", so a value may contain more of them: "Name=a=b" gives "a=b".
    // Blanks around the value are lost.
    return Trimmed(equals == std::string::npos ? std::string_view(line) : std::string_view(line).substr(equals + 1));
  }
  return {};
}

void SetNodeValue(TTreeNode* node, const std::string& name, const std::string& value) {
  if (!node) return;
  if (name == kDisplayName) {
    node->SetText(0, value);
    return;
  }
  std::vector<std::string> lines = ValueLines(node->Text(1));
  bool found = false;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (!LineMatches(lines[i], name)) continue;
    found = true;
    if (value.empty()) {
      // Erasing shifts the later lines down, which does no harm here because the loop ends right
      // after.
      lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(i));
    } else {
      // The line is rewritten whole and keeps its place among the others.
      lines[i] = name + "=" + value;
    }
    break;
  }
  if (!found) lines.push_back(name + "=" + value);
  std::string text;
  // Every line gets a CR, whatever ended it before, and ValueLines splits there again. A value
  // must therefore contain no CR or LF: the part behind it would be read back as a line of its
  // own.
  for (const std::string& line : lines) text += line + "\r";
  node->SetText(1, text);
}

std::string GetNodeDisplayName(const TTreeNode* node) { return GetNodeValue(node, kDisplayName); }
void SetNodeDisplayName(TTreeNode* node, const std::string& value) { SetNodeValue(node, kDisplayName, value); }
std::string GetNodeName(const TTreeNode* node) { return GetNodeValue(node, "Name"); }
void SetNodeName(TTreeNode* node, const std::string& value) { SetNodeValue(node, "Name", value); }
std::string GetNodeServerLoc(const TTreeNode* node) { return GetNodeValue(node, "ServerLoc"); }
void SetNodeServerLoc(TTreeNode* node, const std::string& value) { SetNodeValue(node, "ServerLoc", value); }
std::string GetNodeType(const TTreeNode* node) { return GetNodeValue(node, "NodeType"); }
void SetNodeType(TTreeNode* node, const std::string& value) { SetNodeValue(node, "NodeType", value); }

std::string GetServerStatus(const TTreeNode* node) {
  ONDO_ASSERT(IsServerFolderNode(node), "TreeManager");
  return GetNodeValue(node, "ServerStatus");
}

int32_t GetServerIniIndex(const TTreeNode* node) {
  ONDO_ASSERT(IsServerFolderNode(node), "TreeManager");
  std::int64_t index = 0;
  // A missing or non-numeric index reads as 0, so the result does not tell these from a stored 0.
  if (!TextToInt64(GetNodeValue(node, "ServerIniIndex"), index)) return 0;
  return static_cast<int32_t>(index);
}

void SetServerIniIndex(TTreeNode* node, int32_t index) {
  ONDO_ASSERT(IsServerFolderNode(node), "TreeManager");
  SetNodeValue(node, "ServerIniIndex", std::to_string(index));
}

bool IsInLocalSearches(const TTreeNode* node) {
  // Anything but exactly "t" counts as not local, a missing line included.
  return GetNodeValue(CheckedSearchNode(node), "InLocalSearches") == "t";
}

void SetInLocalSearches(TTreeNode* node, bool local) {
  // Checked before the write, as SetNodeValue itself accepts a node of any type.
  CheckedSearchNode(node);
  SetNodeValue(node, "InLocalSearches", local ? "t" : "f");
}

// The type tests accept null and answer false, so callers need no check of their own.
bool IsSearchNode(const TTreeNode* node) { return node && GetNodeType(node) == kSearchNodeType; }
bool IsFolderNode(const TTreeNode* node) { return node && GetNodeType(node) == kFolderNodeType; }
bool IsServerFolderNode(const TTreeNode* node) { return node && GetNodeType(node) == kServerFolderNodeType; }
bool IsServerStatusNode(const TTreeNode* node) { return node && GetNodeType(node) == kServerStatusNodeType; }

bool HasServerLocation(const TTreeNode* node) { return IsSearchNode(node) && !GetNodeServerLoc(node).empty(); }

// The order matters: IsInLocalSearches asserts a search node, and HasServerLocation has ruled out
// null and other node types before it is reached.
bool IsRemoteSearchNode(const TTreeNode* node) { return HasServerLocation(node) && !IsInLocalSearches(node); }

TSearchLocator NodeSearchLocator(const TTreeNode* node) {
  // Needs a search node, because IsInLocalSearches asserts one.
  return TSearchLocator(GetNodeName(node), IsInLocalSearches(node), GetNodeServerLoc(node));
}

std::string GetNodeFileName(const TTreeNode* node) { return DataOf(node).GetName() + kSearchFileExtension; }
std::string GetNodeFilePath(const TTreeNode* node) { return DataOf(node).GetFilePath(); }
std::string GetNodeCaption(const TTreeNode* node) { return DataOf(node).GetCaption(); }
uint8_t GetNodeSearchType(const TTreeNode* node) { return DataOf(node).type; }

// Unlike the getters above, this answers false for a node without data instead of asserting.
bool IsNodeInFavorites(const TTreeNode* node) { return IsSearchNode(node) && node->data && node->data->inFavorites; }

void SetNodeInFavorites(TTreeNode* node, bool inFavorites) {
  // A node of another type or without data is left alone, with no error. The flag sits in the
  // shared object, so other nodes on the same search see the change.
  if (IsSearchNode(node) && node->data) node->data->inFavorites = inFavorites;
}

// Goes by the loaded data alone; a search node whose data is not set is not a factory search.
bool IsFactorySearchNode(const TTreeNode* node) { return node && node->data && node->data->type == kFactorySearch; }

bool IsSampleFolderNode(const TTreeNode* node) {
  return IsFolderNode(node) && node->Caption() == kSampleSearchesFolder;
}

bool IsInFolderNamed(const TTreeNode* node, const std::string& name) {
  // The walk starts at the node itself, so a folder of that name counts as being in it, at any
  // depth above as well. Captions are compared with case.
  for (const TTreeNode* up = node; up; up = up->Parent()) {
    if (IsFolderNode(up) && up->Caption() == name) return true;
  }
  return false;
}

bool IsSampleSearchNode(const TTreeNode* node) {
  // Either is enough: a user's search inside the samples folder counts, and so does a factory
  // search moved elsewhere.
  return IsFactorySearchNode(node) || IsInFolderNamed(node, kSampleSearchesFolder);
}

}  // namespace ondo

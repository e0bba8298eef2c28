#pragma once
// The values every node of the searches trees carries in its hidden column 1
// as lines "name=value" each ended by a CR (the caption, DisplayName, is
// column 0), and the tests that tell the kinds of nodes apart. A null node
// reads as empty and is never written. User-interface thread.
#include <cstdint>
#include <memory>
#include <string>

#include "search/saved/searchlocator.h"

namespace ondo {

class TTreeNode;

// Node kinds (NodeType).
inline constexpr const char* kSearchNodeType = "s";
inline constexpr const char* kFolderNodeType = "f";
inline constexpr const char* kServerFolderNodeType = "sf";
inline constexpr const char* kServerStatusNodeType = "st";

// Images of the first three icons.
inline constexpr int32_t kFolderImage = 0;
inline constexpr int32_t kSearchImage = 1;
inline constexpr int32_t kServerFolderImage = 2;

inline constexpr const char* kSampleSearchesFolder = "Sample Searches";

// The first line whose key (the text from the name's first occurrence up to
// the line's first "=", trimmed) is the name: its text after the first "="
// (the whole line without one), trimmed; empty when no line matches.
std::string GetNodeValue(const TTreeNode* node, const std::string& name);
// Replaces the first matching line by name=value (an empty value deletes
// it) or appends name=value (also for an empty value); column 1 is then
// every line followed by one CR.
void SetNodeValue(TTreeNode* node, const std::string& name, const std::string& value);

std::string GetNodeDisplayName(const TTreeNode* node);
void SetNodeDisplayName(TTreeNode* node, const std::string& value);
std::string GetNodeName(const TTreeNode* node);
void SetNodeName(TTreeNode* node, const std::string& value);
std::string GetNodeServerLoc(const TTreeNode* node);
void SetNodeServerLoc(TTreeNode* node, const std::string& value);
std::string GetNodeType(const TTreeNode* node);
void SetNodeType(TTreeNode* node, const std::string& value);
// Server folders only (internal check "TreeManager" otherwise); the index
// read as a whole number (0 when it is none).
std::string GetServerStatus(const TTreeNode* node);
int32_t GetServerIniIndex(const TTreeNode* node);
void SetServerIniIndex(TTreeNode* node, int32_t index);
// Search nodes only (internal check otherwise): InLocalSearches "t" / "f".
bool IsInLocalSearches(const TTreeNode* node);
void SetInLocalSearches(TTreeNode* node, bool local);

// Kind tests; false for null.
bool IsSearchNode(const TTreeNode* node);
bool IsFolderNode(const TTreeNode* node);
bool IsServerFolderNode(const TTreeNode* node);
bool IsServerStatusNode(const TTreeNode* node);
// A search node with a non-empty ServerLoc; and that, not in the local
// searches.
bool HasServerLocation(const TTreeNode* node);
bool IsRemoteSearchNode(const TTreeNode* node);

// From Name, InLocalSearches and ServerLoc.
TSearchLocator NodeSearchLocator(const TTreeNode* node);

// Through the node's data: a search node with data, else internal check.
std::string GetNodeFileName(const TTreeNode* node);
std::string GetNodeFilePath(const TTreeNode* node);
std::string GetNodeCaption(const TTreeNode* node);
uint8_t GetNodeSearchType(const TTreeNode* node);
// The data's in-favourites flag: others read false and ignore the write.
bool IsNodeInFavorites(const TTreeNode* node);
void SetNodeInFavorites(TTreeNode* node, bool inFavorites);

// Data of the factory type; a folder captioned exactly "Sample Searches";
// the node or an ancestor a folder with that exact caption; factory or in
// "Sample Searches".
bool IsFactorySearchNode(const TTreeNode* node);
bool IsSampleFolderNode(const TTreeNode* node);
bool IsInFolderNamed(const TTreeNode* node, const std::string& name);
bool IsSampleSearchNode(const TTreeNode* node);

}  // namespace ondo

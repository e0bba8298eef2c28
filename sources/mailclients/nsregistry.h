#pragma once
// TNSRegistry: a reader of the Mozilla suite's registry file (the Unix
// "appreg", the Windows "registry.dat"; one format): a tree of keys and
// value entries, read whole into memory when the registry is opened, the
// file closed at once.
//
// The file (little-endian u32 unless noted): the root node's offset at byte
// 12; each node a 32-byte record: own offset, name offset, name length
// (u16), type (u16: 1 to 4 key, else value entry), next sibling, first
// subkey, first value entry (keys) or value offset (entries), value length,
// parent offset. A record outside the file (offset below 13 or above the
// size minus 32), whose own or parent field does not match, that was met
// before (a cycle) or that lies deeper than kMaxDepth is left out with the
// rest of its chain; the other nodes stay usable. Names and values are the
// bytes with every zero byte left out, no charset conversion.
//
// Children of a key: its value entries, then its subkeys, each chain in
// reverse disk order. The reader is iterative: no chain length or depth
// can exhaust the stack. One thread at a time.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace ondo {

struct TDataRec {
  TDataRec* Parent = nullptr;
  std::uint8_t Kind = 0;  // 0 key, 1 value entry
  std::string Name;
  std::string Value;  // empty for keys
  std::vector<std::unique_ptr<TDataRec>> Children;
};

class TNSRegistry {
 public:
  static constexpr int kMaxDepth = 256;

  // An empty registry; with a file that exists, Open reads it. Raises
  // std::runtime_error when the file exists but cannot be read.
  explicit TNSRegistry(const std::string& fileName = "");

  // Reads the tree from the bytes of a registry file (replacing any tree).
  void ReadFrom(const std::string& bytes);
  // Reads the file; raises std::runtime_error when it cannot be read.
  void Open(const std::string& fileName);

  // The record at a backslash path below `start` (the root's children when
  // null); names compared with A to Z folded; a leading "/\" is dropped.
  const TDataRec* FindNode(const std::string& path, const TDataRec* start = nullptr) const;
  // Names of the key's subkeys in children order; empty when none.
  std::vector<std::string> GetSubkeyNames(const std::string& path) const;
  // The value of the entry named by the path's last component in the key
  // before it; empty when either is missing.
  std::string GetValue(const std::string& path) const;

  const TDataRec* Root() const { return root_.get(); }

 private:
  std::unique_ptr<TDataRec> root_;
};

// The registry file of the Mozilla suite: ~/.mozilla/appreg, else
// ~/.mozilla/registry.dat; "" when neither exists.
std::string FindMozillaRegistry();

}  // namespace ondo

#include "sources/mailclients/nsregistry.h"

#include <cstring>
#include <set>
#include <stdexcept>

#include "platform/folders.h"
#include "sources/mailclients/profilefiles.h"

namespace ondo {

namespace {

std::uint32_t U32(const std::string& bytes, std::size_t at) {
  std::uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
  return v;
}

std::uint16_t U16(const std::string& bytes, std::size_t at) {
  return static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[at]) |
                                    (static_cast<unsigned char>(bytes[at + 1]) << 8));
}

std::string ReadText(const std::string& bytes, std::uint32_t offset, std::uint32_t length) {
  std::string text;
  if (offset >= bytes.size()) return text;
  const std::size_t end = std::min<std::size_t>(bytes.size(), static_cast<std::size_t>(offset) + length);
  for (std::size_t i = offset; i < end; ++i)
    if (bytes[i] != '\0') text += bytes[i];
  return text;
}

char Fold(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }

bool SameName(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (Fold(a[i]) != Fold(b[i])) return false;
  return true;
}

struct Record {
  std::uint32_t own, nameOffset, next, subkeys, values, valueLength, parent;
  std::uint16_t nameLength, type;
};

class TreeReader {
 public:
  explicit TreeReader(const std::string& bytes) : bytes_(bytes) {}

  std::unique_ptr<TDataRec> Read() {
    if (bytes_.size() < 16) return nullptr;
    const std::uint32_t rootOffset = U32(bytes_, 12);
    Record root{};
    if (!Take(rootOffset, 0, root)) return nullptr;
    auto rec = std::make_unique<TDataRec>();
    rec->Name = ReadText(bytes_, root.nameOffset, root.nameLength);
    if (IsKey(root.type)) {
      work_.push_back({rec.get(), root.values, root.own, 1});
      work_.push_back({rec.get(), root.subkeys, root.own, 1});
    } else {
      rec->Kind = 1;
      rec->Value = ReadText(bytes_, root.values, root.valueLength);
    }
    // Work in the order the records join their parent: a key's values, then
    // its subkeys; each chain read whole first, then appended reversed.
    std::size_t next = 0;
    while (next < work_.size()) {
      const Chain chain = work_[next++];
      ReadChain(chain);
    }
    return rec;
  }

 private:
  struct Chain {
    TDataRec* parent;
    std::uint32_t first;
    std::uint32_t parentOffset;
    int depth;
  };

  static bool IsKey(std::uint16_t type) { return type >= 1 && type <= 4; }

  bool Take(std::uint32_t offset, std::uint32_t parentOffset, Record& r) {
    if (offset < 13 || bytes_.size() < 32 || offset > bytes_.size() - 32) return false;
    if (!visited_.insert(offset).second) return false;
    r.own = U32(bytes_, offset);
    r.nameOffset = U32(bytes_, offset + 4);
    r.nameLength = U16(bytes_, offset + 8);
    r.type = U16(bytes_, offset + 10);
    r.next = U32(bytes_, offset + 12);
    r.subkeys = U32(bytes_, offset + 16);
    r.values = U32(bytes_, offset + 20);
    r.valueLength = U32(bytes_, offset + 24);
    r.parent = U32(bytes_, offset + 28);
    return r.own == offset && r.parent == parentOffset;
  }

  void ReadChain(const Chain& chain) {
    if (chain.first == 0 || chain.depth > TNSRegistry::kMaxDepth) return;
    std::vector<Record> records;
    for (std::uint32_t at = chain.first; at != 0;) {
      Record r{};
      if (!Take(at, chain.parentOffset, r)) break;
      records.push_back(r);
      at = r.next;
    }
    for (auto it = records.rbegin(); it != records.rend(); ++it) {
      auto rec = std::make_unique<TDataRec>();
      rec->Parent = chain.parent;
      rec->Name = ReadText(bytes_, it->nameOffset, it->nameLength);
      if (IsKey(it->type)) {
        work_.push_back({rec.get(), it->values, it->own, chain.depth + 1});
        work_.push_back({rec.get(), it->subkeys, it->own, chain.depth + 1});
      } else {
        rec->Kind = 1;
        rec->Value = ReadText(bytes_, it->values, it->valueLength);
      }
      chain.parent->Children.push_back(std::move(rec));
    }
  }

  const std::string& bytes_;
  std::set<std::uint32_t> visited_;
  std::vector<Chain> work_;
};

}  // namespace

TNSRegistry::TNSRegistry(const std::string& fileName) {
  if (!fileName.empty() && IsRegularProfileFile(fileName)) Open(fileName);
}

void TNSRegistry::ReadFrom(const std::string& bytes) { root_ = TreeReader(bytes).Read(); }

void TNSRegistry::Open(const std::string& fileName) {
  std::string bytes;
  if (!ReadProfileFile(fileName, bytes)) throw std::runtime_error("Could not read registry file: " + fileName);
  ReadFrom(bytes);
}

const TDataRec* TNSRegistry::FindNode(const std::string& path, const TDataRec* start) const {
  std::string rest = path;
  if (!start) {
    if (rest.rfind("/\\", 0) == 0) rest.erase(0, 2);
    start = root_.get();
  }
  while (start) {
    const std::size_t slash = rest.find('\\');
    const std::string first = slash == std::string::npos ? rest : rest.substr(0, slash);
    const TDataRec* match = nullptr;
    for (const auto& child : start->Children)
      if (SameName(child->Name, first)) {
        match = child.get();
        break;
      }
    if (!match || slash == std::string::npos) return match;
    rest.erase(0, slash + 1);
    start = match;
  }
  return nullptr;
}

std::vector<std::string> TNSRegistry::GetSubkeyNames(const std::string& path) const {
  std::vector<std::string> names;
  if (const TDataRec* key = FindNode(path))
    for (const auto& child : key->Children)
      if (child->Kind == 0) names.push_back(child->Name);
  return names;
}

std::string TNSRegistry::GetValue(const std::string& path) const {
  const std::size_t slash = path.rfind('\\');
  if (slash == std::string::npos) return {};
  const TDataRec* key = FindNode(path.substr(0, slash));
  if (!key) return {};
  const std::string name = path.substr(slash + 1);
  for (const auto& child : key->Children)
    if (child->Kind == 1 && SameName(child->Name, name)) return child->Value;
  return {};
}

std::string FindMozillaRegistry() {
  const std::string home = MailAppDataFolder();
  if (home.empty()) return {};
  for (const char* name : {".mozilla/appreg", ".mozilla/registry.dat"}) {
    const std::string path = platform::JoinPath(home, name);
    if (IsRegularProfileFile(path)) return path;
  }
  return {};
}

}  // namespace ondo

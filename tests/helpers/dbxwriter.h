#pragma once
// A writer of Outlook Express ".dbx" files for the tests: the file header
// (root node at 48, item count at 196), index-tree nodes of 12-byte
// entries, objects (folder and message records: own offset, length,
// property count, 4-byte properties, data area) and 528-byte message data
// blocks. The low-level calls let a test write damaged or crafted files; the
// high-level ones write a store a user could have copied.
//
// Header only, so that both the unit tests and the mkdbx helper use it.
#include <cstdint>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace ondo::test {

class TDbxWriter {
 public:
  static constexpr std::uint32_t kHeaderSize = 0x200;

  TDbxWriter() : bytes_(kHeaderSize, '\0') {}

  std::uint32_t Size() const { return static_cast<std::uint32_t>(bytes_.size()); }
  std::string& Bytes() { return bytes_; }
  void PutU32(std::uint32_t at, std::uint32_t value) {
    if (bytes_.size() < at + 4) bytes_.resize(at + 4, '\0');
    for (int i = 0; i < 4; ++i) bytes_[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
  }
  void SetRoot(std::uint32_t node) { PutU32(48, node); }
  void SetItemCount(std::int32_t count) { PutU32(196, static_cast<std::uint32_t>(count)); }

  // A property: id with a direct value (ids with 0x80) or the offset of its
  // value in the data area.
  struct Property {
    std::uint8_t id;
    std::uint32_t value;
  };
  // An object at the end; `length` 0 takes the real one. Its offset.
  std::uint32_t AddObject(const std::vector<Property>& properties, const std::string& data, std::uint32_t length = 0,
                          int count = -1) {
    const std::uint32_t at = Size();
    PutU32(at, at);
    PutU32(at + 4, length ? length : static_cast<std::uint32_t>(properties.size() * 4 + data.size()));
    bytes_.resize(at + 12, '\0');
    bytes_[at + 10] = static_cast<char>(count >= 0 ? count : static_cast<int>(properties.size()));
    for (const Property& p : properties) {
      const std::uint32_t word = p.id | (p.value << 8);
      PutU32(Size(), word);
    }
    bytes_ += data;
    return at;
  }
  // A node at the end with its entries (object, child); links at 8 and 12.
  std::uint32_t AddNode(const std::vector<std::pair<std::uint32_t, std::uint32_t>>& entries, std::uint32_t link8 = 0,
                        std::uint32_t link12 = 0, int count = -1) {
    const std::uint32_t at = Size();
    bytes_.resize(at + 24, '\0');
    PutU32(at, at);
    PutU32(at + 8, link8);
    PutU32(at + 12, link12);
    bytes_[at + 17] = static_cast<char>(count >= 0 ? count : static_cast<int>(entries.size()));
    for (const auto& [object, child] : entries) {
      PutU32(Size(), object);
      PutU32(Size(), child);
      PutU32(Size(), 0);
    }
    return at;
  }
  // The text in a chain of 528-byte blocks (512 text bytes each); the first
  // block's offset (0 for an empty text).
  std::uint32_t AddBlocks(const std::string& text, std::size_t perBlock = 512) {
    if (text.empty()) return 0;
    const std::size_t blocks = (text.size() + perBlock - 1) / perBlock;
    const std::uint32_t first = Size();
    for (std::size_t i = 0; i < blocks; ++i) {
      const std::uint32_t at = Size();
      const std::string piece = text.substr(i * perBlock, perBlock);
      bytes_.resize(at + 528, '\0');
      PutU32(at, at);
      PutU32(at + 8, static_cast<std::uint32_t>(piece.size()));
      PutU32(at + 12, i + 1 < blocks ? at + 528 : 0);
      bytes_.replace(at + 16, piece.size(), piece);
    }
    return first;
  }

  struct Message {
    std::string subject, sender, messageId, text;
    std::uint32_t flags = 0x80;
    std::uint64_t received = 0;  // FILETIME; 0: 2026-12-28 10:00 UTC
  };
  std::uint32_t AddMessage(const Message& m) {
    const std::uint32_t body = AddBlocks(m.text);
    std::string data;
    std::vector<Property> props{{0x80, 1}, {0x81, m.flags & 0xFFFFFF}, {0x84, body}};
    auto text = [&](std::uint8_t id, const std::string& value) {
      props.push_back({id, static_cast<std::uint32_t>(data.size())});
      data += value;
      data += '\0';
    };
    text(7, m.messageId);
    text(8, m.subject);
    text(13, m.sender);
    props.push_back({18, static_cast<std::uint32_t>(data.size())});
    const std::uint64_t when = m.received ? m.received : 134429256000000000ull;
    for (int i = 0; i < 8; ++i) data += static_cast<char>((when >> (8 * i)) & 0xFF);
    props.push_back({0x91, static_cast<std::uint32_t>(m.text.size())});
    return AddObject(props, data);
  }

  struct Folder {
    std::int32_t id = 0, parent = 0;
    std::string name, fileName;
  };
  std::uint32_t AddFolder(const Folder& f) {
    std::string data;
    std::vector<Property> props{{0x80, static_cast<std::uint32_t>(f.id)}, {0x81, static_cast<std::uint32_t>(f.parent)}};
    props.push_back({2, 0});
    data += f.name + '\0';
    props.push_back({3, static_cast<std::uint32_t>(data.size())});
    data += f.fileName + '\0';
    return AddObject(props, data);
  }

  // The objects indexed by a chain of nodes of up to 200 entries (each the
  // next one's link at offset 8), the root and item count set.
  void IndexObjects(const std::vector<std::uint32_t>& objects) {
    std::uint32_t next = 0;
    for (std::size_t end = objects.size(); end > 0;) {
      const std::size_t begin = end > 200 ? end - 200 : 0;
      std::vector<std::pair<std::uint32_t, std::uint32_t>> entries;
      for (std::size_t i = begin; i < end; ++i) entries.push_back({objects[i], 0});
      next = AddNode(entries, next);
      end = begin;
    }
    SetRoot(next);
    SetItemCount(static_cast<std::int32_t>(objects.size()));
  }

  bool Save(const std::string& path) const {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes_.data(), static_cast<std::streamsize>(bytes_.size()));
    return static_cast<bool>(out.flush());
  }

 private:
  std::string bytes_;
};

// A folder file of the messages, written whole.
inline bool WriteDbxFolder(const std::string& path, const std::vector<TDbxWriter::Message>& messages) {
  TDbxWriter writer;
  std::vector<std::uint32_t> objects;
  for (const TDbxWriter::Message& m : messages) objects.push_back(writer.AddMessage(m));
  writer.IndexObjects(objects);
  return writer.Save(path);
}

// "folders.dbx" of the folders.
inline bool WriteDbxFolders(const std::string& path, const std::vector<TDbxWriter::Folder>& folders) {
  TDbxWriter writer;
  std::vector<std::uint32_t> objects;
  for (const TDbxWriter::Folder& f : folders) objects.push_back(writer.AddFolder(f));
  writer.IndexObjects(objects);
  return writer.Save(path);
}

}  // namespace ondo::test

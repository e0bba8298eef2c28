// mkpst FIXTURE.json OUT.pst
//
// Writes a small Unicode (64-bit), unencrypted Outlook data file from a
// store fixture of the shape `ondo-mapi store import` reads (see
// platform/mapi/storejson.h), so tests can hand the readers files whose
// contents they know. A message with a "codepage" keeps its texts as 8-bit
// strings in that code page. Exits 1 with a reason on stderr for a fixture
// it cannot write.
//
// The file: a header, the node and block B-trees at the end, and between
// them the blocks. Objects are property contexts and tables are table
// contexts, both heaps of as many one-block pages as they need; a value
// larger than a heap item goes to a subnode, in as many blocks as it needs,
// and so do a table's rows when they are many. The allocation maps are not
// written: the header marks them invalid, which tells Outlook to rebuild
// them (the readers do not use them).
#include <QByteArray>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>
#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iconv.h>
#include <map>
#include <optional>
#include <set>
#include <tuple>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/com.h"

namespace {

using Bytes = std::string;

// ---- Little-endian bytes and checksums -----------------------------------------

void Put(Bytes& out, std::uint64_t value, int size) {
  for (int i = 0; i < size; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}
// Overwrites bytes that are already there and never grows the string, so the range from `at` to
// `at + size` must lie inside it. The heap page and the header use it for fields whose values are
// known only once the bytes after them exist.
void PutAt(Bytes& out, std::size_t at, std::uint64_t value, int size) {
  for (int i = 0; i < size; ++i) out[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}
Bytes Le(std::uint64_t value, int size) {
  Bytes out;
  Put(out, value, size);
  return out;
}

// CRC-32 (reflected 0xEDB88320) started at 0 and not inverted, as the file's
// checksums are.
std::uint32_t Crc(const char* data, std::size_t size) {
  // Built on the first call and kept. Entry i is the remainder of the single byte i after eight
  // shift steps, so the loop below handles a whole byte per step.
  static const std::array<std::uint32_t, 256> table = [] {
    std::array<std::uint32_t, 256> t{};
    for (std::uint32_t i = 0; i < 256; ++i) {
      std::uint32_t c = i;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[i] = c;
    }
    return t;
  }();
  std::uint32_t crc = 0;
  for (std::size_t i = 0; i < size; ++i) crc = table[(crc ^ static_cast<std::uint8_t>(data[i])) & 0xFF] ^ (crc >> 8);
  return crc;
}

// Ties a block or page to its place in the file: the offset and the id are XORed and folded to 16
// bits. Offset 0x4600 with id 4 gives 0x4604. Bytes moved to another offset need a new signature.
std::uint16_t Signature(std::uint64_t ib, std::uint64_t bid) {
  ib ^= bid;
  return static_cast<std::uint16_t>((ib >> 16) ^ ib);
}

// Ends the whole run: the exception passes through every builder to main, which prints the reason
// and returns 1. No output file has been opened by then.
[[noreturn]] void Fail(const std::string& why) { throw std::runtime_error(why); }

// ---- Property values -------------------------------------------------------------

constexpr std::uint16_t kLong = 0x0003, kBool = 0x000B, kObject = 0x000D, kI8 = 0x0014, kString8 = 0x001E,
                        kUnicode = 0x001F, kTime = 0x0040, kBinary = 0x0102;

struct Prop {
  std::uint16_t id;
  std::uint16_t type;
  Bytes value;  // as stored: little-endian numbers, UTF-16LE or 8-bit text, raw binary
};

// Only these types sit directly in a property record's four value bytes. The 8-byte kI8 and kTime
// are of fixed size too, but a property record stores them through a heap item, while a table row
// holds them in the cell.
bool FixedInline(std::uint16_t type) { return type == kLong || type == kBool; }
int FixedSize(std::uint16_t type) {
  switch (type) {
    case kLong: return 4;
    case kBool: return 1;
    case kI8:
    case kTime: return 8;
    default: return 0;  // variable: an HNID
  }
}

// Surrogate pairs stay two units, and neither a byte order mark nor a terminator is added, so the
// stored size is exactly twice the number of UTF-16 units.
Bytes Utf16(const QString& text) {
  Bytes out;
  for (char16_t c : text.toStdU16String()) Put(out, c, 2);
  return out;
}

// Strict conversion: a character that iconv cannot convert to the code page stops the run instead
// of being dropped. The output buffer has four bytes for each UTF-8 byte plus four, and is cut to
// what iconv really wrote. The descriptor is closed before the result is checked, so the failure
// path does not leak it.
Bytes Encode(const QString& text, int codepage) {
  const std::string charset = codepage == 1252 ? "WINDOWS-1252" : "CP" + std::to_string(codepage);
  iconv_t cd = iconv_open(charset.c_str(), "UTF-8");
  if (cd == reinterpret_cast<iconv_t>(-1)) Fail("unknown code page " + std::to_string(codepage));
  const QByteArray utf8 = text.toUtf8();
  Bytes out(static_cast<std::size_t>(utf8.size()) * 4 + 4, '\0');
  char* in = const_cast<char*>(utf8.constData());
  std::size_t inLeft = static_cast<std::size_t>(utf8.size());
  char* to = out.data();
  std::size_t outLeft = out.size();
  const std::size_t rc = iconv(cd, &in, &inLeft, &to, &outLeft);
  iconv_close(cd);
  if (rc == static_cast<std::size_t>(-1)) Fail("text not in code page " + std::to_string(codepage));
  out.resize(out.size() - outLeft);
  return out;
}

// ---- The node database: blocks, nodes, the two B-trees, the header ---------------------

constexpr std::size_t kMaxBlockData = 8192 - 16;
// Blocks start here. The bytes before it are zeros from the constructor, and the finished header
// is copied over their beginning, so offsets handed out earlier stay right.
constexpr std::uint64_t kFirstData = 0x4600;

// One entry of a node's private subnode list: its id, the id of its data tree, and the id of its
// own subnode list, or 0 when it has none.
struct SubNode {
  std::uint32_t nid;
  std::uint64_t data;
  std::uint64_t sub;
};

// Builds the file image in memory. Block, Data, Blocks and SubNodes append at once and return ids;
// Node only remembers an entry. Finish then writes both B-trees and the header, so it must be
// called once, after the last block and node.
class Ndb {
 public:
  Ndb() : file_(kFirstData, '\0') {}

  // One block; `internal` for the blocks that list other blocks.
  std::uint64_t Block(const Bytes& data, bool internal) {
    // Callers split larger data before they come here. With the 16-byte trailer a full block is
    // exactly 8192 bytes.
    if (data.size() > kMaxBlockData) Fail("block too large");
    // Ids go up in steps of 4, which leaves the two low bits free; bit 1 marks an internal block.
    // The first block gets 4, or 6 when it is internal.
    nextBid_ += 4;
    const std::uint64_t bid = nextBid_ | (internal ? 2 : 0);
    // Taken before anything is appended, since both the signature and the block's tree entry need
    // the offset at which the block begins.
    const std::uint64_t ib = file_.size();
    // Rounds data and trailer up to 64 bytes, so the next block starts aligned as well. For 100
    // bytes of data, (100 + 16 + 63) / 64 * 64 is 128: the data is padded to 112 and the trailer
    // fills the rest. The size and checksum in the trailer cover the 100 bytes, not the padding.
    const std::size_t total = (data.size() + 16 + 63) / 64 * 64;
    Bytes block = data;
    block.resize(total - 16, '\0');
    Put(block, data.size(), 2);
    Put(block, Signature(ib, bid), 2);
    Put(block, Crc(data.data(), data.size()), 4);
    Put(block, bid, 8);
    file_ += block;
    blocks_.push_back({bid, ib, static_cast<std::uint16_t>(data.size())});
    return bid;
  }

  // Data of any size: one block, or data blocks listed by an XBLOCK (or
  // XBLOCKs listed by an XXBLOCK).
  std::uint64_t Data(const Bytes& data) {
    std::vector<Bytes> blocks;
    // The `at == 0` test lets empty data through once, which gives one empty block and therefore a
    // valid id. 10000 bytes become blocks of 8176 and 1824.
    for (std::size_t at = 0; at < data.size() || at == 0; at += kMaxBlockData) blocks.push_back(data.substr(at, kMaxBlockData));
    return Blocks(blocks);
  }

  // Blocks as one data tree (a heap's pages, a table's rows).
  std::uint64_t Blocks(const std::vector<Bytes>& blocks) {
    // A single block needs no list: its own id stands for the data, and since its internal bit is
    // clear a reader takes it as plain bytes. Callers pass at least one block.
    if (blocks.size() == 1) return Block(blocks[0], false);
    std::size_t total = 0;
    std::vector<std::uint64_t> bids;
    for (const Bytes& b : blocks) {
      bids.push_back(Block(b, false));
      total += b.size();
    }
    // A list block has 8 bytes of header and 8 for each id, so it holds 1021 ids. One level
    // therefore reaches 1021 * 8176 = 8347696 bytes before a second level is needed.
    constexpr std::size_t kPerList = (kMaxBlockData - 8) / 8;
    auto list = [&](const std::vector<std::uint64_t>& ids, int level) {
      Bytes x;
      Put(x, 0x01, 1);
      Put(x, level, 1);
      Put(x, ids.size(), 2);
      Put(x, total, 4);
      for (std::uint64_t id : ids) Put(x, id, 8);
      return Block(x, true);
    };
    if (bids.size() <= kPerList) return list(bids, 1);
    std::vector<std::uint64_t> lists;
    for (std::size_t at = 0; at < bids.size(); at += kPerList)
      lists.push_back(list(std::vector<std::uint64_t>(bids.begin() + static_cast<std::ptrdiff_t>(at),
                                                      bids.begin() + static_cast<std::ptrdiff_t>(std::min(bids.size(), at + kPerList))),
                           1));
    if (lists.size() > kPerList) Fail("value too large");
    return list(lists, 2);
  }

  // A node's subnodes as one SLBLOCK (0 for none).
  std::uint64_t SubNodes(std::vector<SubNode> subs) {
    if (subs.empty()) return 0;
    // Entries are 24 bytes after an 8-byte header, so one block takes 340 of them. No second level
    // is built; a node with more subnodes ends the run.
    if (subs.size() > (kMaxBlockData - 8) / 24) Fail("too many subnodes");
    // Entries are kept in order of node id for lookup. The list came in by value, so the caller's
    // order is not touched.
    std::sort(subs.begin(), subs.end(), [](const SubNode& a, const SubNode& b) { return a.nid < b.nid; });
    Bytes s;
    Put(s, 0x02, 1);
    Put(s, 0, 1);
    Put(s, subs.size(), 2);
    Put(s, 0, 4);
    for (const SubNode& n : subs) {
      Put(s, n.nid, 8);
      Put(s, n.data, 8);
      Put(s, n.sub, 8);
    }
    return Block(s, true);
  }

  // Keeps the entry until Finish. The two ids must come from this object's block methods; `sub` is
  // 0 for a node without subnodes and `parent` is 0 for a node that is not in the folder tree.
  void Node(std::uint32_t nid, std::uint32_t parent, std::uint64_t data, std::uint64_t sub) {
    nodes_.push_back({nid, parent, data, sub});
  }

  Bytes Finish(std::uint32_t nextNidIndex) {
    // Nodes arrive out of order, because a folder is added after its messages and subfolders, and
    // the tree pages need ascending keys.
    std::sort(nodes_.begin(), nodes_.end(), [](const NodeEntry& a, const NodeEntry& b) { return a.nid < b.nid; });
    std::sort(blocks_.begin(), blocks_.end(), [](const BlockEntry& a, const BlockEntry& b) { return a.bid < b.bid; });
    // Blocks end on 64-byte bounds but pages belong on 512-byte ones. One alignment is enough,
    // since each page after it is exactly 512 bytes.
    Align(512);
    std::vector<Entry> leaves;
    for (const NodeEntry& n : nodes_) {
      Bytes e;
      Put(e, n.nid, 8);
      Put(e, n.data, 8);
      Put(e, n.sub, 8);
      Put(e, n.parent, 4);
      Put(e, 0, 4);
      leaves.push_back({n.nid, e});
    }
    // A node entry is 8 + 8 + 8 + 4 + 4 = 32 bytes, and 488 / 32 puts 15 on a leaf. Block entries
    // below take 24 bytes, 20 to a leaf. The size passed must match the bytes put together above
    // it.
    const Ref nbt = Tree(leaves, 0x81, 32);
    leaves.clear();
    for (const BlockEntry& b : blocks_) {
      Bytes e;
      Put(e, b.bid, 8);
      Put(e, b.ib, 8);
      Put(e, b.cb, 2);
      Put(e, 2, 2);
      Put(e, 0, 4);
      leaves.push_back({b.bid, e});
    }
    // The block tree's own pages are not blocks: it lists only the data.
    const Ref bbt = Tree(leaves, 0x80, 24);
    // Last, because the header holds both root references, the next free ids and the final file
    // size.
    Header(nbt, bbt, nextNidIndex);
    return file_;
  }

 private:
  struct NodeEntry {
    std::uint32_t nid;
    std::uint32_t parent;
    std::uint64_t data;
    std::uint64_t sub;
  };
  struct BlockEntry {
    std::uint64_t bid;
    std::uint64_t ib;
    std::uint16_t cb;
  };
  struct Entry {
    std::uint64_t key;
    Bytes bytes;
  };
  struct Ref {
    std::uint64_t bid;
    std::uint64_t ib;
  };

  void Align(std::size_t to) { file_.resize((file_.size() + to - 1) / to * to, '\0'); }

  // Writes one 512-byte page: 488 bytes for entries, 8 for the counts and level, and a 16-byte
  // trailer. The caller passes no more entries than fit, as the resize would cut off the surplus.
  Ref Page(const std::vector<Entry>& entries, std::uint8_t type, int entrySize, int level) {
    Bytes page;
    for (const Entry& e : entries) page += e.bytes;
    page.resize(488, '\0');
    Put(page, entries.size(), 1);
    Put(page, 488 / entrySize, 1);
    Put(page, entrySize, 1);
    Put(page, level, 1);
    Put(page, 0, 4);
    nextPage_ += 4;
    const std::uint64_t bid = nextPage_;
    const std::uint64_t ib = file_.size();
    Put(page, type, 1);
    Put(page, type, 1);
    Put(page, Signature(ib, bid), 2);
    // Covers the entries and counts only. By now the page already holds the first four trailer
    // bytes, so the length is given as 496 rather than taken from the string.
    Put(page, Crc(page.data(), 496), 4);
    Put(page, bid, 8);
    file_ += page;
    return {bid, ib};
  }

  // Leaf pages of `leaves`, then pages over them until one page is the root.
  Ref Tree(std::vector<Entry> entries, std::uint8_t type, int leafSize) {
    // Each round packs one level into pages and makes one 24-byte entry per page for the level
    // above. With 40 nodes, 15 to a leaf, there are three leaves at level 0; their three entries
    // fit one page at level 1, which is the root. No entries at all still give one empty leaf as
    // the root.
    int level = 0;
    int size = leafSize;
    for (;;) {
      const std::size_t per = static_cast<std::size_t>(488 / size);
      std::vector<Entry> parents;
      Ref last{};
      for (std::size_t at = 0; at < entries.size() || at == 0; at += per) {
        const std::vector<Entry> chunk(entries.begin() + static_cast<std::ptrdiff_t>(at),
                                       entries.begin() + static_cast<std::ptrdiff_t>(std::min(entries.size(), at + per)));
        last = Page(chunk, type, size, level);
        Bytes e;
        // A parent entry carries the first key of its child page, which works only because the
        // entries came in sorted.
        Put(e, chunk.empty() ? 0 : chunk.front().key, 8);
        Put(e, last.bid, 8);
        Put(e, last.ib, 8);
        parents.push_back({chunk.empty() ? 0 : chunk.front().key, e});
        if (entries.empty()) break;
      }
      if (parents.size() == 1) return last;
      // The entries just made become the input of the next round. From here on they have the index
      // layout of key, page id and offset, whatever the leaf size was.
      entries = std::move(parents);
      ++level;
      size = 24;
    }
  }

  void Header(const Ref& nbt, const Ref& bbt, std::uint32_t nextNidIndex) {
    Bytes h;
    h += "!BDN";
    Put(h, 0, 4);         // partial checksum, below
    h += "SM";
    Put(h, 23, 2);        // Unicode
    Put(h, 19, 2);        // client version
    Put(h, 1, 1);
    Put(h, 1, 1);
    Put(h, 0, 4);
    Put(h, 0, 4);
    Put(h, 0, 8);         // unused
    Put(h, nextPage_ + 4, 8);
    Put(h, 1, 4);         // unique
    // A node id is an index shifted left by 5 with its type in the low five bits, so there is one
    // counter for each of the 32 types. All get the same next index: 0x420 gives 0x8400 for type
    // 0, 0x8401 for type 1, and so on.
    for (std::uint32_t i = 0; i < 32; ++i) Put(h, nextNidIndex << 5 | i, 4);
    Put(h, 0, 8);
    // The root.
    Put(h, 0, 4);
    // Already the final size, as the header goes over reserved bytes and does not lengthen the
    // file.
    Put(h, file_.size(), 8);
    Put(h, 0x4400, 8);    // last allocation map page
    Put(h, 0, 8);
    Put(h, 0, 8);
    Put(h, nbt.bid, 8);
    Put(h, nbt.ib, 8);
    Put(h, bbt.bid, 8);
    Put(h, bbt.ib, 8);
    Put(h, 0, 1);         // the allocation maps are invalid (not written)
    Put(h, 0, 1);
    Put(h, 0, 2);
    Put(h, 0, 4);
    h.append(256, '\xFF');
    Put(h, 0x80, 1);
    Put(h, 0, 1);         // not encoded
    Put(h, 0, 2);
    Put(h, nextBid_ + 4, 8);
    Put(h, 0, 4);         // full checksum, below
    h.append(36, '\0');
    // Both checksums start at byte 8, after the partial checksum's own field. The full one covers
    // 516 bytes and so stops at 524, just before its own field. They must be computed after the
    // last other change to the header, and any field added or resized above shifts these fixed
    // offsets.
    PutAt(h, 4, Crc(h.data() + 8, 471), 4);
    PutAt(h, 524, Crc(h.data() + 8, 516), 4);
    std::copy(h.begin(), h.end(), file_.begin());
  }

  Bytes file_;
  std::uint64_t nextBid_ = 0;
  // Tree pages count their ids separately from data blocks, also in steps of 4, so the first page
  // gets 0x100004.
  std::uint64_t nextPage_ = 0x100000;
  std::vector<NodeEntry> nodes_;
  std::vector<BlockEntry> blocks_;
};

// ---- Heaps, property contexts and table contexts -----------------------------------

constexpr std::size_t kMaxHeapItem = 3580;

// A heap on a node: items in pages of one block each, the first page's
// header naming the client's root item.
class Heap {
 public:
  // Starts with one empty page, so Add can look at the last page and Build returns at least one
  // block.
  explicit Heap(std::uint8_t clientSig) : clientSig_(clientSig) { pages_.emplace_back(); }

  std::uint32_t Add(const Bytes& item) {
    if (item.size() > kMaxHeapItem) Fail("heap item too large");
    // Only the last page is tried; room left on earlier pages is not used again. The count passed
    // includes the new item, because its entry in the page's offset table needs space too.
    if (Used(pages_.size() - 1, pages_.back().size() + 1) + item.size() > kMaxBlockData) pages_.emplace_back();
    pages_.back().push_back(item);
    // The id is the page number in the high half and the item's 1-based position shifted left by
    // 5. The first item of the heap is 0x20, the third 0x60, and the first item of the second page
    // 0x10020. The low five bits are zero, which sets it apart from a subnode id.
    return static_cast<std::uint32_t>(pages_.size() - 1) << 16 | static_cast<std::uint32_t>(pages_.back().size()) << 5;
  }
  // Fills an item added before, of the same size.
  void Set(std::uint32_t hid, const Bytes& item) {
    // Takes apart the id that Add made. The size has to stay the same because the page's free
    // space was reckoned with the old one.
    Bytes& slot = pages_[hid >> 16][((hid >> 5) & 0x7FF) - 1];
    if (slot.size() != item.size()) Fail("heap item changed size");
    slot = item;
  }

  // Lays out the pages for good, so it comes after the last Add and Set. `userRoot` is the id of
  // the item from which a reader starts.
  std::vector<Bytes> Build(std::uint32_t userRoot) const {
    std::vector<Bytes> blocks;
    for (std::size_t page = 0; page < pages_.size(); ++page) {
      Bytes out;
      Put(out, 0, 2);
      if (page == 0) {
        Put(out, 0xEC, 1);
        Put(out, clientSig_, 1);
        Put(out, userRoot, 4);
        Put(out, 0, 4);
      } else if (page % 128 == 8) {
        out.append(64, '\0');
      }
      std::vector<std::size_t> starts;
      for (const Bytes& item : pages_[page]) {
        starts.push_back(out.size());
        out += item;
      }
      // One offset more than there are items: an item's length is the next start less its own. It
      // is taken before the padding byte, so the last item keeps its exact length.
      starts.push_back(out.size());
      if (out.size() % 2) out.push_back('\0');
      // The page's first two bytes point to the offset table at its end, whose place is known only
      // now.
      PutAt(out, 0, out.size(), 2);
      Put(out, pages_[page].size(), 2);
      Put(out, 0, 2);
      for (std::size_t start : starts) Put(out, start, 2);
      if (out.size() > kMaxBlockData) Fail("heap page too large");
      blocks.push_back(out);
    }
    return blocks;
  }

 private:
  // A page's bytes with `items` items, less their contents' last one.
  std::size_t Used(std::size_t page, std::size_t items) const {
    // These sizes mirror the page headers that Build writes: 12 bytes on the first page, 66 on
    // page 8 and each 128th after it, 2 elsewhere. The sum below adds a possible padding byte, the
    // two counts and the offsets. A change to the layout in Build has to be made here too.
    std::size_t size = page == 0 ? 12 : (page % 128 == 8 ? 66 : 2);
    for (const Bytes& item : pages_[page]) size += item.size();
    return size + 1 + 4 + 2 * (items + 1);
  }

  std::uint8_t clientSig_;
  std::vector<std::vector<Bytes>> pages_;
};


// Sorted records (key and data) as a B-tree on the heap: its root item and
// how many index levels lie above the records.
std::pair<std::uint32_t, int> Bth(Heap& heap, std::vector<Bytes> level, int keySize) {
  // An empty tree has root 0, which no real item can have, since item positions start at 1.
  if (level.empty()) return {0, 0};
  for (int levels = 0;; ++levels) {
    // All records of a level have the same length. With 8-byte records 447 fit an item, so 500
    // records make items of 447 and 53; their two index entries then fit one item, and the result
    // is that item with one index level.
    const std::size_t per = kMaxHeapItem / level[0].size();
    std::vector<Bytes> parents;
    for (std::size_t at = 0; at < level.size(); at += per) {
      Bytes item;
      for (std::size_t i = at; i < std::min(level.size(), at + per); ++i) item += level[i];
      const std::uint32_t hid = heap.Add(item);
      // The whole level fitted the item just added, so that item is the root.
      if (level.size() <= per) return {hid, levels};
      // An index entry is the first key of the item below and its heap id.
      parents.push_back(level[at].substr(0, static_cast<std::size_t>(keySize)) + Le(hid, 4));
    }
    level = std::move(parents);
  }
}

Bytes BthHeader(int keySize, int entrySize, std::pair<std::uint32_t, int> root) {
  Bytes b;
  Put(b, 0xB5, 1);
  Put(b, keySize, 1);
  Put(b, entrySize, 1);
  Put(b, root.second, 1);
  Put(b, root.first, 4);
  return b;
}

class Writer;

// Places a variable value in the heap when it fits, else in a new subnode.
class ValuePlacer {
 public:
  ValuePlacer(Ndb& ndb, Heap& heap, std::vector<SubNode>& subs, std::uint32_t& nextSubIndex)
      : ndb_(ndb), heap_(heap), subs_(subs), nextSubIndex_(nextSubIndex) {}
  // Gives the 4-byte reference that is stored in place of the value. Heap ids end in five zero
  // bits and the subnode ids made here in 0x1F, so a reader can tell them apart. A value of 3580
  // bytes still goes to the heap, one of 3581 to a subnode. The caller must write out the subnode
  // list afterwards.
  std::uint32_t Place(const Bytes& value) {
    if (value.size() <= kMaxHeapItem) return heap_.Add(value);
    const std::uint32_t nid = (nextSubIndex_++ << 5) | 0x1F;
    subs_.push_back({nid, ndb_.Data(value), 0});
    return nid;
  }

 private:
  Ndb& ndb_;
  Heap& heap_;
  std::vector<SubNode>& subs_;
  std::uint32_t& nextSubIndex_;
};

// A property context's heap pages; large values join `subs`.
std::vector<Bytes> PropertyContext(Ndb& ndb, std::vector<Prop> props, std::vector<SubNode>& subs,
                                   std::uint32_t& nextSubIndex) {
  // The B-tree over the properties is searched by id, so the records must ascend.
  std::sort(props.begin(), props.end(), [](const Prop& a, const Prop& b) { return a.id < b.id; });
  Heap heap(0xBC);
  // Reserved first and filled in at the end, because the tree's root is known only after all
  // values and records are in the heap.
  const std::uint32_t header = heap.Add(Bytes(8, '\0'));
  ValuePlacer placer(ndb, heap, subs, nextSubIndex);
  std::vector<Bytes> records;
  for (const Prop& p : props) {
    Bytes r = Le(p.id, 2) + Le(p.type, 2);
    if (FixedInline(p.type)) {
      Bytes v = p.value;
      // A boolean's single byte is widened to the record's four value bytes.
      v.resize(4, '\0');
      r += v;
    } else {
      r += Le(placer.Place(p.value), 4);
    }
    records.push_back(r);
  }
  heap.Set(header, BthHeader(2, 6, Bth(heap, records, 2)));
  return heap.Build(header);
}

struct Column {
  std::uint32_t tag;
};

// A table context: `columns` (tags) over `rows` (values by tag, row id first).
struct TableRow {
  std::uint32_t id;
  std::map<std::uint32_t, Bytes> values;  // by full tag
};

std::vector<Bytes> TableContext(Ndb& ndb, std::vector<std::uint32_t> tags, const std::vector<TableRow>& rows,
                   std::vector<SubNode>& subs, std::uint32_t& nextSubIndex) {
  constexpr std::uint32_t kRowId = 0x67F20003, kRowVer = 0x67F30003;
  std::sort(tags.begin(), tags.end());
  // The row id and row version columns are added below at fixed places, so a caller that lists
  // them does not get them twice.
  tags.erase(std::remove_if(tags.begin(), tags.end(), [](std::uint32_t t) { return t == kRowId || t == kRowVer; }),
             tags.end());
  auto sizeOf = [](std::uint32_t tag) {
    const int fixed = FixedSize(static_cast<std::uint16_t>(tag & 0xFFFF));
    return fixed ? fixed : 4;
  };
  // Offsets: row id and version, the 8- and 4-byte cells, the 2-byte, the 1-byte, then the bitmap.
  struct Desc {
    std::uint32_t tag;
    std::uint16_t ib;
    std::uint8_t cb;
    std::uint8_t bit;
  };
  // Bits 0 and 1 of the bitmap belong to these two columns; the others follow in the order in
  // which their cells are laid out.
  std::vector<Desc> descs{{kRowId, 0, 4, 0}, {kRowVer, 4, 4, 1}};
  std::uint16_t at = 8;
  std::uint8_t bit = 2;
  std::array<std::uint16_t, 4> ends{};
  for (int width : {8, 4, 2, 1}) {
    for (std::uint32_t tag : tags)
      if (sizeOf(tag) == width) {
        descs.push_back({tag, at, static_cast<std::uint8_t>(width), bit++});
        at = static_cast<std::uint16_t>(at + width);
      }
    // Ends of the cell groups, as offsets in the row. The recipient table has six 4-byte cells
    // after the first 8 bytes, so the three cell ends are all 32; its eight columns need one
    // bitmap byte, and a row is 33 bytes.
    if (width == 4) ends[0] = at;
    if (width == 2) ends[1] = at;
    if (width == 1) ends[2] = at;
  }
  const std::size_t bitmapAt = at;
  ends[3] = static_cast<std::uint16_t>(at + (descs.size() + 7) / 8);
  const std::size_t rowSize = ends[3];

  Heap heap(0x7C);
  // Sized by the final column count: 22 bytes of fixed fields and 8 for each column. Set fails if
  // the description written at the end has another length.
  const std::uint32_t info = heap.Add(Bytes(22 + 8 * descs.size(), '\0'));
  const std::uint32_t indexHeader = heap.Add(Bytes(8, '\0'));
  ValuePlacer placer(ndb, heap, subs, nextSubIndex);
  std::vector<Bytes> matrix;
  std::vector<std::pair<std::uint32_t, std::uint32_t>> index;
  for (std::size_t r = 0; r < rows.size(); ++r) {
    Bytes row(rowSize, '\0');
    for (const Desc& d : descs) {
      Bytes cell;
      if (d.tag == kRowId) cell = Le(rows[r].id, 4);
      else if (d.tag == kRowVer) cell = Le(0, 4);
      else {
        const auto v = rows[r].values.find(d.tag);
        // The cell stays zero and its bit clear, so a reader can tell an absent value from a
        // stored zero.
        if (v == rows[r].values.end()) continue;
        if (FixedSize(static_cast<std::uint16_t>(d.tag & 0xFFFF))) cell = v->second;
        else cell = Le(placer.Place(v->second), 4);
      }
      cell.resize(d.cb, '\0');
      std::copy(cell.begin(), cell.end(), row.begin() + d.ib);
      // Bits count from the high end of each byte: column bit 0 is 0x80 and bit 9 is 0x40 of the
      // second byte.
      row[bitmapAt + d.bit / 8] = static_cast<char>(row[bitmapAt + d.bit / 8] | (0x80 >> (d.bit % 8)));
    }
    matrix.push_back(row);
    index.emplace_back(rows[r].id, static_cast<std::uint32_t>(r));
  }
  // Lookup goes by row id, while the second number keeps the row's position in the matrix, which
  // is not reordered.
  std::sort(index.begin(), index.end());
  std::vector<Bytes> indexRecords;
  for (const auto& [id, row] : index) indexRecords.push_back(Le(id, 4) + Le(row, 4));
  heap.Set(indexHeader, BthHeader(4, 4, Bth(heap, indexRecords, 4)));

  std::uint32_t rowsRef = 0;
  Bytes all;
  for (const Bytes& row : matrix) all += row;
  // A table without rows keeps the row reference 0 and an index root of 0; only its column
  // description is written.
  if (!matrix.empty()) {
    if (all.size() <= kMaxHeapItem) {
      rowsRef = heap.Add(all);
    } else {
      // Rows never straddle blocks: each block holds whole rows.
      const std::size_t perBlock = kMaxBlockData / rowSize;
      std::vector<Bytes> blocks;
      for (std::size_t r = 0; r < matrix.size(); ++r) {
        if (r % perBlock == 0) blocks.emplace_back();
        blocks.back() += matrix[r];
      }
      rowsRef = (nextSubIndex++ << 5) | 0x1F;
      subs.push_back({rowsRef, ndb.Blocks(blocks), 0});
    }
  }

  Bytes tcinfo;
  Put(tcinfo, 0x7C, 1);
  Put(tcinfo, descs.size(), 1);
  for (std::uint16_t e : ends) Put(tcinfo, e, 2);
  Put(tcinfo, indexHeader, 4);
  Put(tcinfo, rowsRef, 4);
  Put(tcinfo, 0, 4);
  // The description lists columns by tag, whereas they were laid out by width. Sorting now is
  // harmless, as each entry carries its own offset and bit.
  std::sort(descs.begin(), descs.end(), [](const Desc& a, const Desc& b) { return a.tag < b.tag; });
  for (const Desc& d : descs) {
    Put(tcinfo, d.tag, 4);
    Put(tcinfo, d.ib, 2);
    Put(tcinfo, d.cb, 1);
    Put(tcinfo, d.bit, 1);
  }
  heap.Set(info, tcinfo);
  return heap.Build(info);
}

// ---- The store's objects ----------------------------------------------------------------

constexpr std::uint32_t kStoreNid = 0x21, kNameMapNid = 0x61, kRootNid = 0x122;
// Ids of tables inside a message's subnode list. They are the same for every message, which is
// possible because each message has a list of its own.
constexpr std::uint32_t kRecipientTableNid = 0x692, kAttachmentTableNid = 0x671;
constexpr std::uint8_t kFolderType = 0x02, kMessageType = 0x04, kAttachType = 0x05;

Prop Text(std::uint16_t id, const QString& text) { return {id, kUnicode, Utf16(text)}; }
// Narrowed to 32 bits, so -1 is stored as FF FF FF FF.
Prop Long(std::uint16_t id, std::int64_t v) { return {id, kLong, Le(static_cast<std::uint32_t>(v), 4)}; }
Prop Bool(std::uint16_t id, bool v) { return {id, kBool, Le(v ? 1 : 0, 1)}; }
Prop Time(std::uint16_t id, std::int64_t v) { return {id, kTime, Le(static_cast<std::uint64_t>(v), 8)}; }
Prop Binary(std::uint16_t id, const Bytes& v) { return {id, kBinary, v}; }
// Id in the high half, type in the low: property 0x3001 as Unicode text is 0x3001001F. The same
// property as 8-bit text is therefore a different table column.
std::uint32_t Tag(const Prop& p) { return static_cast<std::uint32_t>(p.id) << 16 | p.type; }

// The first three fields are turned to little-endian; the last eight bytes keep their order.
Bytes GuidBytes(const ondo::platform::GUID& g) {
  Bytes b = Le(g.data1, 4) + Le(g.data2, 2) + Le(g.data3, 2);
  for (std::uint8_t c : g.data4) b.push_back(static_cast<char>(c));
  return b;
}

// Walks the fixture and turns it into nodes. Index numbers come from nextIndex_; methods that hand
// out many copy it to a local subIndex, pass that by reference to the context builders and store
// it back. A nested call reads the member, so the copy has to be stored before such a call and
// read again after it, or two objects get the same id.
class Writer {
 public:
  Bytes Write(const QJsonObject& fixture) {
    const QJsonObject root = fixture["root"].toObject();
    const QString storeName = fixture["store"].toObject()["name"].toString("Personal Folders");
    // Set before Store runs, which puts the key into the store's properties and into each entry
    // id.
    recordKey_ = Crc16Key(storeName);
    // Readers refuse a name map without entries or set ids; Outlook's own
    // always holds the keywords and the common set's version name.
    Named(QJsonObject{{"guid", "00020329-0000-0000-c000-000000000046"}, {"name", "Keywords"}, {"type", "string"}});
    Named(QJsonObject{{"guid", "00062008-0000-0000-c000-000000000046"}, {"lid", 0x8554}, {"type", "string"}});
    // Order matters from here: the folders collect the roles that Store writes and the named
    // properties that NameMap writes, and Finish must see the last index handed out. The root
    // folder is its own parent.
    Folder(root, kRootNid, kRootNid, 0);
    Store(storeName);
    NameMap();
    return ndb_.Finish(nextIndex_);
  }

 private:
  // Makes a 16-byte key from four CRC-32 values of the name, each with another digit from '0' to
  // '3' at its end. The same store name thus gives the same key in every run.
  static Bytes Crc16Key(const QString& name) {
    const QByteArray utf8 = name.toUtf8();
    Bytes key;
    for (int i = 0; i < 4; ++i) {
      const QByteArray salted = utf8 + static_cast<char>('0' + i);
      Put(key, Crc(salted.constData(), static_cast<std::size_t>(salted.size())), 4);
    }
    return key;
  }

  // 24 bytes: four zero bytes, the store's 16-byte key and the node id. The key ties the id to
  // this store.
  Bytes EntryId(std::uint32_t nid) const { return Le(0, 4) + recordKey_ + Le(nid, 4); }

  std::uint32_t NewNid(std::uint8_t type) { return (nextIndex_++ << 5) | type; }

  // Writes the messages first, then the subfolders by recursion, and last the folder's own node
  // and its three tables, whose rows are gathered on the way.
  void Folder(const QJsonObject& folder, std::uint32_t nid, std::uint32_t parent, int depth) {
    if (depth > 64) Fail("folders nested too deep");
    const std::string role = folder["role"].toString().toStdString();
    if (!role.empty()) {
      static const std::map<std::string, std::uint16_t> kRoles = {
          {"ipm_subtree", 0x35E0}, {"outbox", 0x35E2}, {"wastebasket", 0x35E3}, {"sentmail", 0x35E4}, {"finder", 0x35E7}};
      const auto r = kRoles.find(role);
      if (r == kRoles.end()) Fail("unknown role " + role);
      roles_[r->second] = nid;
    }
    const QJsonArray messages = folder["messages"].toArray();
    const QJsonArray folders = folder["folders"].toArray();

    std::vector<TableRow> contents;
    for (const QJsonValue& m : messages) {
      const std::uint32_t mid = NewNid(kMessageType);
      std::vector<Prop> props;
      std::vector<SubNode> subs;
      MessageProps(m.toObject(), &props, &subs, depth);
      // Read only after MessageProps, which moves nextIndex_ on for the recipients and
      // attachments.
      std::uint32_t subIndex = nextIndex_;
      const std::vector<Bytes> pc = PropertyContext(ndb_, props, subs, subIndex);
      nextIndex_ = subIndex;
      ndb_.Node(mid, nid, ndb_.Blocks(pc), ndb_.SubNodes(subs));
      TableRow row{mid, {}};
      // The contents table repeats some of the message's properties, so a list can be shown
      // without opening each message.
      for (const Prop& p : props)
        if (ContentsColumns().count(Tag(p))) row.values[Tag(p)] = p.value;
      contents.push_back(row);
    }

    std::vector<TableRow> hierarchy;
    for (const QJsonValue& f : folders) {
      const QJsonObject child = f.toObject();
      // Drawn before the recursion, since the child needs it as its own id and as the parent of
      // everything below it.
      const std::uint32_t cid = NewNid(kFolderType);
      Folder(child, cid, nid, depth + 1);
      TableRow row{cid, {}};
      // The same function makes the child's own property list, so the row and the folder cannot
      // disagree.
      for (const Prop& p : FolderProps(child)) row.values[Tag(p)] = p.value;
      hierarchy.push_back(row);
    }

    std::vector<SubNode> none;
    std::uint32_t subIndex = nextIndex_;
    ndb_.Node(nid, parent, ndb_.Blocks(PropertyContext(ndb_, FolderProps(folder), none, subIndex)), 0);
    // A folder's tables share its index and differ in type: the root 0x122 gives 0x120, and so
    // 0x12D, 0x12E and 0x12F for its tables.
    const std::uint32_t index = nid & ~0x1Fu;
    auto table = [&](std::uint8_t type, const std::set<std::uint32_t>& columns, const std::vector<TableRow>& rows) {
      std::vector<SubNode> subs;
      const std::vector<Bytes> tc = TableContext(ndb_, {columns.begin(), columns.end()}, rows, subs, subIndex);
      ndb_.Node(index | type, 0, ndb_.Blocks(tc), ndb_.SubNodes(subs));
    };
    table(0x0D, HierarchyColumns(), hierarchy);
    table(0x0E, ContentsColumns(), contents);
    table(0x0F, ContentsColumns(), {});
    nextIndex_ = subIndex;
  }

  static std::vector<Prop> FolderProps(const QJsonObject& folder) {
    std::vector<Prop> props{Text(0x3001, folder["name"].toString()),
                            Long(0x3602, folder["messages"].toArray().size()), Long(0x3603, 0),
                            Bool(0x360A, !folder["folders"].toArray().isEmpty())};
    if (folder.contains("class")) props.push_back(Text(0x3613, folder["class"].toString()));
    return props;
  }
  static const std::set<std::uint32_t>& HierarchyColumns() {
    static const std::set<std::uint32_t> c = {0x3001001F, 0x36020003, 0x36030003, 0x360A000B, 0x3613001F};
    return c;
  }
  // Text columns appear twice, as Unicode (001F) and as 8-bit text (001E), because a message with
  // a code page stores the latter. A row fills just the one that its message has.
  static const std::set<std::uint32_t>& ContentsColumns() {
    static const std::set<std::uint32_t> c = {0x001A001F, 0x0037001F, 0x0C1A001F, 0x0E060040, 0x0E070003,
                                              0x0E080003, 0x30070040, 0x30080040, 0x001A001E, 0x0037001E,
                                              0x0C1A001E};
    return c;
  }

  // The message's properties, and its recipient and attachment subnodes.
  void MessageProps(const QJsonObject& m, std::vector<Prop>* props, std::vector<SubNode>* subs, int depth) {
    if (depth > 64) Fail("messages nested too deep");
    const int codepage = m.contains("codepage") ? m["codepage"].toInt() : 0;
    // Leaves out absent and empty texts. The code page applies to texts written through this
    // helper and to the subject; names of recipients and attachments and named properties stay
    // UTF-16.
    auto text = [&](const char* key, std::uint16_t id) {
      if (!m.contains(key) || m[key].toString().isEmpty()) return;
      if (codepage) props->push_back({id, kString8, Encode(m[key].toString(), codepage)});
      else props->push_back(Text(id, m[key].toString()));
    };
    if (!m.contains("class")) props->push_back(Text(0x001A, "IPM.Note"));
    text("class", 0x001A);
    // Stored subjects begin with 0x01 and the length of their prefix (none here) plus one.
    if (m.contains("subject")) {
      const QString subject = QChar(1) + QString(QChar(1)) + m["subject"].toString();
      if (codepage) props->push_back({0x0037, kString8, Encode(subject, codepage)});
      else props->push_back(Text(0x0037, subject));
    }
    text("sender", 0x0C1A);
    text("sender_address", 0x0C1F);
    text("sender", 0x0042);
    text("body", 0x1000);
    if (m.contains("html_base64")) props->push_back(Binary(0x1013, QByteArray::fromBase64(m["html_base64"].toString().toLatin1()).toStdString()));
    props->push_back(Long(0x0E07, m["flags"].toInt(1)));
    if (codepage) props->push_back(Long(0x3FFD, codepage));
    if (m.contains("created")) {
      props->push_back(Time(0x3007, static_cast<std::int64_t>(m["created"].toDouble())));
      props->push_back(Time(0x0E06, static_cast<std::int64_t>(m["created"].toDouble())));
      props->push_back(Time(0x0039, static_cast<std::int64_t>(m["created"].toDouble())));
    }
    if (m.contains("modified")) props->push_back(Time(0x3008, static_cast<std::int64_t>(m["modified"].toDouble())));
    for (const QJsonValue& n : m["named"].toArray()) props->push_back(Named(n.toObject()));
    // Sums the values gathered so far. Recipients and attachments are not part of it.
    std::size_t size = 0;
    for (const Prop& p : *props) size += p.value.size();
    props->push_back(Long(0x0E08, static_cast<std::int64_t>(size)));

    // Copied after the named properties and before the first table, and stored back at the end of
    // the method.
    std::uint32_t subIndex = nextIndex_;
    std::vector<TableRow> recipients;
    std::uint32_t r = 0;
    for (const QJsonValue& v : m["recipients"].toArray()) {
      const QJsonObject rec = v.toObject();
      // Recipients have no nodes of their own, so their rows are simply numbered from 0. The table
      // is written even when there are none.
      TableRow row{r++, {}};
      row.values[0x0C150003] = Le(static_cast<std::uint32_t>(rec["type"].toInt(1)), 4);
      row.values[0x3001001F] = Utf16(rec["name"].toString());
      row.values[0x3003001F] = Utf16(rec["address"].toString());
      row.values[0x3002001F] = Utf16("SMTP");
      row.values[0x0FFE0003] = Le(6, 4);
      row.values[0x39000003] = Le(0, 4);
      recipients.push_back(row);
    }
    std::vector<SubNode> none;
    const std::vector<Bytes> rt = TableContext(ndb_, {0x0C150003, 0x3001001F, 0x3003001F, 0x3002001F, 0x0FFE0003, 0x39000003},
                                  recipients, *subs, subIndex);
    subs->push_back({kRecipientTableNid, ndb_.Blocks(rt), 0});

    std::vector<TableRow> attachments;
    std::int64_t number = 0;
    for (const QJsonValue& v : m["attachments"].toArray()) {
      const QJsonObject a = v.toObject();
      const std::uint32_t aid = (subIndex++ << 5) | kAttachType;
      std::vector<Prop> ap;
      std::vector<SubNode> asubs;
      const QString name = a["name"].toString();
      const bool embedded = a.contains("message");
      ap.push_back(Long(0x3705, embedded ? 5 : 1));
      ap.push_back(Long(0x370B, -1));
      ap.push_back(Long(0x0E21, number++));
      if (!name.isEmpty()) {
        ap.push_back(Text(0x3707, name));
        ap.push_back(Text(0x3704, name));
        ap.push_back(Text(0x3001, name));
      }
      std::size_t size = 0;
      if (embedded) {
        std::vector<Prop> mp;
        std::vector<SubNode> msubs;
        // The recursion draws from the member, so the local count is stored first and fetched
        // again when it returns.
        nextIndex_ = subIndex;
        MessageProps(a["message"].toObject(), &mp, &msubs, depth + 1);
        subIndex = nextIndex_;
        const std::vector<Bytes> mpc = PropertyContext(ndb_, mp, msubs, subIndex);
        const std::uint32_t eid = (subIndex++ << 5) | 0x1F;
        // The embedded message is a subnode of the attachment and keeps its own list of subnodes,
        // with its recipient table among them.
        asubs.push_back({eid, ndb_.Blocks(mpc), ndb_.SubNodes(msubs)});
        size = 0;
        for (const Bytes& page : mpc) size += page.size();
        // An object value is 8 bytes, the subnode's id and its size, and is placed in the heap
        // like any variable value.
        ap.push_back({0x3701, kObject, Le(eid, 4) + Le(size, 4)});
      } else {
        const Bytes data = QByteArray::fromBase64(a["data_base64"].toString().toLatin1()).toStdString();
        size = data.size();
        ap.push_back(Binary(0x3701, data));
      }
      ap.push_back(Long(0x0E20, static_cast<std::int64_t>(size)));
      // May add a subnode for data over 3580 bytes, so it must run before the attachment's subnode
      // list is written on the next line.
      const std::vector<Bytes> apc = PropertyContext(ndb_, ap, asubs, subIndex);
      subs->push_back({aid, ndb_.Blocks(apc), ndb_.SubNodes(asubs)});
      // The row id is the attachment's subnode id, which leads a reader from the table to the
      // attachment itself.
      TableRow row{aid, {}};
      for (const Prop& p : ap)
        if (p.type != kObject && p.type != kBinary) row.values[Tag(p)] = p.value;
      attachments.push_back(row);
    }
    if (!attachments.empty()) {
      const std::vector<Bytes> at = TableContext(ndb_, {0x37050003, 0x370B0003, 0x0E210003, 0x3707001F,
                                           0x3704001F, 0x3001001F, 0x0E200003},
                                    attachments, *subs, subIndex);
      subs->push_back({kAttachmentTableNid, ndb_.Blocks(at), 0});
      props->push_back(Bool(0x0E1B, true));
    }
    nextIndex_ = subIndex;
  }

  // Returns the property under its mapped id and enters the name in the map when it is new. The
  // same set and name, or set and number, always give the same id, whatever the value's type.
  Prop Named(const QJsonObject& n) {
    const std::optional<ondo::platform::GUID> guid = ondo::platform::ParseGuid(n["guid"].toString().toStdString());
    if (!guid) Fail("named property without a set id");
    const Bytes g = GuidBytes(*guid);
    // PS_MAPI and PS_PUBLIC_STRINGS have fixed indexes; others go to the GUID stream.
    static const Bytes kMapi = GuidBytes(*ondo::platform::ParseGuid("00020328-0000-0000-c000-000000000046"));
    static const Bytes kPublic = GuidBytes(*ondo::platform::ParseGuid("00020329-0000-0000-c000-000000000046"));
    std::uint16_t guidIndex;
    if (g == kMapi) guidIndex = 1;
    else if (g == kPublic) guidIndex = 2;
    else {
      // The set ids lie end to end, 16 bytes each, and a byte search could also hit across two
      // neighbours. Only a match at a multiple of 16 counts.
      std::size_t at = guids_.find(g);
      while (at != Bytes::npos && at % 16) at = guids_.find(g, at + 1);
      if (at == Bytes::npos) {
        at = guids_.size();
        guids_ += g;
      }
      // Set ids in the stream count from 3, after the two fixed ones. With two already stored, a
      // new one lands at offset 32 and gets 3 + 32 / 16 = 5.
      guidIndex = static_cast<std::uint16_t>(3 + at / 16);
    }
    const bool isName = n.contains("name");
    const std::string nameKey = isName ? n["name"].toString().toStdString() : std::to_string(n["lid"].toDouble());
    const auto known = nameIndex_.find({guidIndex, isName, nameKey});
    std::uint16_t index;
    if (known != nameIndex_.end()) {
      index = known->second;
    } else {
      std::uint32_t key;
      if (isName) {
        const Bytes name = Utf16(n["name"].toString());
        // A text name is known by its offset in the string stream, where it stands after its byte
        // length and is padded to 4 bytes. "Keywords" at offset 0 takes 4 + 16 bytes, so the next
        // name starts at 20.
        key = static_cast<std::uint32_t>(strings_.size());
        Put(strings_, name.size(), 4);
        strings_ += name;
        strings_.resize((strings_.size() + 3) / 4 * 4, '\0');
      } else {
        key = static_cast<std::uint32_t>(n["lid"].toDouble());
      }
      index = static_cast<std::uint16_t>(names_.size());
      names_.push_back({key, guidIndex, isName});
      nameIndex_[{guidIndex, isName, nameKey}] = index;
    }
    // Ids follow the order in which names are first seen: the two entries made in Write get 0x8000
    // and 0x8001, and the fixture's new ones come after them.
    const std::uint16_t id = static_cast<std::uint16_t>(0x8000 + index);
    const QString type = n["type"].toString();
    if (type == "long") return Long(id, n["value"].toInt());
    if (type == "bool") return Bool(id, n["value"].toBool());
    if (type == "time") return Time(id, static_cast<std::int64_t>(n["value"].toDouble()));
    if (type == "string") return Text(id, n["value"].toString());
    Fail("named property of type " + type.toStdString());
  }

  void Store(const QString& name) {
    std::vector<Prop> props{Binary(0x0FF9, recordKey_), Text(0x3001, name), Long(0x67FF, 0)};
    std::uint32_t mask = 0;
    // Holds a bit for each property id in kRoles. A role added there needs a bit here as well, or
    // `at` throws and the run fails.
    static const std::map<std::uint16_t, std::uint32_t> kMaskBits = {
        {0x35E0, 0x01}, {0x35E3, 0x08}, {0x35E2, 0x04}, {0x35E4, 0x10}, {0x35E7, 0x20}};
    for (const auto& [id, nid] : roles_) {
      props.push_back(Binary(id, EntryId(nid)));
      // One bit for each special folder the fixture names: a subtree and a wastebasket give 0x01 |
      // 0x08 = 0x09.
      mask |= kMaskBits.at(id);
    }
    props.push_back(Long(0x35DF, mask));
    std::vector<SubNode> subs;
    std::uint32_t subIndex = nextIndex_;
    const std::vector<Bytes> pc = PropertyContext(ndb_, props, subs, subIndex);
    nextIndex_ = subIndex;
    ndb_.Node(kStoreNid, 0, ndb_.Blocks(pc), ndb_.SubNodes(subs));
  }

  void NameMap() {
    Bytes entries;
    for (std::size_t i = 0; i < names_.size(); ++i) {
      Put(entries, names_[i].key, 4);
      // The set index shifted left by one, with the low bit telling a text name from a number.
      // Keywords, in set 2, gives 5; the numbered entry after it, in set 3, gives 6.
      Put(entries, static_cast<std::uint32_t>(names_[i].guid) << 1 | (names_[i].isName ? 1 : 0), 2);
      Put(entries, i, 2);
    }
    std::vector<Prop> props{Long(0x0001, 251), Binary(0x0002, guids_), Binary(0x0003, entries),
                            Binary(0x0004, strings_)};
    std::vector<SubNode> subs;
    std::uint32_t subIndex = nextIndex_;
    const std::vector<Bytes> pc = PropertyContext(ndb_, props, subs, subIndex);
    nextIndex_ = subIndex;
    ndb_.Node(kNameMapNid, 0, ndb_.Blocks(pc), ndb_.SubNodes(subs));
  }

  struct NameEntry {
    std::uint32_t key;
    std::uint16_t guid;
    bool isName;
  };

  Ndb ndb_;
  Bytes recordKey_;
  // Starts above the indexes of all the fixed node ids, the highest of which is 0x34 (in 0x692),
  // so a generated id cannot meet one of them.
  std::uint32_t nextIndex_ = 0x400;
  std::map<std::uint16_t, std::uint32_t> roles_;
  // Both streams only grow, as the entries in names_ refer to positions in them.
  Bytes guids_, strings_;
  std::vector<NameEntry> names_;
  std::map<std::tuple<std::uint16_t, bool, std::string>, std::uint16_t> nameIndex_;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: mkpst FIXTURE.json OUT.pst\n");
    return 2;
  }
  QFile in(QString::fromLocal8Bit(argv[1]));
  if (!in.open(QIODevice::ReadOnly)) {
    std::fprintf(stderr, "mkpst: cannot read %s\n", argv[1]);
    return 1;
  }
  QJsonParseError parseError;
  const QJsonDocument doc = QJsonDocument::fromJson(in.readAll(), &parseError);
  // Also refuses valid JSON whose top level is an array; the parser then has no error to report.
  if (!doc.isObject()) {
    std::fprintf(stderr, "mkpst: %s is not a JSON object: %s\n", argv[1], parseError.errorString().toUtf8().constData());
    return 1;
  }
  try {
    // The whole file is built in memory before the output is opened, so a fixture that fails
    // leaves an existing file as it was.
    const Bytes pst = Writer().Write(doc.object());
    QFile out(QString::fromLocal8Bit(argv[2]));
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        out.write(pst.data(), static_cast<qint64>(pst.size())) != static_cast<qint64>(pst.size())) {
      std::fprintf(stderr, "mkpst: cannot write %s\n", argv[2]);
      return 1;
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "mkpst: %s\n", e.what());
    return 1;
  }
  return 0;
}

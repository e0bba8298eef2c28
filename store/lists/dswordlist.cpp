/*
 * Stores words as packed records in large byte blocks and keeps list order in a separate index of
 * references, so inserting or deleting moves references and never the words. Add goes through Find
 * for a sorted list to Insert, which takes bytes from AllocateRecord and then enters the
 * reference. Reads go from index to reference to record. currentBlock_ and usedInBlock_ form the
 * allocation mark that AllocateRecord, Pop, Clear and TruncateBulk share; -1 in both means that no
 * block is in use.
 */
#include "store/lists/dswordlist.h"

#include <cstring>
#include <limits>

#include "platform/eventlog.h"
#include "store/lists/bufferedfile.h"
#include "store/lists/dsmemmap.h"

namespace ondo {

namespace {

constexpr int32_t kRecordOverhead = 5;  // 4-byte value + NUL
constexpr TDSListSlot kOffsetMask = 0xFFFFFFFFu;

TDSListSlot MakeReference(int32_t block, int32_t offset) {
  return (static_cast<TDSListSlot>(block) << 32) | static_cast<uint32_t>(offset);
}
int32_t BlockOf(TDSListSlot reference) { return static_cast<int32_t>(reference >> 32); }
int32_t OffsetOf(TDSListSlot reference) { return static_cast<int32_t>(reference & kOffsetMask); }

int CompareBytes(const char* a, const char* b) { return std::strcmp(a, b); }

uint32_t ReadLittle32(const uint8_t* bytes) {
  return static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
         static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
}

// Installs an abort routine for the duration of one search.
class AbortScope {
 public:
  // The earlier routine is saved and put back even when the search throws, so a search started
  // inside another one doesn't take its abort routine away.
  AbortScope(TWordAbort& slot, TWordAbort routine) : slot_(slot), saved_(std::move(slot)) { slot_ = std::move(routine); }
  ~AbortScope() { slot_ = std::move(saved_); }
  AbortScope(const AbortScope&) = delete;
  AbortScope& operator=(const AbortScope&) = delete;

 private:
  TWordAbort& slot_;
  TWordAbort saved_;
};

}  // namespace

TDSWordListBase::TDSWordListBase() : compare_(CompareBytes) {}

TDSWordListBase::~TDSWordListBase() = default;

int32_t TDSWordListBase::Count() const { return index_ ? index_->Count() : 0; }

// A list that has never had an entry reads through one shared empty list, so an index out of range
// fails there as in any other list.
const TDSList& TDSWordListBase::Index() const {
  static TDSListGroup emptyGroup(1);
  static const TDSList empty(emptyGroup);
  return index_ ? *index_ : empty;
}

uint8_t* TDSWordListBase::RecordAt(TDSListSlot reference) const {
  return blocks_[static_cast<size_t>(BlockOf(reference))].bytes.get() + OffsetOf(reference);
}

uint8_t* TDSWordListBase::GetRecord(int32_t index) const { return RecordAt(Index().Get(index)); }

const char* TDSWordListBase::GetWord(int32_t index) const {
  return reinterpret_cast<const char*>(GetRecord(index) + 4);
}

uint32_t TDSWordListBase::GetValue(int32_t index) const {
  uint32_t value = 0;
  // Words of any length can come before a record, so its value may sit at an unaligned address;
  // memcpy reads it without needing alignment.
  std::memcpy(&value, GetRecord(index), sizeof value);
  return value;
}

void TDSWordListBase::SetValue(int32_t index, uint32_t value) { std::memcpy(GetRecord(index), &value, sizeof value); }

uint8_t* TDSWordListBase::AllocateRecord(int32_t n, TDSListSlot* reference) {
  // This bound also ends the loop below: a new block after block 0 has laterBlockSize_ bytes, so
  // it holds n.
  if (n > laterBlockSize_) {
    throw EBulkSizeException("BUG: Size too big or bulk too small: " + std::to_string(n) + "," +
                             std::to_string(firstBlockSize_) + "," + std::to_string(laterBlockSize_) + "," +
                             std::to_string(currentBlock_) + "," + std::to_string(usedInBlock_) + "," +
                             std::to_string(blocks_.size()));
  }
  // Move on to the next block (reused after Clear, else new) until one has
  // room; block 0 may be too small, every later block fits n.
  while (currentBlock_ < 0 || blocks_[static_cast<size_t>(currentBlock_)].size - usedInBlock_ < n) {
    const int32_t next = currentBlock_ + 1;
    if (next >= BulkBlockCount()) {
      const int32_t size = std::max(0, next == 0 ? firstBlockSize_ : laterBlockSize_);
      blocks_.push_back(Block{std::unique_ptr<uint8_t[]>(new uint8_t[static_cast<size_t>(size)]), size});
    }
    currentBlock_ = next;
    usedInBlock_ = 0;
  }
  uint8_t* record = blocks_[static_cast<size_t>(currentBlock_)].bytes.get() + usedInBlock_;
  *reference = MakeReference(currentBlock_, usedInBlock_);
  usedInBlock_ += n;
  // Supplies the value 0 and the closing NUL; reused blocks still hold old words.
  std::memset(record, 0, static_cast<size_t>(n));
  return record;
}

// Puts the record at index without looking at Sorted, so the caller must pass the sorted place.
// "Mail" takes 9 bytes: 4 for the value, 4 letters and the NUL.
void TDSWordListBase::Insert(int32_t index, std::string_view word) {
  // Keeps length + kRecordOverhead within int32_t.
  if (word.size() > static_cast<size_t>(std::numeric_limits<int32_t>::max() - kRecordOverhead)) {
    throw EBulkSizeException("BUG: Size too big or bulk too small: " + std::to_string(word.size()));
  }
  const auto length = static_cast<int32_t>(word.size());
  TDSListSlot reference = 0;
  uint8_t* record = AllocateRecord(length + kRecordOverhead, &reference);
  if (length > 0) std::memcpy(record + 4, word.data(), static_cast<size_t>(length));
  // Made on first use, so SetIndexBlockSize has an effect only before the first entry; Clear keeps
  // the group.
  if (!group_) group_ = std::make_unique<TDSListGroup>(indexBlockSize_);
  if (!index_) index_ = std::make_unique<TDSList>(*group_);
  index_->Insert(index, reference);
}

int32_t TDSWordListBase::Add(std::string_view word) {
  int32_t index = Count();
  if (Sorted) Find(std::string(word), index);
  Insert(index, word);
  return index;
}

void TDSWordListBase::Delete(int32_t index) {
  if (!index_) Index().Get(index);  // raises the index error
  index_->Delete(index);
}

void TDSWordListBase::CheckStack(const char* verb) const {
  const std::string action = std::string(verb) + (std::strcmp(verb, "Push") == 0 ? " onto" : " from");
  if (!Stack) throw EWordListError("Can only " + action + " a stack");
  if (Sorted) throw EWordListError("Can't " + action + " a sorted list");
}

void TDSWordListBase::Push(std::string_view word) {
  CheckStack("Push");
  Add(word);
}

std::string TDSWordListBase::Peek() const {
  CheckStack("Peek");
  return GetWord(Count() - 1);
}

std::string TDSWordListBase::Pop() {
  CheckStack("Pop");
  const int32_t last = Count() - 1;
  const TDSListSlot reference = Index().Get(last);
  std::string word(reinterpret_cast<const char*>(RecordAt(reference) + 4));
  index_->Delete(last);
  const int32_t size = static_cast<int32_t>(word.size()) + kRecordOverhead;
  // Give the bytes back when the record is the last one of the current block
  // (always so for a list used only as a stack).
  if (BlockOf(reference) == currentBlock_ && OffsetOf(reference) + size == usedInBlock_) {
    usedInBlock_ -= size;
    if (usedInBlock_ == 0) {
      if (Count() == 0) {
        currentBlock_ = -1;
        usedInBlock_ = -1;
      } else {
        // The mark returns to the end of the record now on top, possibly in an earlier block; left
        // at 0 here, later pops from that block wouldn't match the mark and would release nothing.
        const TDSListSlot previous = index_->Get(Count() - 1);
        currentBlock_ = BlockOf(previous);
        usedInBlock_ = OffsetOf(previous) + static_cast<int32_t>(std::strlen(GetWord(Count() - 1))) + kRecordOverhead;
      }
    }
  }
  return word;
}

// Goes on after a match to reach the first equal entry. In a, b, b, c a search for b tests entry 1
// (equal, high becomes 0), then entry 0 (smaller, low becomes 1), and ends with index 1 and true.
// The list must be in the order that compare_ gives.
bool TDSWordListBase::FindEx(const char* word, int32_t& index, int32_t& second, int32_t& third) {
  int32_t low = 0;
  int32_t high = Count() - 1;
  bool found = false;
  second = 0;
  while (high >= low) {
    if (abort_ && abort_(low)) {
      index = third = -1;
      return false;
    }
    const int32_t middle = low + (high - low) / 2;
    const int result = compare_(reinterpret_cast<const char*>(RecordAt(index_->Get(middle)) + 4), word);
    if (result < 0) {
      low = middle + 1;
    } else {
      found = found || result == 0;
      high = middle - 1;
    }
  }
  index = third = low;
  return found;
}

bool TDSWordListBase::Find(const char* word, int32_t& index, TWordAbort abort) {
  AbortScope scope(abort_, std::move(abort));
  int32_t second = 0;
  int32_t third = 0;
  return FindEx(word, index, second, third);
}

// The blocks are left as they are; AllocateRecord then walks them again from block 0 and
// overwrites them, so pointers from GetWord must not be used afterwards.
void TDSWordListBase::Clear() {
  if (group_) group_->Reset();
  if (index_) *index_ = TDSList(*group_);
  currentBlock_ = -1;
  usedInBlock_ = -1;
}

void TDSWordListBase::TruncateBulk(int32_t k) {
  if (k < 0) k = 0;
  if (k >= BulkBlockCount()) return;
  blocks_.resize(static_cast<size_t>(k));
  if (currentBlock_ >= k) {
    currentBlock_ = k - 1;
    // Marks the last remaining block as full, so the next record opens a new block and can't
    // overwrite entries there.
    usedInBlock_ = k > 0 ? blocks_[static_cast<size_t>(k - 1)].size : -1;
  }
}

void TDSWordListBase::SetText(std::string_view text) {
  Clear();
  text = text.substr(0, text.find('\0'));
  size_t pos = 0;
  while (pos < text.size()) {
    const size_t lineEnd = std::min(text.find_first_of("\r\n", pos), text.size());
    Add(text.substr(pos, lineEnd - pos));
    pos = lineEnd;
    // Only a CR takes a following LF with it: LF CR counts as two line ends with an empty word
    // between. A line end that closes the text adds no empty word.
    if (pos < text.size() && text[pos++] == '\r' && pos < text.size() && text[pos] == '\n') ++pos;
  }
}

void TDSWordListBase::SaveToFiles(const std::string& wordsFile, const std::string& offsetsFile) const {
  TBufferedFile words(wordsFile, -1);
  TBufferedFile offsets(offsetsFile, -1);
  for (int32_t i = 0; i < Count(); ++i) {
    const int64_t position = words.GetPosition();
    if (position > static_cast<int64_t>(std::numeric_limits<uint32_t>::max())) {
      throw EWriteError("Words file too large for its offsets: " + wordsFile);
    }
    // Offsets from 2 GiB up turn negative in the cast but keep their bits, which LoadPair reads
    // back as unsigned.
    offsets.WriteInt32(static_cast<int32_t>(static_cast<uint32_t>(position)));
    const uint8_t* record = GetRecord(i);
    words.WriteInt32(static_cast<int32_t>(GetValue(i)));
    words.Write(record + 4, static_cast<int64_t>(std::strlen(reinterpret_cast<const char*>(record + 4))) + 1);
  }
  words.Flush();
  offsets.Flush();
}

bool TDSWordListBase::LoadFromFiles(const std::string& wordsFile, const std::string& offsetsFile) {
  Clear();
  TDSMemMap words;
  TDSMemMap offsets;
  words.Open(wordsFile, 0, false, false);
  offsets.Open(offsetsFile, 0, false, false);
  if (!words.IsOpen() && !offsets.IsOpen()) return false;  // no pair saved
  if (LoadPair(words, offsets)) return true;
  Clear();
  platform::LogEvent(platform::EventType::Warning,
                     "Word list files damaged or incomplete, ignored: " + wordsFile + ", " + offsetsFile);
  return false;
}

// Entries "ab" and "c" give a words file of 7 + 6 = 13 bytes and offsets 0 and 7; the ends found
// are 7 and 13, and 13 must be the file size. Two empty files make a valid empty list.
bool TDSWordListBase::LoadPair(const TDSMemMap& words, const TDSMemMap& offsets) {
  if (!words.IsOpen() || !offsets.IsOpen() || offsets.Size() % 4 != 0) return false;
  const int64_t wordsSize = words.Size();
  const int64_t count = offsets.Size() / 4;
  if (count > std::numeric_limits<int32_t>::max()) return false;
  // Check every entry before taking any, so a damaged pair adds nothing.
  int64_t end = 0;
  for (int64_t i = 0; i < count; ++i) {
    const int64_t offset = ReadLittle32(offsets.At(i * 4));
    if (offset + kRecordOverhead > wordsSize) return false;
    const void* nul = std::memchr(words.At(offset + 4), 0, static_cast<size_t>(wordsSize - offset - 4));
    if (nul == nullptr) return false;
    end = std::max<int64_t>(end, static_cast<const uint8_t*>(nul) - words.At(0) + 1);
  }
  // The last record ends the words file: a cut offsets file loses entries.
  if (end != wordsSize) return false;
  for (int32_t i = 0; i < static_cast<int32_t>(count); ++i) {
    const uint8_t* record = words.At(ReadLittle32(offsets.At(int64_t{i} * 4)));
    // Insert and not Add: the order of the files is kept, even when Sorted is set.
    Insert(i, reinterpret_cast<const char*>(record + 4));
    SetValue(i, ReadLittle32(record));
  }
  return true;
}

}  // namespace ondo

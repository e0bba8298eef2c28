#pragma once
// Lists of 8-bit strings (words), each with a 32-bit value, kept in large
// byte blocks instead of one heap object per word.
//
// A word record is the 32-bit value, the word's bytes and a NUL; records live
// in bulk blocks (1 MiB by default) and a TDSList holds a reference to each
// record in list order. A list is sorted (binary search with an exchangeable
// comparison, insertion at the sorted place), kept in insertion order, or used
// as a stack, whose pops give the memory back.
//
// The list saves itself to a pair of files (little-endian; entry i of both is
// list entry i):
//   words file    per entry: 4-byte value, the word's bytes, NUL
//   offsets file  per entry: 4-byte offset of its record in the words file
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "store/lists/dslist.h"

namespace ondo {

class TDSMemMap;

class EBulkSizeException : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Misuse of a list as a stack.
class EWordListError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Compares two NUL-terminated words: negative, zero or positive.
using TWordCompare = int (*)(const char* a, const char* b);
// Asked during a search with the current low bound; true stops the search.
using TWordAbort = std::function<bool(int32_t low)>;

class TDSWordListBase {
 public:
  static constexpr int32_t kDefaultBulkBlockSize = 1048576;
  static constexpr int32_t kDefaultIndexBlockSize = 1000;

  TDSWordListBase();
  virtual ~TDSWordListBase();
  TDSWordListBase(const TDSWordListBase&) = delete;
  TDSWordListBase& operator=(const TDSWordListBase&) = delete;

  // Set by the owner after creation.
  bool Sorted = false;
  bool Stack = false;

  virtual int32_t Count() const;
  virtual const char* GetWord(int32_t index) const;
  virtual uint32_t GetValue(int32_t index) const;
  virtual uint8_t* GetRecord(int32_t index) const;
  // The search of Find with the abort routine that Find installed (none when
  // called directly); second is 0, third equals index.
  virtual bool FindEx(const char* word, int32_t& index, int32_t& second, int32_t& third);
  // Count 0; the bulk blocks stay allocated for reuse.
  virtual void Clear();
  // Replaces the list by the pair's entries, in the order of the files (a
  // sorted list must have been saved sorted). A missing, truncated or
  // damaged pair leaves the list empty and returns false (a damaged pair is
  // logged); no byte outside the files is ever read.
  virtual bool LoadFromFiles(const std::string& wordsFile, const std::string& offsetsFile);

  void SetIndexBlockSize(int32_t n) { indexBlockSize_ = n; }
  // Sets both the first and the later block size.
  void SetBulkBlockSize(int32_t n) { firstBlockSize_ = laterBlockSize_ = n; }
  int32_t GetBulkBlockSize() const { return firstBlockSize_; }
  int32_t BulkBlockCount() const { return static_cast<int32_t>(blocks_.size()); }
  // Frees the blocks from k on. Only for blocks that no entry uses any more
  // (after Clear, or after popping their words).
  void TruncateBulk(int32_t k);

  void SetCompare(TWordCompare compare) { compare_ = compare; }

  // Returns the index of the new entry. In a sorted list a word already
  // present goes in front of the equal entries.
  int32_t Add(std::string_view word);
  void Insert(int32_t index, std::string_view word);
  // The record's bytes are not reused.
  void Delete(int32_t index);
  void SetValue(int32_t index, uint32_t value);

  void Push(std::string_view word);
  std::string Pop();
  std::string Peek() const;

  // Binary search: index is the first entry not smaller than word; true when
  // an equal entry was met. When abort answers true: index -1, false.
  bool Find(const char* word, int32_t& index, TWordAbort abort = nullptr);
  bool Find(const std::string& word, int32_t& index, TWordAbort abort = nullptr) {
    return Find(word.c_str(), index, std::move(abort));
  }

  // The list becomes the lines of text (ending at CR, LF or CR LF; the text
  // ends at a NUL); empty lines are empty words.
  void SetText(std::string_view text);

  // Raises EBufferedFileError or EWriteError when a file cannot be written.
  void SaveToFiles(const std::string& wordsFile, const std::string& offsetsFile) const;

 private:
  struct Block {
    std::unique_ptr<uint8_t[]> bytes;
    int32_t size;
  };

  uint8_t* AllocateRecord(int32_t n, TDSListSlot* reference);
  uint8_t* RecordAt(TDSListSlot reference) const;
  const TDSList& Index() const;
  void CheckStack(const char* verb) const;
  bool LoadPair(const TDSMemMap& words, const TDSMemMap& offsets);

  std::unique_ptr<TDSListGroup> group_;
  std::unique_ptr<TDSList> index_;
  std::vector<Block> blocks_;
  int32_t firstBlockSize_ = kDefaultBulkBlockSize;
  int32_t laterBlockSize_ = kDefaultBulkBlockSize;
  int32_t currentBlock_ = -1;
  int32_t usedInBlock_ = -1;
  int32_t indexBlockSize_ = kDefaultIndexBlockSize;
  TWordCompare compare_;
  TWordAbort abort_;
};

class TDSWordList : public TDSWordListBase {};

}  // namespace ondo

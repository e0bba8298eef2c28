#pragma once
// Row sources of table tabs: TBufferedData is the abstract source (its rows
// are lines of text with a state), TBufferedDataFile reads them from a file.
// Positions are 64-bit: byte offsets of a file, row ids of a data source.
#include <cstdint>
#include <memory>
#include <string>

#include "store/lists/bufferedfile.h"

namespace ondo {

class TBufferedData {
 public:
  virtual ~TBufferedData() = default;

  virtual void SetPosition(int64_t position) = 0;
  virtual int64_t GetPosition() = 0;
  virtual bool HasRow() = 0;
  virtual void ReadRow(int& state, std::string& text) = 0;
  virtual bool AtEnd() = 0;

  int32_t LastId() const { return lastId_; }
  void SetLastId(int32_t id) { lastId_ = id; }

 private:
  int32_t lastId_ = 0;
};

// The lines of a file, read in mode 0. A file that cannot be opened gives a
// source that is at its end at once and reads empty rows.
class TBufferedDataFile : public TBufferedData {
 public:
  explicit TBufferedDataFile(const std::string& fileName);

  void SetPosition(int64_t position) override;
  // 0 without a file.
  int64_t GetPosition() override;
  bool HasRow() override { return !AtEnd(); }
  // State 0 and the next line.
  void ReadRow(int& state, std::string& text) override;
  // True without a file, else once the position has reached or passed the
  // size (a file that shrank below the position ends too).
  bool AtEnd() override;

  bool HasFile() const { return file_ != nullptr; }
  // The file's size; 0 without a file.
  int64_t Size();

 private:
  std::unique_ptr<TBufferedFile> file_;
};

}  // namespace ondo

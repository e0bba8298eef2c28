#include "store/buffereddata.h"

namespace ondo {

TBufferedDataFile::TBufferedDataFile(const std::string& fileName) {
  try {
    file_ = std::make_unique<TBufferedFile>(fileName, 0);
  } catch (const std::exception&) {
    file_.reset();
  }
}

void TBufferedDataFile::SetPosition(uint32_t position) {
  if (file_) file_->Seek(static_cast<int64_t>(position));
}

uint32_t TBufferedDataFile::GetPosition() {
  return file_ ? static_cast<uint32_t>(static_cast<uint64_t>(file_->GetPosition()) & 0xFFFFFFFFu) : 0;
}

void TBufferedDataFile::ReadRow(int& state, std::string& text) {
  state = 0;
  text = file_ ? file_->ReadLine() : std::string();
}

bool TBufferedDataFile::AtEnd() { return !file_ || file_->GetPosition() >= file_->GetSize(); }

}  // namespace ondo

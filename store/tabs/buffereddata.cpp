#include "store/tabs/buffereddata.h"

namespace ondo {

TBufferedDataFile::TBufferedDataFile(const std::string& fileName) {
  try {
    file_ = std::make_unique<TBufferedFile>(fileName, 0);
  } catch (const std::exception&) {
    file_.reset();
  }
}

void TBufferedDataFile::SetPosition(int64_t position) {
  if (file_) file_->Seek(position);
}

int64_t TBufferedDataFile::GetPosition() { return file_ ? file_->GetPosition() : 0; }

int64_t TBufferedDataFile::Size() { return file_ ? file_->GetSize() : 0; }

void TBufferedDataFile::ReadRow(int& state, std::string& text) {
  state = 0;
  text = file_ ? file_->ReadLine() : std::string();
}

bool TBufferedDataFile::AtEnd() { return !file_ || file_->GetPosition() >= file_->GetSize(); }

}  // namespace ondo

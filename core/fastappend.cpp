#include "core/fastappend.h"

#include <algorithm>

namespace ondo {

TFastAppendStr::TFastAppendStr(std::size_t step) : step_(std::max<std::size_t>(step, 1000)) {}

void TFastAppendStr::Append(std::string_view text) {
  if (text.empty()) return;
  const std::size_t needed = length_ + text.size();
  if (needed > buffer_.size()) {
    const std::size_t steps = (needed - buffer_.size() + step_ - 1) / step_;
    buffer_.resize(buffer_.size() + steps * step_);
  }
  std::copy(text.begin(), text.end(), buffer_.begin() + static_cast<std::ptrdiff_t>(length_));
  length_ = needed;
}

std::string TFastAppendStr::GetText() const { return std::string(View()); }

void TFastAppendStr::SetText(std::string_view text) {
  buffer_.assign(text);
  length_ = text.size();
}

}  // namespace ondo

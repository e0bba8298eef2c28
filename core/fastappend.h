#pragma once
// A text buffer for building large pages: it grows by a fixed step, so that
// appending many small pieces does not copy the text again and again.
#include <cstddef>
#include <string>
#include <string_view>

namespace ondo {

class TFastAppendStr {
 public:
  // The growth step is `step` characters, at least 1000.
  explicit TFastAppendStr(std::size_t step = 1000);

  // Appends a text; the buffer grows by whole steps until it fits.
  void Append(std::string_view text);
  // The text appended so far.
  std::string GetText() const;
  std::string_view View() const { return std::string_view(buffer_.data(), length_); }
  // Replaces the content by `text`; the capacity ends with it.
  void SetText(std::string_view text);

  std::size_t Length() const { return length_; }
  std::size_t Capacity() const { return buffer_.size(); }
  std::size_t Step() const { return step_; }

 private:
  std::string buffer_;  // its size is the capacity
  std::size_t length_ = 0;
  std::size_t step_;
};

}  // namespace ondo

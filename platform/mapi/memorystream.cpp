#include "platform/mapi/memorystream.h"

#include <algorithm>
#include <cstring>

namespace ondo::platform::mapi {

HRESULT MemoryStream::Read(void* buffer, ULONG count, ULONG* read) {
  if (!buffer && count) return MAPI_E_INVALID_PARAMETER;
  const std::size_t n = std::min<std::size_t>(count, bytes_.size() - std::min(position_, bytes_.size()));
  if (n) std::memcpy(buffer, bytes_.data() + position_, n);
  position_ += n;
  if (read) *read = static_cast<ULONG>(n);
  return S_OK;
}

HRESULT MemoryStream::Write(const void* buffer, ULONG count, ULONG* written) {
  if (!buffer && count) return MAPI_E_INVALID_PARAMETER;
  if (position_ > bytes_.size()) bytes_.resize(position_);
  bytes_.replace(position_, std::min<std::size_t>(count, bytes_.size() - position_),
                 static_cast<const char*>(buffer), count);
  position_ += count;
  if (written) *written = count;
  return S_OK;
}

HRESULT MemoryStream::Seek(std::int64_t move, ULONG origin, std::uint64_t* position) {
  std::int64_t base = 0;
  if (origin == 1) base = static_cast<std::int64_t>(position_);
  else if (origin == 2) base = static_cast<std::int64_t>(bytes_.size());
  else if (origin != 0) return MAPI_E_INVALID_PARAMETER;
  if (base + move < 0) return MAPI_E_INVALID_PARAMETER;
  position_ = static_cast<std::size_t>(base + move);
  if (position) *position = position_;
  return S_OK;
}

HRESULT MemoryStream::Stat(std::uint64_t* size, ULONG) {
  if (!size) return MAPI_E_INVALID_PARAMETER;
  *size = bytes_.size();
  return S_OK;
}

}  // namespace ondo::platform::mapi

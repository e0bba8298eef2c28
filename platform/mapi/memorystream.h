#pragma once
// A stream over bytes in memory: what OpenProperty hands out and what
// CreateStreamOnHGlobal makes.
#include <string>

#include "platform/mapi/mapi.h"

namespace ondo::platform::mapi {

class MemoryStream : public ComObject<IStream> {
 public:
  explicit MemoryStream(std::string bytes = {}) : bytes_(std::move(bytes)) {}
  HRESULT Read(void* buffer, ULONG count, ULONG* read) override;
  HRESULT Write(const void* buffer, ULONG count, ULONG* written) override;
  HRESULT Seek(std::int64_t move, ULONG origin, std::uint64_t* position) override;
  HRESULT Stat(std::uint64_t* size, ULONG flags) override;

 private:
  std::string bytes_;
  std::size_t position_ = 0;
};

}  // namespace ondo::platform::mapi

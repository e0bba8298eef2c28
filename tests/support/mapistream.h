#pragma once
// A property read whole through OpenProperty's stream, as callers do for
// values GetProps does not hand back.
#include <cstdint>
#include <string>

#include "platform/mapi/mapi.h"

namespace ondo::test {

// The value of `tag` on `prop`, all of the stream's bytes; an error when the
// property cannot be opened or the stream gives fewer bytes than it says.
inline platform::HRESULT ReadWholeProperty(platform::mapi::IMAPIProp* prop, platform::mapi::ULONG tag,
                                           std::string* text) {
  using namespace platform;
  using namespace platform::mapi;
  ComPtr<IUnknown> object;
  HRESULT hr = prop->OpenProperty(tag, IStream::kIid, 0, 0, object.ReleaseAndGetAddressOf());
  if (Failed(hr)) return hr;
  ComPtr<IStream> stream;
  hr = object.As(&stream);
  if (Failed(hr)) return hr;
  std::uint64_t size = 0;
  hr = stream->Stat(&size, STATFLAG_NONAME);
  if (Failed(hr)) return hr;
  text->assign(size, '\0');
  ULONG read = 0;
  hr = stream->Read(text->data(), static_cast<ULONG>(size), &read);
  if (Failed(hr)) return hr;
  return read == size ? S_OK : MAPI_E_CALL_FAILED;
}

}  // namespace ondo::test

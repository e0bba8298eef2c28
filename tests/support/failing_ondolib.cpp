// A stand-in for libondolib.so whose one entry point refuses every class, as
// a broken or foreign library would.
#include "platform/com.h"

extern "C" __attribute__((visibility("default"))) ondo::platform::HRESULT DllGetClassObject(
    const ondo::platform::CLSID*, const ondo::platform::IID*, void** out) {
  if (out) *out = nullptr;
  return ondo::platform::CLASS_E_CLASSNOTAVAILABLE;
}

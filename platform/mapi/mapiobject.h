#pragma once
// The implementation base of the stores' objects: a component object that
// also answers for the MAPI interfaces its interface derives from (a store
// or message is an IMAPIProp, a folder an IMAPIContainer too), as MAPI's
// objects do.
#include <type_traits>

#include "platform/com.h"
#include "platform/mapi/mapi.h"

namespace ondo::platform::mapi {

template <class I>
class MapiObject : public ComObject<I> {
 public:
  HRESULT QueryInterface(const IID& iid, void** out) override {
    if (out && iid == IMAPIProp::kIid) return Hand(static_cast<IMAPIProp*>(static_cast<I*>(this)), out);
    if constexpr (std::is_base_of_v<IMAPIContainer, I>)
      if (out && iid == IMAPIContainer::kIid) return Hand(static_cast<IMAPIContainer*>(static_cast<I*>(this)), out);
    return ComObject<I>::QueryInterface(iid, out);
  }

 protected:
  MapiObject() = default;

 private:
  HRESULT Hand(void* view, void** out) {
    *out = view;
    this->AddRef();
    return S_OK;
  }
};

}  // namespace ondo::platform::mapi

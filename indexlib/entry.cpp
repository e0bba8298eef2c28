// The library's one entry point.
#include "indexlib/core.h"
#include "indexlib/search.h"

using namespace ondo;
using platform::ClassFactory;
using platform::CLASS_E_CLASSNOTAVAILABLE;
using platform::E_POINTER;
using platform::MakeCom;

extern "C" platform::HRESULT DllGetClassObject(const platform::CLSID* clsid, const platform::IID* iid, void** out) {
  // Nothing can be written through a null out, so this comes before it is cleared.
  if (!clsid || !iid || !out) return E_POINTER;
  *out = nullptr;
  try {
    // The factory's first reference lasts for this statement; QueryInterface gives the caller its
    // own, or its failure for an interface it lacks.
    if (*clsid == kClsidOndoCore) return MakeCom<ClassFactory<indexlib::Core>>()->QueryInterface(*iid, out);
    if (*clsid == kClsidOndoSearch) return MakeCom<ClassFactory<indexlib::Search>>()->QueryInterface(*iid, out);
  } catch (const std::bad_alloc&) {
    return platform::E_OUTOFMEMORY;
  }
  return CLASS_E_CLASSNOTAVAILABLE;
}

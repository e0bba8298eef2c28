// An index library that has the core class but no search class, for the
// test of a program whose search cannot be made. The core answers every
// operation with E_NOTIMPL, except that it takes the event listener.
#include "indexlib/ondolib.h"

using namespace ondo;
using platform::E_NOTIMPL;
using platform::HRESULT;

namespace {

class CoreWithoutSearch : public platform::ComObject<IOndo> {
 public:
  HRESULT CommitStep(bool*) override { return E_NOTIMPL; }
  HRESULT WorkStep(bool*) override { return E_NOTIMPL; }
  HRESULT CreateDatabase(int32_t, std::string_view, std::string_view, int32_t, std::string_view,
                         std::string_view, IOndoDatabase**) override {
    return E_NOTIMPL;
  }
  HRESULT Command(std::string_view, std::string_view) override { return E_NOTIMPL; }
  HRESULT MayWork(double, bool*) override { return E_NOTIMPL; }
  HRESULT ReportActivity(bool, bool, int32_t) override { return E_NOTIMPL; }
  HRESULT SetEventListener(IOndoEventListener*) override { return platform::S_OK; }
  HRESULT UserInterfaceStarted() override { return E_NOTIMPL; }
  HRESULT CreateItemNum(IOndoItemNum**) override { return E_NOTIMPL; }
  HRESULT SetUIAccess(bool) override { return E_NOTIMPL; }
};

}  // namespace

extern "C" __attribute__((visibility("default"))) HRESULT DllGetClassObject(const platform::CLSID* clsid,
                                                                            const platform::IID* iid,
                                                                            void** out) {
  if (!clsid || !iid || !out) return platform::E_POINTER;
  *out = nullptr;
  if (*clsid == kClsidOndoCore)
    return platform::MakeCom<platform::ClassFactory<CoreWithoutSearch>>()->QueryInterface(*iid, out);
  return platform::CLASS_E_CLASSNOTAVAILABLE;
}

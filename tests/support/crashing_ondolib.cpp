// A stand-in for libondolib.so that passes every call to the real library
// (the file named by ONDO_TEST_REAL_INDEX_LIBRARY), except that the core's
// WorkStep, which the scanner thread calls at every pass, raises once the
// file named by ONDO_TEST_SCANNER_CRASH_FILE exists (and removes it): an
// unhandled exception of the scanner thread in the installed program. Once
// the file named by ONDO_TEST_UI_CRASH_FILE exists, the next taking of the
// user-interface database lock on the main thread raises (and removes the
// file): a write error of a full disk (error 112) when the file holds
// "disk-full", else a plain error, in a handler of the program's window.
#include <dlfcn.h>
#include <pthread.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include "indexlib/ondolib.h"
#include "store/lists/bufferedfile.h"
#include "tests/support/forwarding_core.h"

namespace {

using namespace ondo;
using platform::ComPtr;
using platform::HRESULT;

DllGetClassObjectFunc RealEntry() {
  static DllGetClassObjectFunc entry = [] {
    const char* path = std::getenv("ONDO_TEST_REAL_INDEX_LIBRARY");
    void* handle = path ? dlopen(path, RTLD_NOW | RTLD_LOCAL) : nullptr;
    return handle ? reinterpret_cast<DllGetClassObjectFunc>(dlsym(handle, platform::kDllGetClassObjectName))
                  : nullptr;
  }();
  return entry;
}

// The scanner thread's name, as the system keeps it (15 bytes at most).
bool OnScannerThread() {
  char name[16] = {};
  return pthread_getname_np(pthread_self(), name, sizeof name) == 0 && std::strncmp(name, "OndoScanner", 11) == 0;
}

class CrashingCore : public test::ForwardingCore {
 public:
  explicit CrashingCore(ComPtr<IOndo> real) : ForwardingCore(std::move(real)) {}

  HRESULT WorkStep(bool* idle) override {
    const char* trigger = std::getenv("ONDO_TEST_SCANNER_CRASH_FILE");
    if (trigger && OnScannerThread() && access(trigger, F_OK) == 0) {
      std::remove(trigger);
      throw std::runtime_error("Scanner crash raised for the test");
    }
    return Real().WorkStep(idle);
  }
  HRESULT SetUIAccess(bool lock) override {
    const char* trigger = std::getenv("ONDO_TEST_UI_CRASH_FILE");
    if (lock && trigger && syscall(SYS_gettid) == getpid() && access(trigger, F_OK) == 0) {
      char kind[16] = {};
      if (FILE* file = std::fopen(trigger, "r")) {
        if (!std::fgets(kind, sizeof kind, file)) kind[0] = 0;
        std::fclose(file);
      }
      std::remove(trigger);
      if (std::strncmp(kind, "disk-full", 9) == 0) throw EWriteError("Stream write error", 112);
      throw std::runtime_error("User-interface crash raised for the test");
    }
    return Real().SetUIAccess(lock);
  }
};

class CrashingCoreFactory : public platform::ComObject<platform::IClassFactory> {
 public:
  explicit CrashingCoreFactory(ComPtr<platform::IClassFactory> real) : real_(std::move(real)) {}

  HRESULT CreateInstance(platform::IUnknown* outer, const platform::IID& iid, void** out) override {
    if (!out) return platform::E_POINTER;
    *out = nullptr;
    ComPtr<IOndo> core;
    const HRESULT made = real_->CreateInstance(outer, IOndo::kIid, core.ReleaseAndGetVoidAddress());
    if (platform::Failed(made) || !core) return platform::Failed(made) ? made : platform::E_FAIL;
    return platform::MakeCom<CrashingCore>(std::move(core))->QueryInterface(iid, out);
  }
  HRESULT LockServer(bool lock) override { return real_->LockServer(lock); }

 private:
  ComPtr<platform::IClassFactory> real_;
};

}  // namespace

extern "C" __attribute__((visibility("default"))) HRESULT DllGetClassObject(const platform::CLSID* clsid,
                                                                           const platform::IID* iid, void** out) {
  if (out) *out = nullptr;
  const DllGetClassObjectFunc real = RealEntry();
  if (!real) return platform::CLASS_E_CLASSNOTAVAILABLE;
  if (!clsid || !iid || !out || !(*clsid == kClsidOndoCore)) return real(clsid, iid, out);
  ComPtr<platform::IClassFactory> factory;
  const HRESULT got = real(clsid, &platform::IClassFactory::kIid, factory.ReleaseAndGetVoidAddress());
  if (platform::Failed(got) || !factory) return platform::Failed(got) ? got : platform::E_FAIL;
  return platform::MakeCom<CrashingCoreFactory>(std::move(factory))->QueryInterface(*iid, out);
}

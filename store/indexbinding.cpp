/*
 * Loads the index library, keeps its core object for the process and passes the library's
 * callbacks on to replaceable sinks. BindIndexLibrary wraps BindIndexLibraryFrom and turns a
 * failure into a message and the end of the process. The sinks have a mutex of their own, while
 * the binding has none, so binding, replacing and closing the core must not overlap with other use
 * of it.
 */
#include "store/indexbinding.h"

#include <dlfcn.h>

#include <mutex>

#include "core/exitcodes.h"
#include "core/messages.h"
#include "core/processstate.h"
#include "core/logs/usagelog.h"
#include "platform/eventlog.h"
#include "platform/folders.h"

namespace ondo {
namespace {

using platform::ComPtr;

constexpr std::uint8_t kExitIndexLibraryFailed = 11;

struct Binding {
  ComPtr<IOndo> core;
  ComPtr<IOndoEventListener> listener;
  DllGetClassObjectFunc classObject = nullptr;
};

Binding& TheBinding() {
  static Binding* binding = new Binding;  // kept to the process end: library threads may still call
  return *binding;
}

std::mutex& SinkMutex() {
  static std::mutex mutex;
  return mutex;
}

IndexListenerSinks& Sinks() {
  static IndexListenerSinks sinks;
  return sinks;
}

// Returns a copy so that a sink runs with the mutex free. A sink may thus call
// SetIndexListenerSinks without a deadlock, but one just replaced can still be running.
IndexListenerSinks CurrentSinks() {
  std::lock_guard lock(SinkMutex());
  return Sinks();
}

}  // namespace

IOndo* IndexCore() { return TheBinding().core.Get(); }

// After the swap the parameter holds the former core, and returning it passes that reference to
// the caller.
ComPtr<IOndo> ReplaceIndexCore(ComPtr<IOndo> core) {
  std::swap(TheBinding().core, core);
  return core;
}

// Only the core is dropped; the listener and the class-object entry stay, and IndexCore gives null
// from here on.
void CloseIndexCore() { TheBinding().core.Reset(); }

DllGetClassObjectFunc IndexLibraryClassObject() { return TheBinding().classObject; }

std::string IndexLibraryFailureText() {
  return std::string("An error occurred while trying to load ") + kIndexLibraryFileName + ".\r\nPlease reinstall " +
         ProductName() + " and try again.";
}

// Works in local variables and stores the result only at the end, so a failure at any step leaves
// an earlier binding as it was.
bool BindIndexLibraryFrom(const std::string& folder) {
  const std::string path = platform::JoinPath(folder, kIndexLibraryFileName);
  // The library stays loaded for the life of the process.
  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  // RTLD_NOW resolves the library's functions during loading, so an unresolved symbol shows up
  // here as a failure and not at some later call.
  if (!handle) return false;
  auto entry = reinterpret_cast<DllGetClassObjectFunc>(dlsym(handle, platform::kDllGetClassObjectName));
  if (!entry) return false;
  ComPtr<platform::IClassFactory> factory;
  // A success code with a null object is treated as a failure too, here and for the core below.
  if (platform::Failed(entry(&kClsidOndoCore, &platform::IClassFactory::kIid, factory.ReleaseAndGetVoidAddress())) ||
      !factory)
    return false;
  ComPtr<IOndo> core;
  if (platform::Failed(factory->CreateInstance(nullptr, IOndo::kIid, core.ReleaseAndGetVoidAddress())) || !core)
    return false;
  ComPtr<IOndoEventListener> listener(new TEventListener);
  core->SetEventListener(listener.Get());  // the answer is not needed
  Binding& binding = TheBinding();
  binding.classObject = entry;
  binding.core = std::move(core);
  binding.listener = std::move(listener);
  return true;
}

void BindIndexLibrary() {
  bool bound = false;
  try {
    // An exception counts as a failed binding, so the user gets the same message and exit code.
    bound = BindIndexLibraryFrom(platform::ProgramFolder());
  } catch (...) {
    bound = false;
  }
  if (bound) return;
  ShowMessageDialog(IndexLibraryFailureText(), TMsgDlgType::Error, mbOK, 0, mrOk);
  ExitProgram(kExitIndexLibraryFailed);
}

void SetIndexListenerSinks(IndexListenerSinks sinks) {
  std::lock_guard lock(SinkMutex());
  Sinks() = std::move(sinks);
}

HRESULT TEventListener::LogLine(std::string_view text) {
  try {
    WriteLogLine(ExpandLogTag(std::string(text)), false, kUsageLogName, true, true);
  } catch (...) {
    // The log writer has given up on this line; the library is not told.
  }
  return platform::S_OK;
}

// Without an installed sink the report goes to the event log as "context: message". Exceptions are
// swallowed so that none travels back into the library.
HRESULT TEventListener::ReportError(std::string_view context, std::string_view message, bool outOfResources,
                                    bool systemError) {
  try {
    const IndexListenerSinks sinks = CurrentSinks();
    if (sinks.reportError)
      sinks.reportError(std::string(context), std::string(message), outOfResources, systemError, false);
    else
      platform::LogEvent(platform::EventType::Error, std::string(context) + ": " + std::string(message));
  } catch (...) {
  }
  return platform::S_OK;
}

HRESULT TEventListener::YieldingStarted() {
  const IndexListenerSinks sinks = CurrentSinks();
  if (sinks.setYielding) sinks.setYielding(true);
  return platform::S_OK;
}

HRESULT TEventListener::YieldingEnded() {
  const IndexListenerSinks sinks = CurrentSinks();
  if (sinks.setYielding) sinks.setYielding(false);
  return platform::S_OK;
}

}  // namespace ondo

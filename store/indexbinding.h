#pragma once
// Binding of the index library libondolib.so: the one core object of the
// process (IndexCore), the library's class-object entry point, and the event
// listener through which the library logs, reports errors and tells that it
// yields to another program.
#include <functional>
#include <string>
#include <string_view>

#include "indexlib/ondolib.h"

namespace ondo {

inline constexpr const char* kIndexLibraryFileName = "libondolib.so";

// The core object; null until a binding succeeded.
IOndo* IndexCore();
// Puts another core object in the bound one's place (a wrapper around it, in
// tests) and returns the one it replaced, which the caller puts back.
platform::ComPtr<IOndo> ReplaceIndexCore(platform::ComPtr<IOndo> core);
// At the end of the run, once the databases are freed: lets go of the core,
// so that the library commits and closes its files (which copies the
// write-ahead log into the index file and removes it).
void CloseIndexCore();
// The library's DllGetClassObject; null until bound. The search objects are
// made through it later.
DllGetClassObjectFunc IndexLibraryClassObject();

// Loads the library from the program folder, makes the core object and
// registers the event listener. On any failure it tells the user (naming the
// library) and ends the process with exit code 11; it returns only when bound.
void BindIndexLibrary();
// The same from a given folder; false on failure (nothing shown, nothing
// ended). A binding made before is replaced.
bool BindIndexLibraryFrom(const std::string& folder);
// The text of the box shown when the binding fails.
std::string IndexLibraryFailureText();

// Where the listener's error reports and yielding notices go. The crash
// reporter and the scanning progress bar install themselves here; until then
// error reports go to the event log and yielding notices nowhere.
struct IndexListenerSinks {
  std::function<void(const std::string& context, const std::string& message, bool outOfResources,
                     bool systemError, bool last)>
      reportError;
  std::function<void(bool yielding)> setYielding;
};
void SetIndexListenerSinks(IndexListenerSinks sinks);

// The callback object handed to the library. It holds no state; every
// operation answers S_OK.
class TEventListener : public platform::ComObject<IOndoEventListener> {
 public:
  TEventListener() = default;
  HRESULT LogLine(std::string_view text) override;
  HRESULT ReportError(std::string_view context, std::string_view message, bool outOfResources,
                      bool systemError) override;
  HRESULT YieldingStarted() override;
  HRESULT YieldingEnded() override;
};

}  // namespace ondo

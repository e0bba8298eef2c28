#pragma once
// Test support for the index library: loads libondolib.so as the program
// does (dlopen, DllGetClassObject, class factory) and offers items, load
// events and a listener that record what the library does with them. Used
// by the tests and by the helper program that is killed while adding.
#include <dlfcn.h>

#include <cstdint>
#include <map>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

#include "indexlib/ondolib.h"

namespace ondo::test {

using platform::ComObject;
using platform::ComPtr;
using platform::HRESULT;
using platform::S_OK;

// The entry point of the library at `path`; throws when it cannot be had.
inline DllGetClassObjectFunc LoadIndexLibrary(const std::string& path) {
  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) throw std::runtime_error(std::string("dlopen: ") + dlerror());
  auto entry = reinterpret_cast<DllGetClassObjectFunc>(dlsym(handle, platform::kDllGetClassObjectName));
  if (!entry) throw std::runtime_error("no DllGetClassObject");
  return entry;
}

// A new object of class `clsid` with interface I, through the class factory.
template <class I>
ComPtr<I> CreateLibraryObject(DllGetClassObjectFunc entry, const platform::CLSID& clsid) {
  ComPtr<platform::IClassFactory> factory;
  if (platform::Failed(entry(&clsid, &platform::IClassFactory::kIid, factory.ReleaseAndGetVoidAddress())))
    throw std::runtime_error("no class factory");
  ComPtr<I> object;
  if (platform::Failed(factory->CreateInstance(nullptr, I::kIid, object.ReleaseAndGetVoidAddress())))
    throw std::runtime_error("no instance");
  return object;
}

// An item with fixed field values; formatted texts where given.
class FakeItem : public ComObject<IOndoIndexItem> {
 public:
  std::map<int32_t, std::string> values;
  std::map<int32_t, std::string> formatted;
  int32_t maxBody = 0;

  HRESULT GetFieldText(int32_t field, std::string* text) override {
    const auto it = values.find(field);
    *text = it == values.end() ? "" : it->second;
    return S_OK;
  }
  HRESULT HasFormattedText(int32_t field, bool* has) override {
    *has = formatted.count(field) != 0;
    return S_OK;
  }
  HRESULT GetFormattedText(int32_t field, std::string* text) override {
    *text = formatted[field];
    return S_OK;
  }
  HRESULT MaxBodySize(int32_t* bytes) override {
    *bytes = maxBody;
    return S_OK;
  }
};

// Records every load event as one line: "starting 7 1", "completing 7 1",
// "finished 7 3", "reset 7".
class RecordingLoadEvents : public ComObject<IOndoLoadEvents> {
 public:
  std::vector<std::string> events;

  HRESULT LoadStarting(int32_t id, int32_t flag) override { return Note("starting", id, flag); }
  HRESULT LoadCompleting(int32_t id, int32_t flag) override { return Note("completing", id, flag); }
  HRESULT LoadFinished(int32_t id, int32_t type) override { return Note("finished", id, type); }
  HRESULT DatabaseReset(int32_t id) override {
    events.push_back("reset " + std::to_string(id));
    return S_OK;
  }

 private:
  HRESULT Note(const char* what, int32_t id, int32_t value) {
    events.push_back(std::string(what) + " " + std::to_string(id) + " " + std::to_string(value));
    return S_OK;
  }
};

class RecordingListener : public ComObject<IOndoEventListener> {
 public:
  std::vector<std::string> lines;
  HRESULT LogLine(std::string_view text) override {
    lines.emplace_back(text);
    return S_OK;
  }
  HRESULT ReportError(std::string_view, std::string_view, bool, bool) override { return S_OK; }
  HRESULT YieldingStarted() override { return S_OK; }
  HRESULT YieldingEnded() override { return S_OK; }
};

// Field ids of the test database, shaped like the program's file items.
enum TestField : int32_t {
  kName = 0,
  kPath = 1,
  kDate = 2,
  kSize = 3,
  kBody = 4,
  kSubject = 5,  // composite: kPrefix + kTopic, sorted by kTopic
  kPrefix = 6,
  kTopic = 7,
  kColumns = 8,  // the column block
  kAllow = 9,    // capped at kAllowLimit bytes
  kUid = 10,
  kTestFieldCount = 11,
};
inline constexpr int32_t kAllowLimit = 10;

inline void DefineTestFields(IOndoDatabase* db) {
  db->SetFieldCount(kTestFieldCount);
  //                 position  name     -1  -1 type class fullText column big  limit
  db->DefineField(kName, "name", -1, -1, 1, 0, false, true, false, -1);
  db->DefineField(kPath, "path", -1, -1, 1, 0, false, true, false, -1);
  db->DefineField(kDate, "date", -1, -1, 2, 0, false, true, false, -1);
  db->DefineField(kSize, "size", -1, -1, 3, 0, false, true, false, -1);
  db->DefineField(kBody, "body", -1, -1, 0, 0, true, false, true, -1);
  db->DefineField(kSubject, "", -1, -1, 0, 0, false, false, false, -1);
  db->DefineField(kPrefix, "refwd", -1, -1, 1, 2, false, true, false, -1);
  db->DefineField(kTopic, "subj", -1, -1, 1, 2, false, true, false, -1);
  db->DefineField(kColumns, "cols", -1, -1, 0, 3, true, false, false, -1);
  db->DefineField(kAllow, "allow", -1, -1, 1, 1, false, true, false, kAllowLimit);
  db->DefineField(kUid, "uid", -1, -1, 6, 2, false, false, false, -1);
  const int32_t parts[] = {kPrefix, kTopic};
  db->DefineCompositeField(kSubject, kTopic, parts, 2);
}

// Adds an item with a writer of its own; the item number, or -1 when the
// index did not take it.
inline int32_t AddTestItem(IOndoDatabase* db, const std::map<int32_t, std::string>& values,
                           bool textFollows = false) {
  ComPtr<IOndoWriter> writer;
  if (platform::Failed(db->GetWriter(writer.ReleaseAndGetAddressOf()))) return -1;
  auto item = platform::MakeCom<FakeItem>();
  item->values = values;
  int32_t status = kNotTaken;
  if (platform::Failed(db->AddItem(writer.Get(), item.Get(), textFollows, &status)) || status != kTaken) return -1;
  int32_t number = -1;
  db->LastAddedItem(&number);
  return number;
}

}  // namespace ondo::test

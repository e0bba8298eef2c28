#pragma once
// The base of the component interfaces shared by the program and the index
// library: interface ids, HRESULT-style results, IUnknown, a ref-counting
// implementation base, a smart pointer and the class-factory entry point.
//
// An interface is an abstract class deriving from IUnknown that names its
// id as `static constexpr GUID kIid`. An implementation derives from
// ComObject<Interfaces...>, which counts references (thread-safe), answers
// QueryInterface for IUnknown and each listed interface, and deletes itself
// when the last reference goes.
#include <atomic>
#include <cstdint>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

namespace ondo::platform {

// ---- Results ----------------------------------------------------------------

// Negative values are failures. The index library's own operations answer
// S_OK for success and treat every other value as failure.
using HRESULT = int32_t;

constexpr HRESULT S_OK = 0;
constexpr HRESULT S_FALSE = 1;
constexpr HRESULT E_NOTIMPL = static_cast<HRESULT>(0x80004001u);
constexpr HRESULT E_NOINTERFACE = static_cast<HRESULT>(0x80004002u);
constexpr HRESULT E_POINTER = static_cast<HRESULT>(0x80004003u);
constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005u);
constexpr HRESULT E_OUTOFMEMORY = static_cast<HRESULT>(0x8007000Eu);
constexpr HRESULT E_INVALIDARG = static_cast<HRESULT>(0x80070057u);
constexpr HRESULT CLASS_E_NOAGGREGATION = static_cast<HRESULT>(0x80040110u);
constexpr HRESULT CLASS_E_CLASSNOTAVAILABLE = static_cast<HRESULT>(0x80040111u);

constexpr bool Succeeded(HRESULT hr) { return hr >= 0; }
constexpr bool Failed(HRESULT hr) { return hr < 0; }

// ---- Ids --------------------------------------------------------------------

struct GUID {
  uint32_t data1 = 0;
  uint16_t data2 = 0;
  uint16_t data3 = 0;
  uint8_t data4[8] = {};

  friend constexpr bool operator==(const GUID& a, const GUID& b) {
    if (a.data1 != b.data1 || a.data2 != b.data2 || a.data3 != b.data3) return false;
    for (int i = 0; i < 8; ++i)
      if (a.data4[i] != b.data4[i]) return false;
    return true;
  }
};
using IID = GUID;
using CLSID = GUID;

namespace detail {
constexpr int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}
}  // namespace detail

// Reads "xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx", with or without braces;
// nothing for any other text.
constexpr std::optional<GUID> ParseGuid(std::string_view text) {
  if (text.size() == 38 && text.front() == '{' && text.back() == '}') text = text.substr(1, 36);
  if (text.size() != 36) return std::nullopt;
  uint8_t bytes[16] = {};
  size_t at = 0;
  for (int b = 0; b < 16; ++b) {
    if (at == 8 || at == 13 || at == 18 || at == 23) {
      if (text[at] != '-') return std::nullopt;
      ++at;
    }
    const int hi = detail::HexDigit(text[at]), lo = detail::HexDigit(text[at + 1]);
    if (hi < 0 || lo < 0) return std::nullopt;
    bytes[b] = static_cast<uint8_t>(hi * 16 + lo);
    at += 2;
  }
  GUID g;
  g.data1 = uint32_t(bytes[0]) << 24 | uint32_t(bytes[1]) << 16 | uint32_t(bytes[2]) << 8 | bytes[3];
  g.data2 = static_cast<uint16_t>(bytes[4] << 8 | bytes[5]);
  g.data3 = static_cast<uint16_t>(bytes[6] << 8 | bytes[7]);
  for (int i = 0; i < 8; ++i) g.data4[i] = bytes[8 + i];
  return g;
}

// An id written in the source; a malformed one does not compile.
consteval GUID MakeGuid(std::string_view text) {
  const std::optional<GUID> g = ParseGuid(text);
  if (!g) throw std::invalid_argument("malformed interface id");
  return *g;
}

// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" in upper case.
std::string GuidToString(const GUID& guid);

// ---- Interfaces -------------------------------------------------------------

class IUnknown {
 public:
  static constexpr GUID kIid = MakeGuid("00000000-0000-0000-C000-000000000046");
  // Sets *out to the object's `iid` interface (one reference added), or to
  // null with E_NOINTERFACE; E_POINTER when `out` is null.
  virtual HRESULT QueryInterface(const IID& iid, void** out) = 0;
  virtual uint32_t AddRef() = 0;
  virtual uint32_t Release() = 0;

 protected:
  ~IUnknown() = default;
};

class IClassFactory : public IUnknown {
 public:
  static constexpr GUID kIid = MakeGuid("00000001-0000-0000-C000-000000000046");
  // Makes a new object and hands out its `iid` interface; `outer` must be
  // null (CLASS_E_NOAGGREGATION otherwise).
  virtual HRESULT CreateInstance(IUnknown* outer, const IID& iid, void** out) = 0;
  virtual HRESULT LockServer(bool lock) = 0;

 protected:
  ~IClassFactory() = default;
};

// ---- Implementation base ----------------------------------------------------

// Reference count starts at 0: the first ComPtr (or QueryInterface) takes
// the first reference.
template <class First, class... Rest>
class ComObject : public First, public Rest... {
 public:
  ComObject(const ComObject&) = delete;
  ComObject& operator=(const ComObject&) = delete;

  HRESULT QueryInterface(const IID& iid, void** out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (iid == IUnknown::kIid) *out = static_cast<IUnknown*>(static_cast<First*>(this));
    else if (!(Match<First>(iid, out) || (Match<Rest>(iid, out) || ...))) return E_NOINTERFACE;
    AddRef();
    return S_OK;
  }
  uint32_t AddRef() override { return refs_.fetch_add(1, std::memory_order_relaxed) + 1; }
  uint32_t Release() override {
    const uint32_t left = refs_.fetch_sub(1, std::memory_order_acq_rel) - 1;
    if (left == 0) delete this;
    return left;
  }

 protected:
  ComObject() = default;
  virtual ~ComObject() = default;

 private:
  template <class I>
  bool Match(const IID& iid, void** out) {
    if (!(iid == I::kIid)) return false;
    *out = static_cast<I*>(this);
    return true;
  }

  std::atomic<uint32_t> refs_{0};
};

// ---- Smart pointer ----------------------------------------------------------

template <class T>
class ComPtr {
 public:
  ComPtr() = default;
  ComPtr(std::nullptr_t) {}
  // Shares `p`: one reference is added.
  explicit ComPtr(T* p) : p_(p) { AddRefHeld(); }
  ComPtr(const ComPtr& other) : p_(other.p_) { AddRefHeld(); }
  ComPtr(ComPtr&& other) noexcept : p_(std::exchange(other.p_, nullptr)) {}
  template <class U>
  ComPtr(const ComPtr<U>& other) : p_(other.Get()) { AddRefHeld(); }
  ~ComPtr() { Reset(); }

  ComPtr& operator=(const ComPtr& other) {
    ComPtr(other).Swap(*this);
    return *this;
  }
  ComPtr& operator=(ComPtr&& other) noexcept {
    ComPtr(std::move(other)).Swap(*this);
    return *this;
  }
  ComPtr& operator=(std::nullptr_t) {
    Reset();
    return *this;
  }

  T* Get() const { return p_; }
  T* operator->() const { return p_; }
  T& operator*() const { return *p_; }
  explicit operator bool() const { return p_ != nullptr; }

  void Reset() {
    if (T* p = std::exchange(p_, nullptr)) p->Release();
  }
  // Takes over a reference the caller already holds.
  void Attach(T* p) {
    Reset();
    p_ = p;
  }
  // Hands the held reference to the caller.
  T* Detach() { return std::exchange(p_, nullptr); }
  void Swap(ComPtr& other) noexcept { std::swap(p_, other.p_); }

  // For an out parameter that returns a new reference: the pointer held so
  // far is released first.
  T** ReleaseAndGetAddressOf() {
    Reset();
    return &p_;
  }
  void** ReleaseAndGetVoidAddress() { return reinterpret_cast<void**>(ReleaseAndGetAddressOf()); }

  // QueryInterface for U; *out is emptied on failure.
  template <class U>
  HRESULT As(ComPtr<U>* out) const {
    if (!out) return E_POINTER;
    if (!p_) {
      out->Reset();
      return E_POINTER;
    }
    return p_->QueryInterface(U::kIid, out->ReleaseAndGetVoidAddress());
  }

  friend bool operator==(const ComPtr& a, const ComPtr& b) { return a.p_ == b.p_; }
  friend bool operator==(const ComPtr& a, std::nullptr_t) { return a.p_ == nullptr; }

 private:
  void AddRefHeld() {
    if (p_) p_->AddRef();
  }

  T* p_ = nullptr;
};

// A new object of an implementation class, held by one reference.
template <class T, class... Args>
ComPtr<T> MakeCom(Args&&... args) {
  return ComPtr<T>(new T(std::forward<Args>(args)...));
}

// A class factory for an implementation class that is made without
// arguments.
template <class T>
class ClassFactory : public ComObject<IClassFactory> {
 public:
  HRESULT CreateInstance(IUnknown* outer, const IID& iid, void** out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (outer) return CLASS_E_NOAGGREGATION;
    ComPtr<T> object;
    try {
      object = MakeCom<T>();
    } catch (const std::bad_alloc&) {
      return E_OUTOFMEMORY;
    }
    return object->QueryInterface(iid, out);
  }
  // The library stays loaded for the life of the process: nothing to lock.
  HRESULT LockServer(bool) override { return S_OK; }
};

// ---- Library entry point ----------------------------------------------------

// Name of the entry point a component library exports with C linkage.
constexpr char kDllGetClassObjectName[] = "DllGetClassObject";

}  // namespace ondo::platform

extern "C" {
// Hands out the `iid` interface of the class object of `clsid`;
// CLASS_E_CLASSNOTAVAILABLE for a class the library does not have. A
// component library defines it; the program finds it with dlsym.
ondo::platform::HRESULT DllGetClassObject(const ondo::platform::CLSID* clsid, const ondo::platform::IID* iid,
                                          void** out);
typedef ondo::platform::HRESULT (*DllGetClassObjectFunc)(const ondo::platform::CLSID* clsid,
                                                         const ondo::platform::IID* iid, void** out);
}

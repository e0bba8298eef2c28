#include "platform/com.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <type_traits>
#include <vector>

using namespace ondo::platform;

namespace {

class ISpeaker : public IUnknown {
 public:
  static constexpr GUID kIid = MakeGuid("{6B1C3E2A-0D4F-4A8E-9C55-0F1E2D3C4B5A}");
  virtual int Speak() = 0;
};

class ICounter : public IUnknown {
 public:
  static constexpr GUID kIid = MakeGuid("6b1c3e2a-0d4f-4a8e-9c55-0f1e2d3c4b5b");
  virtual int Count() = 0;
};

class INever : public IUnknown {
 public:
  static constexpr GUID kIid = MakeGuid("00000000-0000-0000-0000-000000000001");
};

std::atomic<int> g_alive{0};

class Thing : public ComObject<ISpeaker, ICounter> {
 public:
  Thing() { ++g_alive; }
  ~Thing() override { --g_alive; }
  int Speak() override { return 7; }
  int Count() override { return 3; }
};

// References held on `p` besides the caller's, read without changing them.
uint32_t Refs(IUnknown* p) {
  p->AddRef();
  return p->Release();
}

}  // namespace

static_assert(std::is_same_v<decltype(&DllGetClassObject), DllGetClassObjectFunc>);

TEST(Com, ReferenceCountingFreesOnTheLastRelease) {
  ASSERT_EQ(g_alive, 0);
  Thing* raw = new Thing;
  EXPECT_EQ(raw->AddRef(), 1u);
  EXPECT_EQ(raw->AddRef(), 2u);
  EXPECT_EQ(raw->Release(), 1u);
  EXPECT_EQ(g_alive, 1);
  EXPECT_EQ(raw->Release(), 0u);
  EXPECT_EQ(g_alive, 0);

  // Many threads taking and dropping references at once.
  ComPtr<Thing> shared = MakeCom<Thing>();
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([p = shared.Get()] {
      for (int i = 0; i < 10000; ++i) {
        ComPtr<Thing> copy(p);
        ComPtr<ICounter> counter = copy;
        (void)counter->Count();
      }
    });
  }
  for (auto& t : threads) t.join();
  EXPECT_EQ(Refs(static_cast<ISpeaker*>(shared.Get())), 1u);
  shared.Reset();
  EXPECT_EQ(g_alive, 0);
}

TEST(Com, QueryInterfaceForKnownAndUnknownIds) {
  ComPtr<Thing> thing = MakeCom<Thing>();
  ISpeaker* speaker = thing.Get();

  struct Case {
    IID iid;
    HRESULT want;
  } cases[] = {
      {IUnknown::kIid, S_OK},
      {ISpeaker::kIid, S_OK},
      {ICounter::kIid, S_OK},
      {INever::kIid, E_NOINTERFACE},
      {IClassFactory::kIid, E_NOINTERFACE},
  };
  for (const Case& c : cases) {
    void* out = reinterpret_cast<void*>(1);
    EXPECT_EQ(speaker->QueryInterface(c.iid, &out), c.want) << GuidToString(c.iid);
    if (c.want == S_OK) {
      ASSERT_NE(out, nullptr);
      EXPECT_EQ(Refs(speaker), 2u);
      static_cast<IUnknown*>(out)->Release();
    } else {
      EXPECT_EQ(out, nullptr);
    }
    EXPECT_EQ(Refs(speaker), 1u);
  }
  EXPECT_EQ(speaker->QueryInterface(ISpeaker::kIid, nullptr), E_POINTER);

  // The IUnknown of an object is the same whichever interface asks.
  ComPtr<ICounter> counter;
  ASSERT_EQ(thing.As(&counter), S_OK);
  EXPECT_EQ(counter->Count(), 3);
  ComPtr<IUnknown> viaSpeaker, viaCounter;
  ASSERT_EQ(ComPtr<ISpeaker>(speaker).As(&viaSpeaker), S_OK);
  ASSERT_EQ(counter.As(&viaCounter), S_OK);
  EXPECT_EQ(viaSpeaker, viaCounter);
  ComPtr<INever> never;
  EXPECT_EQ(counter.As(&never), E_NOINTERFACE);
  EXPECT_FALSE(never);
  EXPECT_EQ(ComPtr<ISpeaker>().As(&counter), E_POINTER);
  EXPECT_FALSE(counter);
}

TEST(Com, ComPtrCopyMoveAttachDetach) {
  ComPtr<Thing> a = MakeCom<Thing>();
  IUnknown* unknown = static_cast<ISpeaker*>(a.Get());
  EXPECT_EQ(Refs(unknown), 1u);
  {
    ComPtr<Thing> copy = a;
    EXPECT_EQ(Refs(unknown), 2u);
    ComPtr<Thing> moved = std::move(copy);
    EXPECT_FALSE(copy);
    EXPECT_EQ(Refs(unknown), 2u);
    ComPtr<ISpeaker> base = moved;  // to a base interface
    EXPECT_EQ(base->Speak(), 7);
    EXPECT_EQ(Refs(unknown), 3u);
    ComPtr<Thing> assigned;
    assigned = a;
    assigned = assigned;
    EXPECT_EQ(Refs(unknown), 4u);
    assigned = std::move(moved);
    EXPECT_EQ(Refs(unknown), 3u);
    assigned = nullptr;
    EXPECT_EQ(Refs(unknown), 2u);
  }
  EXPECT_EQ(Refs(unknown), 1u);

  Thing* held = a.Detach();
  EXPECT_FALSE(a);
  EXPECT_EQ(g_alive, 1);
  ComPtr<Thing> adopted;
  adopted.Attach(held);
  EXPECT_EQ(Refs(unknown), 1u);
  ComPtr<Thing> other = MakeCom<Thing>();
  EXPECT_EQ(g_alive, 2);
  adopted.Swap(other);
  other = adopted;
  EXPECT_EQ(g_alive, 1);
  adopted.Reset();
  other.Reset();
  EXPECT_EQ(g_alive, 0);
}

TEST(Com, ClassFactoryMakesObjects) {
  ComPtr<IClassFactory> factory = MakeCom<ClassFactory<Thing>>();
  ComPtr<ISpeaker> speaker;
  ASSERT_EQ(factory->CreateInstance(nullptr, ISpeaker::kIid, speaker.ReleaseAndGetVoidAddress()), S_OK);
  EXPECT_EQ(speaker->Speak(), 7);
  EXPECT_EQ(Refs(speaker.Get()), 1u);
  EXPECT_EQ(g_alive, 1);

  void* out = reinterpret_cast<void*>(1);
  EXPECT_EQ(factory->CreateInstance(nullptr, INever::kIid, &out), E_NOINTERFACE);
  EXPECT_EQ(out, nullptr);
  EXPECT_EQ(factory->CreateInstance(speaker.Get(), ISpeaker::kIid, &out), CLASS_E_NOAGGREGATION);
  EXPECT_EQ(out, nullptr);
  EXPECT_EQ(factory->CreateInstance(nullptr, ISpeaker::kIid, nullptr), E_POINTER);
  EXPECT_EQ(factory->LockServer(true), S_OK);
  EXPECT_EQ(g_alive, 1) << "a refused instance is not left behind";
  speaker.Reset();
  EXPECT_EQ(g_alive, 0);
}

TEST(Com, GuidTextAndResults) {
  EXPECT_EQ(GuidToString(IUnknown::kIid), "{00000000-0000-0000-C000-000000000046}");
  EXPECT_EQ(GuidToString(ISpeaker::kIid), "{6B1C3E2A-0D4F-4A8E-9C55-0F1E2D3C4B5A}");
  EXPECT_EQ(ParseGuid(GuidToString(ICounter::kIid)), ICounter::kIid);
  EXPECT_FALSE(ISpeaker::kIid == ICounter::kIid);
  for (const char* bad : {"", "{}", "6B1C3E2A-0D4F-4A8E-9C55-0F1E2D3C4B5", "6B1C3E2A-0D4F-4A8E-9C55-0F1E2D3C4B5AA",
                          "6B1C3E2A+0D4F-4A8E-9C55-0F1E2D3C4B5A", "6B1C3E2A-0D4F-4A8E-9C55-0F1E2D3C4B5G",
                          "{6B1C3E2A-0D4F-4A8E-9C55-0F1E2D3C4B5A", "(6B1C3E2A-0D4F-4A8E-9C55-0F1E2D3C4B5A)"}) {
    EXPECT_FALSE(ParseGuid(bad)) << bad;
  }
  struct Case {
    HRESULT hr;
    bool succeeded;
  } cases[] = {{S_OK, true}, {S_FALSE, true}, {E_FAIL, false}, {E_NOINTERFACE, false}, {E_POINTER, false},
               {E_OUTOFMEMORY, false}, {E_INVALIDARG, false}, {CLASS_E_CLASSNOTAVAILABLE, false}};
  for (const Case& c : cases) {
    EXPECT_EQ(Succeeded(c.hr), c.succeeded) << c.hr;
    EXPECT_EQ(Failed(c.hr), !c.succeeded) << c.hr;
  }
}

#include "sources/outlook/mapierrors.h"

#include <gtest/gtest.h>

#include "platform/mapi/mapi.h"
#include "tests/support/pstfixture.h"

namespace ondo::test {
namespace {

using namespace platform;
using namespace platform::mapi;

TEST(MapiErrorsTest, NamesOrEightHexDigits) {
  struct Case {
    HRESULT code;
    const char* text;
  };
  for (const Case& c : {Case{MAPI_E_NOT_FOUND, "ctx ERRORCODE: MAPI_E_NOT_FOUND"},
                        Case{MAPI_E_CALL_FAILED, "ctx ERRORCODE: MAPI_E_CALL_FAILED"},
                        Case{MAPI_E_AMBIGUOUS_RECIP, "ctx ERRORCODE: MAPI_E_AMBIGUOUS_RECIP"},
                        Case{MAPI_E_NO_ACCESS, "ctx ERRORCODE: MAPI_E_NO_ACCESS"},
                        Case{MAPI_W_ERRORS_RETURNED, "ctx ERRORCODE: 00040380"},
                        Case{0, "ctx ERRORCODE: 00000000"},
                        Case{MAPI_E_EXTENDED_ERROR, "ctx ERRORCODE: MAPI_E_EXTENDED_ERROR"}})
    EXPECT_EQ(MapiErrorText("ctx", c.code), c.text);
}

// An object with a last error behind one interface, or none.
class Erring : public ComObject<IMAPITable> {
 public:
  HRESULT SetColumns(const SPropTagArray&, ULONG) override { return E_NOTIMPL; }
  HRESULT GetStatus(ULONG*, ULONG*) override { return E_NOTIMPL; }
  HRESULT GetRowCount(ULONG, ULONG*) override { return E_NOTIMPL; }
  HRESULT SeekRow(BOOKMARK, std::int32_t, std::int32_t*) override { return E_NOTIMPL; }
  HRESULT QueryRows(std::int32_t, ULONG, SRowSet*) override { return E_NOTIMPL; }
  HRESULT FindRow(const SRestriction&, BOOKMARK, ULONG) override { return E_NOTIMPL; }
  HRESULT GetLastError(HRESULT, ULONG, MAPIERROR* error) override {
    *error = {"Another application closed unexpectedly", "MSPST", 1234, 0x10050901};
    return S_OK;
  }
};

class Silent : public ComObject<IStream> {
 public:
  HRESULT Read(void*, ULONG, ULONG*) override { return E_NOTIMPL; }
  HRESULT Write(const void*, ULONG, ULONG*) override { return E_NOTIMPL; }
  HRESULT Seek(std::int64_t, ULONG, std::uint64_t*) override { return E_NOTIMPL; }
  HRESULT Stat(std::uint64_t*, ULONG) override { return E_NOTIMPL; }
};

TEST(MapiErrorsTest, ExtendedErrorAsksTheObject) {
  auto erring = MakeCom<Erring>();
  EXPECT_EQ(MapiErrorText("Open", MAPI_E_EXTENDED_ERROR, erring.Get()),
            "Open ERRORCODE: MAPI_E_EXTENDED_ERROR: Another application closed unexpectedly (1234) in MSPST "
            "(268765441)");
  // Another code does not ask.
  EXPECT_EQ(MapiErrorText("Open", MAPI_E_BUSY, erring.Get()), "Open ERRORCODE: MAPI_E_BUSY");
  auto silent = MakeCom<Silent>();
  EXPECT_EQ(MapiErrorText("Open", MAPI_E_EXTENDED_ERROR, silent.Get()), "Open ERRORCODE: MAPI_E_EXTENDED_ERROR");
}

}  // namespace
}  // namespace ondo::test

#include "platform/mapi/testhook.h"

namespace ondo::test {
namespace {

TEST(MapiErrorsTest, AnInjectedFaultTellsItsRecord) {
  platform::mapi::OverrideMapiTestHook(platform::mapi::ParseTestHook(
      "fault=35E00102/80040119,faulttext=Another application closed unexpectedly,faultcontext=268765441"));
  ComPtr<IMsgStore> store;
  ASSERT_EQ(OpenStoreFile(PstFixturePath(), store.ReleaseAndGetAddressOf()), S_OK);
  SPropValue subtree;
  const HRESULT hr = HrGetOneProp(store.Get(), PR_IPM_SUBTREE_ENTRYID, &subtree);
  EXPECT_EQ(hr, MAPI_E_EXTENDED_ERROR);
  EXPECT_EQ(MapiErrorText("IterateFoldersStart", hr, store.Get()),
            "IterateFoldersStart ERRORCODE: MAPI_E_EXTENDED_ERROR: Another application closed unexpectedly (0) in "
            "MAPI test hook (268765441)");
  platform::mapi::OverrideMapiTestHook({});
  EXPECT_EQ(HrGetOneProp(store.Get(), PR_IPM_SUBTREE_ENTRYID, &subtree), S_OK);
}

}  // namespace
}  // namespace ondo::test

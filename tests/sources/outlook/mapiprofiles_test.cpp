#include "sources/outlook/mapiprofiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>

#include "core/settings/adminini.h"
#include "platform/folders.h"
#include "platform/mapi/profiles.h"
#include "sources/outlook/outlookprobes.h"
#include "sources/outlook/pstlist.h"
#include "store/datafolder.h"
#include "tests/support/pstfixture.h"
#include "tests/support/test_env.h"

namespace ondo::test {
namespace {

using namespace platform;
using namespace platform::mapi;

const std::string kFixture = PstFixturePath();

class MapiProfilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(StoreDataFolder());
    ini_ = std::make_unique<TAdminIni>(platform::JoinPath(StoreDataFolder(), "state.ini"));
    SetStateIni(ini_.get());
    SetProfilesSupported(true);
    MAPIAdminProfiles(0, admin_.ReleaseAndGetAddressOf());
  }
  void TearDown() override {
    SetProfileAdminSource(nullptr);
    SetProfilesSupported(false);
    SetStateIni(nullptr);
    ini_.reset();
  }

  std::unique_ptr<TAdminIni> ini_;
  ComPtr<IProfAdmin> admin_;
};

TEST_F(MapiProfilesTest, OtherProfilesOnlyBesideASecond) {
  ASSERT_EQ(admin_->CreateProfile("Only", {}, 0, 0), S_OK);
  EXPECT_FALSE(GetNonDefaultProfileNames());  // one profile, not even marked default
  std::string name;
  EXPECT_FALSE(GetDefaultProfileName(admin_.Get(), name));
  ASSERT_EQ(admin_->CreateProfile("Second", {}, 0, 0), S_OK);
  ASSERT_EQ(admin_->SetDefaultProfile("Second", 0), S_OK);
  EXPECT_EQ(GetNonDefaultProfileNames(), std::vector<std::string>{"Only"});
  EXPECT_TRUE(GetDefaultProfileName(admin_.Get(), name));
  EXPECT_EQ(name, "Second");
  EXPECT_FALSE(GetDefaultProfileName(nullptr, name));
}

TEST_F(MapiProfilesTest, PstProfileHoldsOnePstServiceWithThePath) {
  SavePstFileList({kFixture});
  ASSERT_TRUE(SetupPSTProfile(kFixture));
  ProfileRecord profile;
  ASSERT_TRUE(FindProfile(GetPstProfileName(kFixture), &profile));
  ASSERT_EQ(profile.services.size(), 1u);
  EXPECT_EQ(profile.services[0].service, "MSPST MS");
  EXPECT_EQ(profile.services[0].pstPath, kFixture);
  // Set up again: rebuilt, still one service.
  ASSERT_TRUE(SetupPSTProfile(kFixture));
  ASSERT_TRUE(FindProfile(GetPstProfileName(kFixture), &profile));
  EXPECT_EQ(profile.services.size(), 1u);
  // The temporary profile logs on to the file's store.
  ASSERT_EQ(MAPIInitialize(nullptr), S_OK);
  ComPtr<IMAPISession> session;
  EXPECT_EQ(MAPILogonEx(0, GetPstProfileName(kFixture), {}, MAPI_EXTENDED | MAPI_EXPLICIT_PROFILE,
                        session.ReleaseAndGetAddressOf()),
            S_OK);
  MAPIUninitialize();
}

TEST_F(MapiProfilesTest, WithoutProfileSupportNothingIsMade) {
  SetProfilesSupported(false);
  EXPECT_FALSE(SetupPSTProfile(kFixture));
  EXPECT_FALSE(FindProfile(GetPstProfileName(kFixture), nullptr));
}

// A profile administration whose services fail as told, over the real one.
class FailingServices : public ComObject<IMsgServiceAdmin> {
 public:
  FailingServices(ComPtr<IMsgServiceAdmin> real, HRESULT createResult, HRESULT configureResult)
      : real_(std::move(real)), create_(createResult), configure_(configureResult) {}
  HRESULT CreateMsgService(const std::string& s, const std::string& d, std::uint64_t u, ULONG f) override {
    return Failed(create_) ? create_ : real_->CreateMsgService(s, d, u, f);
  }
  HRESULT GetMsgServiceTable(ULONG f, IMAPITable** t) override { return real_->GetMsgServiceTable(f, t); }
  HRESULT DeleteMsgService(const std::string& uid) override { return real_->DeleteMsgService(uid); }
  HRESULT ConfigureMsgService(const std::string& uid, std::uint64_t u, ULONG f,
                              const std::vector<SPropValue>& p) override {
    return Failed(configure_) ? configure_ : real_->ConfigureMsgService(uid, u, f, p);
  }
  HRESULT GetLastError(HRESULT c, ULONG f, MAPIERROR* e) override { return real_->GetLastError(c, f, e); }

 private:
  ComPtr<IMsgServiceAdmin> real_;
  HRESULT create_, configure_;
};

class FailingAdmin : public ComObject<IProfAdmin> {
 public:
  FailingAdmin(HRESULT createResult, HRESULT configureResult) : create_(createResult), configure_(configureResult) {
    MAPIAdminProfiles(0, real_.ReleaseAndGetAddressOf());
  }
  HRESULT GetProfileTable(ULONG f, IMAPITable** t) override { return real_->GetProfileTable(f, t); }
  HRESULT CreateProfile(const std::string& n, const std::string& p, std::uint64_t u, ULONG f) override {
    return real_->CreateProfile(n, p, u, f);
  }
  HRESULT DeleteProfile(const std::string& n, ULONG f) override { return real_->DeleteProfile(n, f); }
  HRESULT SetDefaultProfile(const std::string& n, ULONG f) override { return real_->SetDefaultProfile(n, f); }
  HRESULT AdminServices(const std::string& n, const std::string& p, std::uint64_t u, ULONG f,
                        IMsgServiceAdmin** out) override {
    ComPtr<IMsgServiceAdmin> services;
    const HRESULT hr = real_->AdminServices(n, p, u, f, services.ReleaseAndGetAddressOf());
    if (Failed(hr)) return hr;
    *out = MakeCom<FailingServices>(services, create_, configure_).Detach();
    return S_OK;
  }
  HRESULT GetLastError(HRESULT c, ULONG f, MAPIERROR* e) override { return real_->GetLastError(c, f, e); }

 private:
  ComPtr<IProfAdmin> real_;
  HRESULT create_, configure_;
};

TEST_F(MapiProfilesTest, OnlyTheTwoFailuresTheUserIsToldOfDropThePath) {
  struct Case {
    const char* name;
    HRESULT create, configure;
    bool pathStays;
  };
  const std::string missing = TestRoot() + "/gone.pst";
  for (const Case& c : {Case{"service unknown", MAPI_E_NOT_FOUND, S_OK, false},
                        Case{"file access denied", S_OK, MAPI_E_NO_ACCESS, false},
                        Case{"busy", MAPI_E_BUSY, S_OK, true},
                        Case{"memory", S_OK, MAPI_E_NOT_ENOUGH_MEMORY, true},
                        Case{"call failed", S_OK, MAPI_E_CALL_FAILED, true}}) {
    SavePstFileList({kFixture, missing});
    SetProfileAdminSource([&](IProfAdmin** admin) {
      *admin = MakeCom<FailingAdmin>(c.create, c.configure).Detach();
      return S_OK;
    });
    EXPECT_FALSE(SetupPSTProfile(kFixture)) << c.name;
    EXPECT_FALSE(FindProfile(GetPstProfileName(kFixture), nullptr)) << c.name;  // the half-made one is gone
    PstList expected = c.pathStays ? PstList{missing, kFixture} : PstList{missing};
    std::sort(expected.begin(), expected.end(), [](const std::string& a, const std::string& b) {
      return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](unsigned char x, unsigned char y) {
        return std::tolower(x) < std::tolower(y);
      });
    });  // the list is kept in name order, whatever the folders' names
    EXPECT_EQ(LoadPstFileList().value_or(PstList{}), expected) << c.name;
  }
  // A missing file keeps its path.
  SetProfileAdminSource(nullptr);
  EXPECT_FALSE(SetupPSTProfile(missing));
  EXPECT_EQ(LoadPstFileList().value_or(PstList{}).size(), 2u);
}

}  // namespace
}  // namespace ondo::test

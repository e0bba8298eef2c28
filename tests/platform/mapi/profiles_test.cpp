/*
 * Drives profile administration and logon end to end. Profiles are created through IProfAdmin,
 * given services through IMsgServiceAdmin, then read back through MAPI tables, FindProfile or the
 * registry. The logon tests carry on to MAPILogonEx and check that the session's store table
 * follows from the configured services. Several tests leave their profiles behind and others count
 * what they find, so each test relies on starting with an empty profile list.
 */
#include "platform/mapi/profiles.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/mapi/mapi.h"
#include "platform/registry.h"
#include "tests/support/pstfixture.h"
#include "tests/support/test_env.h"

namespace ondo::test {
namespace {

using namespace platform;
using namespace platform::mapi;

const std::string kFixture = PstFixturePath();

// Asks for read access only: the check must not itself bring into being the key whose absence is
// being tested.
bool SetupKeyExists() {
  TRegistry reg(KEY_READ);
  reg.SetRootKey(HKEY_CURRENT_USER);
  return reg.KeyExists(kOutlookSetupKey);
}

// EXPECT rather than ASSERT, because ASSERT returns without a value and compiles only in void
// functions. A failure is recorded, but the caller carries on with whatever pointer came back.
ComPtr<IProfAdmin> Admin() {
  ComPtr<IProfAdmin> admin;
  EXPECT_EQ(MAPIAdminProfiles(0, admin.ReleaseAndGetAddressOf()), S_OK);
  return admin;
}

// The rows of a table with its own columns.
SRowSet Rows(IMAPITable* table) {
  // QueryRows moves the cursor, so the loop takes one row at a time from the current position to
  // the end. A failed query ends it just like an empty result, so an error shows up only as
  // missing rows.
  SRowSet all, one;
  while (Succeeded(table->QueryRows(1, 0, &one)) && !one.empty()) all.push_back(one[0]);
  return all;
}

// A profile with one .pst service configured to `path`; the service's uid.
std::string AddPstProfile(IProfAdmin* admin, const std::string& name, const std::string& path) {
  // The single-row check below also pins down that MAPI_DEFAULT_SERVICES adds no service of its
  // own here.
  EXPECT_EQ(admin->CreateProfile(name, {}, 0, MAPI_DEFAULT_SERVICES), S_OK);
  ComPtr<IMsgServiceAdmin> services;
  EXPECT_EQ(admin->AdminServices(name, {}, 0, 0, services.ReleaseAndGetAddressOf()), S_OK);
  EXPECT_EQ(services->CreateMsgService("MSUPST MS", name, 0, 0), S_OK);
  ComPtr<IMAPITable> table;
  EXPECT_EQ(services->GetMsgServiceTable(0, table.ReleaseAndGetAddressOf()), S_OK);
  const SRowSet rows = Rows(table.Get());
  EXPECT_EQ(rows.size(), 1u);
  // EXPECT does not stop the function, so the empty case has to leave before rows[0] is indexed.
  if (rows.empty()) return {};
  EXPECT_EQ(rows[0].lpProps[1].bin, "MSUPST MS");
  const std::string uid = rows[0].lpProps[0].bin;
  EXPECT_EQ(services->ConfigureMsgService(uid, 0, SERVICE_UI_ALLOWED, {SPropValue::Bytes(PR_PST_PATH, path)}), S_OK);
  return uid;
}

// The key follows the number of profiles: none, no key; "One" and "Two", key; "One" deleted, still
// there for "Two"; "Two" deleted, gone. The refused duplicate must not count as a further profile,
// or the key would outlive the last deletion.
TEST(MapiProfilesTest, TheSetupKeyLivesAsLongAsAnyProfile) {
  ComPtr<IProfAdmin> admin = Admin();
  EXPECT_FALSE(SetupKeyExists());
  ASSERT_EQ(admin->CreateProfile("One", {}, 0, 0), S_OK);
  EXPECT_TRUE(SetupKeyExists());
  ASSERT_EQ(admin->CreateProfile("Two", {}, 0, 0), S_OK);
  EXPECT_EQ(admin->CreateProfile("Two", {}, 0, 0), MAPI_E_NO_ACCESS);
  ASSERT_EQ(admin->DeleteProfile("One", 0), S_OK);
  EXPECT_TRUE(SetupKeyExists());
  ASSERT_EQ(admin->DeleteProfile("Two", 0), S_OK);
  EXPECT_FALSE(SetupKeyExists());
  EXPECT_EQ(admin->DeleteProfile("Two", 0), MAPI_E_NOT_FOUND);
}

TEST(MapiProfilesTest, NamesUpToSixtyFourCharacters) {
  ComPtr<IProfAdmin> admin = Admin();
  const std::string longest(64, 'p');
  // 64 characters pass and 65 fail, as does the empty name. A backslash is refused because the
  // name becomes one level of a registry path, where it would split the key in two.
  for (const auto& [name, result] : {std::pair{longest, S_OK}, std::pair{longest + "q", MAPI_E_INVALID_PARAMETER},
                                     std::pair{std::string(), MAPI_E_INVALID_PARAMETER},
                                     std::pair{std::string("a\\b"), MAPI_E_INVALID_PARAMETER}})
    EXPECT_EQ(admin->CreateProfile(name, {}, 0, 0), result) << name;
  EXPECT_TRUE(FindProfile(longest, nullptr));
}

TEST(MapiProfilesTest, TableMarksTheOneDefault) {
  ComPtr<IProfAdmin> admin = Admin();
  for (const char* name : {"A", "B", "C"}) ASSERT_EQ(admin->CreateProfile(name, {}, 0, 0), S_OK);
  ASSERT_EQ(admin->SetDefaultProfile("B", 0), S_OK);
  ASSERT_EQ(admin->SetDefaultProfile("C", 0), S_OK);
  // The failed call must leave the earlier choice alone; the check at the end still expects "C".
  EXPECT_EQ(admin->SetDefaultProfile("D", 0), MAPI_E_NOT_FOUND);
  ComPtr<IMAPITable> table;
  ASSERT_EQ(admin->GetProfileTable(0, table.ReleaseAndGetAddressOf()), S_OK);
  // Fixes the column order the loop below indexes by: 0 is the default flag, 1 the name.
  ASSERT_EQ(table->SetColumns({PR_DEFAULT_PROFILE, PR_DISPLAY_NAME}, 0), S_OK);
  ULONG count = 0;
  ASSERT_EQ(table->GetRowCount(0, &count), S_OK);
  EXPECT_EQ(count, 3u);
  // Joins the names of all rows marked default, so a mark left on "B" would give "BC" and fail, as
  // would no mark at all.
  std::string defaults;
  for (const SRow& row : Rows(table.Get()))
    if (row.lpProps[0].l) defaults += row.lpProps[1].bin;
  EXPECT_EQ(defaults, "C");
}

TEST(MapiProfilesTest, LogonOpensTheStoresOfTheProfile) {
  ComPtr<IProfAdmin> admin = Admin();
  AddPstProfile(admin.Get(), "Personal", kFixture);
  ASSERT_EQ(MAPIInitialize(nullptr), S_OK);
  ComPtr<IMAPISession> session;
  // An empty name stands for the default profile. None is set yet, so this fails; the same name
  // succeeds below once "Personal" is the default.
  EXPECT_EQ(MAPILogonEx(0, "", {}, MAPI_EXTENDED, session.ReleaseAndGetAddressOf()), MAPI_E_LOGON_FAILED);
  EXPECT_EQ(MAPILogonEx(0, "Nobody", {}, MAPI_EXTENDED, session.ReleaseAndGetAddressOf()), MAPI_E_LOGON_FAILED);
  ASSERT_EQ(admin->SetDefaultProfile("Personal", 0), S_OK);
  ASSERT_EQ(MAPILogonEx(0, "", {}, MAPI_EXTENDED | MAPI_NO_MAIL, session.ReleaseAndGetAddressOf()), S_OK);
  ComPtr<IMAPITable> stores;
  ASSERT_EQ(session->GetMsgStoresTable(0, stores.ReleaseAndGetAddressOf()), S_OK);
  const SRowSet rows = Rows(stores.Get());
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].lpProps[0].bin, "hong-thai.nguyen");
  // A column without a value still takes its place in the row, as an error, so the entry id stays
  // at index 2.
  EXPECT_TRUE(rows[0].lpProps[1].IsError());
  ComPtr<IMsgStore> store;
  ASSERT_EQ(session->OpenMsgStore(0, rows[0].lpProps[2].bin, &IMsgStore::kIid, MDB_WRITE,
                                  store.ReleaseAndGetAddressOf()),
            S_OK);
  SPropValue id;
  ASSERT_EQ(HrGetOneProp(store.Get(), PR_ENTRYID, &id), S_OK);
  // The opened store reports the same entry id as its table row, so the two can be compared byte
  // for byte.
  EXPECT_EQ(id.bin, rows[0].lpProps[2].bin);
  EXPECT_EQ(session->Logoff(0, 0, 0), S_OK);
  MAPIUninitialize();
}

TEST(MapiProfilesTest, ServicesKnownAndFilesChecked) {
  ComPtr<IProfAdmin> admin = Admin();
  const std::string uid = AddPstProfile(admin.Get(), "P", kFixture);
  ComPtr<IMsgServiceAdmin> services;
  ASSERT_EQ(admin->AdminServices("P", {}, 0, 0, services.ReleaseAndGetAddressOf()), S_OK);
  EXPECT_EQ(services->CreateMsgService("MSNOTHING", "x", 0, 0), MAPI_E_NOT_FOUND);
  // A path to a file that does not exist is refused and the stored setting survives: FindProfile
  // below still returns the fixture's path.
  EXPECT_EQ(services->ConfigureMsgService(uid, 0, 0, {SPropValue::Bytes(PR_PST_PATH, TestRoot() + "/none.pst")}),
            MAPI_E_NO_ACCESS);
  ProfileRecord profile;
  ASSERT_TRUE(FindProfile("P", &profile));
  ASSERT_EQ(profile.services.size(), 1u);
  EXPECT_EQ(profile.services[0].pstPath, kFixture);
  EXPECT_EQ(services->DeleteMsgService(uid), S_OK);
  // The record is passed in again while it still holds one service, so the empty result also shows
  // that FindProfile replaces the list rather than adding to it.
  ASSERT_TRUE(FindProfile("P", &profile));
  EXPECT_TRUE(profile.services.empty());
}

}  // namespace
}  // namespace ondo::test

#include "platform/mapi/sqlitestore.h"

namespace ondo::test {
namespace {

// One Exchange service yields two stores. The mailbox path goes in through ConfigureMsgService,
// the public store's path straight into the service's registry key.
TEST(MapiProfilesTest, AnExchangeServiceOpensItsMailboxAndPublicStore) {
  const std::string mailbox = TestRoot() + "/mailbox.db", publicStore = TestRoot() + "/public.db";
  ASSERT_EQ(CreateSqliteStore(mailbox, "Mailbox - Ann"), S_OK);
  ASSERT_EQ(CreateSqliteStore(publicStore, "Public Folders"), S_OK);
  ComPtr<IProfAdmin> admin = Admin();
  ASSERT_EQ(admin->CreateProfile("Work", {}, 0, 0), S_OK);
  ComPtr<IMsgServiceAdmin> services;
  ASSERT_EQ(admin->AdminServices("Work", {}, 0, 0, services.ReleaseAndGetAddressOf()), S_OK);
  ASSERT_EQ(services->CreateMsgService("MSEMS", "Microsoft Exchange Server", 0, 0), S_OK);
  ProfileRecord profile;
  ASSERT_TRUE(FindProfile("Work", &profile));
  ASSERT_EQ(services->ConfigureMsgService(profile.services.at(0).uid, 0, 0, {SPropValue::Bytes(PR_PST_PATH, mailbox)}),
            S_OK);
  {
    TRegistry reg;
    reg.SetRootKey(HKEY_CURRENT_USER);
    // Service settings sit under the profiles key, then the profile name, then the service uid in
    // hex.
    ASSERT_TRUE(reg.OpenKey(std::string(kProfilesKey) + "\\Work\\" + HexOf(profile.services[0].uid), false));
    reg.WriteString("PublicPath", publicStore);
  }
  ASSERT_EQ(MAPIInitialize(nullptr), S_OK);
  ComPtr<IMAPISession> session;
  ASSERT_EQ(MAPILogonEx(0, "Work", {}, MAPI_EXTENDED, session.ReleaseAndGetAddressOf()), S_OK);
  ComPtr<IMAPITable> stores;
  ASSERT_EQ(session->GetMsgStoresTable(0, stores.ReleaseAndGetAddressOf()), S_OK);
  const SRowSet rows = Rows(stores.Get());
  ASSERT_EQ(rows.size(), 2u);
  // The mailbox comes first and is the default store; the public store carries
  // STATUS_NO_DEFAULT_STORE and a zero default flag.
  EXPECT_EQ(rows[0].lpProps[0].bin, "Mailbox - Ann");
  EXPECT_EQ(rows[0].lpProps[4].l, 1);  // the default store
  EXPECT_EQ(rows[1].lpProps[0].bin, "Public Folders");
  EXPECT_EQ(static_cast<ULONG>(rows[1].lpProps[3].l), STATUS_NO_DEFAULT_STORE);
  EXPECT_EQ(rows[1].lpProps[4].l, 0);
  MAPIUninitialize();
}

}  // namespace
}  // namespace ondo::test

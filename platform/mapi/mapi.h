#pragma once
// The MAPI interfaces the Outlook sources call, as component interfaces
// over platform/com.h (ids from the public MAPI headers), and the entry
// points: initialisation, logon, profile administration and the helpers.
//
// Message stores are files, chosen by content: a file that begins "!BDN" is
// an Outlook personal folder file read through libpff, read-only (every
// write answers MAPI_E_NO_ACCESS); a SQLite file is the program's own
// writable store. Profiles live in the registry (platform/mapi/profiles.h).
//
// Every object may be used from any thread: a lock per store, one over the
// profiles.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/com.h"
#include "platform/mapi/mapidefs.h"

namespace ondo::platform::mapi {

class IStream : public IUnknown {
 public:
  static constexpr GUID kIid = MakeGuid("0000000C-0000-0000-C000-000000000046");
  // Reads up to `count` bytes; *read says how many came.
  virtual HRESULT Read(void* buffer, ULONG count, ULONG* read) = 0;
  virtual HRESULT Write(const void* buffer, ULONG count, ULONG* written) = 0;
  // origin 0 from the start, 1 from the position, 2 from the end.
  virtual HRESULT Seek(std::int64_t move, ULONG origin, std::uint64_t* position) = 0;
  // The stream's size in bytes.
  virtual HRESULT Stat(std::uint64_t* size, ULONG flags) = 0;

 protected:
  ~IStream() = default;
};

class IMAPIProp : public IUnknown {
 public:
  static constexpr GUID kIid = MakeGuid("00020303-0000-0000-C000-000000000046");
  // The values of `tags` in their order (every property when null). A
  // missing value is PT_ERROR MAPI_E_NOT_FOUND; a PT_STRING8 or PT_BINARY
  // value above the store's threshold (32 KiB) is PT_ERROR
  // MAPI_E_NOT_ENOUGH_MEMORY (OpenProperty reads it whole). The answer is
  // MAPI_W_ERRORS_RETURNED when any value is an error.
  virtual HRESULT GetProps(const SPropTagArray* tags, ULONG flags, std::vector<SPropValue>* values) = 0;
  virtual HRESULT SetProps(const std::vector<SPropValue>& values) = 0;
  virtual HRESULT DeleteProps(const SPropTagArray& tags) = 0;
  virtual HRESULT SaveChanges(ULONG flags) = 0;
  // A property as a stream (IStream); PT_OBJECT PR_ATTACH_DATA_OBJ as
  // IMessage.
  virtual HRESULT OpenProperty(ULONG tag, const IID& iid, ULONG options, ULONG flags, IUnknown** out) = 0;
  // Property ids for names; with MAPI_CREATE missing names get new ids. A
  // name without an id gives PT_ERROR's tag and MAPI_W_ERRORS_RETURNED.
  virtual HRESULT GetIDsFromNames(const std::vector<MAPINAMEID>& names, ULONG flags, SPropTagArray* tags) = 0;
  // The record of the object's last failure with `code`; S_OK with an
  // empty record when there is none.
  virtual HRESULT GetLastError(HRESULT code, ULONG flags, MAPIERROR* error) = 0;

 protected:
  ~IMAPIProp() = default;
};

class IMAPITable : public IUnknown {
 public:
  static constexpr GUID kIid = MakeGuid("00020301-0000-0000-C000-000000000046");
  // With TBL_ASYNC the setting completes after the test hook's number of
  // status polls (at once without one).
  virtual HRESULT SetColumns(const SPropTagArray& tags, ULONG flags) = 0;
  virtual HRESULT GetStatus(ULONG* status, ULONG* type) = 0;
  virtual HRESULT GetRowCount(ULONG flags, ULONG* count) = 0;
  virtual HRESULT SeekRow(BOOKMARK origin, std::int32_t rows, std::int32_t* sought) = 0;
  // Up to `count` rows from the position, which moves past them; an empty
  // set at the end.
  virtual HRESULT QueryRows(std::int32_t count, ULONG flags, SRowSet* rows) = 0;
  // Moves to the first row from `origin` on that matches; MAPI_E_NOT_FOUND
  // when none does (the position stays).
  virtual HRESULT FindRow(const SRestriction& restriction, BOOKMARK origin, ULONG flags) = 0;
  virtual HRESULT GetLastError(HRESULT code, ULONG flags, MAPIERROR* error) = 0;

 protected:
  ~IMAPITable() = default;
};

class IMAPIContainer : public IMAPIProp {
 public:
  static constexpr GUID kIid = MakeGuid("0002030B-0000-0000-C000-000000000046");
  virtual HRESULT GetContentsTable(ULONG flags, IMAPITable** table) = 0;
  virtual HRESULT GetHierarchyTable(ULONG flags, IMAPITable** table) = 0;
  virtual HRESULT OpenEntry(const std::string& entryId, const IID* iid, ULONG flags, ULONG* objectType,
                            IUnknown** out) = 0;

 protected:
  ~IMAPIContainer() = default;
};

class IMessage;

class IMAPIFolder : public IMAPIContainer {
 public:
  static constexpr GUID kIid = MakeGuid("0002030C-0000-0000-C000-000000000046");
  virtual HRESULT CreateMessage(const IID* iid, ULONG flags, IMessage** message) = 0;
  virtual HRESULT DeleteMessages(const std::vector<std::string>& entryIds, ULONG flags) = 0;
  // Copies the messages into `destination` (a folder of the same store);
  // with MESSAGE_MOVE they leave this one.
  virtual HRESULT CopyMessages(const std::vector<std::string>& entryIds, IMAPIFolder* destination, ULONG flags) = 0;

 protected:
  ~IMAPIFolder() = default;
};

class IMsgStore : public IMAPIProp {
 public:
  static constexpr GUID kIid = MakeGuid("00020306-0000-0000-C000-000000000046");
  // An empty entry id opens the root folder.
  virtual HRESULT OpenEntry(const std::string& entryId, const IID* iid, ULONG flags, ULONG* objectType,
                            IUnknown** out) = 0;
  virtual HRESULT StoreLogoff(ULONG* flags) = 0;

 protected:
  ~IMsgStore() = default;
};

class IAttach : public IMAPIProp {
 public:
  static constexpr GUID kIid = MakeGuid("00020308-0000-0000-C000-000000000046");

 protected:
  ~IAttach() = default;
};

class IMessage : public IMAPIProp {
 public:
  static constexpr GUID kIid = MakeGuid("00020307-0000-0000-C000-000000000046");
  // Columns PR_ATTACH_NUM and the attachment's own properties.
  virtual HRESULT GetAttachmentTable(ULONG flags, IMAPITable** table) = 0;
  virtual HRESULT OpenAttach(ULONG number, const IID* iid, ULONG flags, IAttach** attach) = 0;
  virtual HRESULT GetRecipientTable(ULONG flags, IMAPITable** table) = 0;

 protected:
  ~IMessage() = default;
};

class IMAPISession : public IUnknown {
 public:
  static constexpr GUID kIid = MakeGuid("00020300-0000-0000-C000-000000000046");
  // One row per store of the profile: PR_DISPLAY_NAME, PR_ENTRYID,
  // PR_RESOURCE_FLAGS, PR_DEFAULT_STORE, PR_PROVIDER_DISPLAY.
  virtual HRESULT GetMsgStoresTable(ULONG flags, IMAPITable** table) = 0;
  virtual HRESULT OpenMsgStore(std::uint64_t uiParam, const std::string& entryId, const IID* iid, ULONG flags,
                               IMsgStore** store) = 0;
  virtual HRESULT OpenEntry(const std::string& entryId, const IID* iid, ULONG flags, ULONG* objectType,
                            IUnknown** out) = 0;
  virtual HRESULT Logoff(std::uint64_t uiParam, ULONG flags, ULONG reserved) = 0;
  virtual HRESULT GetLastError(HRESULT code, ULONG flags, MAPIERROR* error) = 0;

 protected:
  ~IMAPISession() = default;
};

class IMsgServiceAdmin : public IUnknown {
 public:
  static constexpr GUID kIid = MakeGuid("0002031D-0000-0000-C000-000000000046");
  // "MSPST MS", "MSUPST MS" and "MSEMS" are known; another name is
  // MAPI_E_NOT_FOUND.
  virtual HRESULT CreateMsgService(const std::string& service, const std::string& displayName,
                                   std::uint64_t uiParam, ULONG flags) = 0;
  // Columns PR_SERVICE_UID, PR_SERVICE_NAME, PR_DISPLAY_NAME.
  virtual HRESULT GetMsgServiceTable(ULONG flags, IMAPITable** table) = 0;
  virtual HRESULT DeleteMsgService(const std::string& uid) = 0;
  // Only PR_PST_PATH is configured; a file that cannot be read is
  // MAPI_E_NO_ACCESS.
  virtual HRESULT ConfigureMsgService(const std::string& uid, std::uint64_t uiParam, ULONG flags,
                                      const std::vector<SPropValue>& props) = 0;
  virtual HRESULT GetLastError(HRESULT code, ULONG flags, MAPIERROR* error) = 0;

 protected:
  ~IMsgServiceAdmin() = default;
};

class IProfAdmin : public IUnknown {
 public:
  static constexpr GUID kIid = MakeGuid("0002031C-0000-0000-C000-000000000046");
  // Columns PR_DISPLAY_NAME, PR_DEFAULT_PROFILE.
  virtual HRESULT GetProfileTable(ULONG flags, IMAPITable** table) = 0;
  virtual HRESULT CreateProfile(const std::string& name, const std::string& password, std::uint64_t uiParam,
                                ULONG flags) = 0;
  virtual HRESULT DeleteProfile(const std::string& name, ULONG flags) = 0;
  virtual HRESULT SetDefaultProfile(const std::string& name, ULONG flags) = 0;
  virtual HRESULT AdminServices(const std::string& name, const std::string& password, std::uint64_t uiParam,
                                ULONG flags, IMsgServiceAdmin** admin) = 0;
  virtual HRESULT GetLastError(HRESULT code, ULONG flags, MAPIERROR* error) = 0;

 protected:
  ~IProfAdmin() = default;
};

// ---- Entry points -----------------------------------------------------------

HRESULT MAPIInitialize(void* init);
void MAPIUninitialize();
// Logs on to `profile` (the default profile when empty and
// MAPI_EXPLICIT_PROFILE is not set); MAPI_E_LOGON_FAILED when it does not
// exist or has no store.
HRESULT MAPILogonEx(std::uint64_t uiParam, const std::string& profile, const std::string& password, ULONG flags,
                    IMAPISession** session);
HRESULT MAPIAdminProfiles(ULONG flags, IProfAdmin** admin);
// GetProps of one tag; a value that is an error gives its code.
HRESULT HrGetOneProp(IMAPIProp* object, ULONG tag, SPropValue* value);
// No caller reads compressed RTF: MAPI_E_NO_SUPPORT.
HRESULT WrapCompressedRTFStream(IStream* stream, ULONG flags, IStream** out);
// A growable stream in memory.
HRESULT CreateStreamOnHGlobal(void* global, bool deleteOnRelease, IStream** stream);

// Opens a store file by its content (see the top of this file);
// MAPI_E_CORRUPT_STORE (and one log line) for anything else,
// MAPI_E_NOT_FOUND for a missing file, MAPI_E_NO_ACCESS for one that
// cannot be read.
HRESULT OpenStoreFile(const std::string& path, IMsgStore** store);

}  // namespace ondo::platform::mapi

#pragma once
// The program's own writable message store: one SQLite file (WAL) with
//   objects(id, kind, parent, ord)   kind: store, folder, message, attach, recip
//   props(obj, id, tag, value)       one value per property id
//   named(propid, guid, lid, name)   named properties from 0x8000 up
//   meta(key, value)                 "recordkey": the store's 16 bytes
// Object 1 is the store, object 2 its root folder. Entry ids have the shape
// of a .pst's: 4 flag bytes, the record key, the object id (little-endian).
// Every write stamps PR_LAST_MODIFICATION_TIME with the layer's clock
// (platform/mapi/testhook.h) on the object and its message.
#include <string>

#include "platform/mapi/mapi.h"

namespace ondo::platform::mapi {

// Makes an empty store file (a store and its root folder) named `name`;
// MAPI_E_COLLISION when the file exists.
HRESULT CreateSqliteStore(const std::string& path, const std::string& name);
// Opens a store file (the caller has seen the SQLite signature).
HRESULT OpenSqliteStore(const std::string& path, IMsgStore** store);

}  // namespace ondo::platform::mapi

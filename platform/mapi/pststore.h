#pragma once
// The read-only store over an Outlook personal folder file (libpff): the
// store, its folders, messages and attachments as MAPI objects. Every write
// answers MAPI_E_NO_ACCESS; every libpff failure is a MAPI error of the call
// that met it.
#include <string>

#include "platform/mapi/mapi.h"

namespace ondo::platform::mapi {

// Opens `path` (the caller has seen the "!BDN" signature).
HRESULT OpenPstStore(const std::string& path, IMsgStore** store);

}  // namespace ondo::platform::mapi

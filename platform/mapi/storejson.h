#pragma once
// Stores as JSON fixtures and back: what `ondo-mapi store import` reads and
// `store export` writes.
//
//   {"store": {"name": TEXT},
//    "root": FOLDER}
//   FOLDER:  {"name", "class", "role": "ipm_subtree" | "wastebasket" | "outbox" | "sentmail" | "finder",
//             "folders": [FOLDER], "messages": [MESSAGE]}
//   MESSAGE: {"class", "subject", "sender", "sender_address", "flags", "created", "modified" (FILETIME
//             numbers), "body", "html_base64", "codepage",
//             "recipients": [{"name", "address", "type"}],
//             "attachments": [{"name", "data_base64"} | {"name", "message": MESSAGE}],
//             "named": [{"guid", "lid" | "name", "type": "long" | "string" | "bool" | "time", "value"}]}
// Texts are UTF-8.
#include <string>

#include "platform/mapi/mapi.h"

namespace ondo::platform::mapi {

// Adds the fixture's folders and messages to the writable store at
// `storePath` (below its root folder), in one transaction; a malformed
// fixture changes nothing (MAPI_E_INVALID_PARAMETER, the reason in *error).
HRESULT ImportStoreJson(const std::string& storePath, const std::string& json, std::string* error);
// The store as a fixture (the same folders, messages, recipients and
// attachments; named properties are not exported).
HRESULT ExportStoreJson(IMsgStore* store, std::string* json);

}  // namespace ondo::platform::mapi

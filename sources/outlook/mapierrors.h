#pragma once
// The readable names of MAPI result codes that every Outlook log line uses.
#include <string>

#include "platform/com.h"

namespace ondo {

// The constant's name of a MAPI error code; "" for a code outside the table.
std::string MapiErrorName(platform::HRESULT code);
// context + " ERRORCODE: " + the code's name, or its 8 upper-case hex
// digits when it has none. For MAPI_E_EXTENDED_ERROR the object's last error
// (asked of the first of IMAPIProp, IMAPITable, IMAPISession, IProfAdmin,
// IMsgServiceAdmin it supports) is added: ": " + text + " (" + low-level
// error + ") in " + component + " (" + context + ")". Shows nothing.
std::string MapiErrorText(const std::string& context, platform::HRESULT code, platform::IUnknown* object = nullptr);
// MapiErrorText to the e-mail scan log at level 1.
void LogMapiError(const std::string& context, platform::HRESULT code, platform::IUnknown* object = nullptr);

}  // namespace ondo

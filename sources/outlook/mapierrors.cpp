#include "sources/outlook/mapierrors.h"

#include <cstdio>

#include "platform/mapi/mapi.h"
#include "scanning/scanlog.h"

namespace ondo {

namespace {

using namespace platform;
using namespace platform::mapi;

struct ErrorName {
  platform::HRESULT code;
  const char* name;
};

#define ONDO_MAPI_ERROR(name) {name, #name}
constexpr ErrorName kErrorNames[] = {
    ONDO_MAPI_ERROR(MAPI_E_CALL_FAILED),
    ONDO_MAPI_ERROR(MAPI_E_NOT_ENOUGH_MEMORY),
    ONDO_MAPI_ERROR(MAPI_E_INVALID_PARAMETER),
    ONDO_MAPI_ERROR(MAPI_E_INTERFACE_NOT_SUPPORTED),
    ONDO_MAPI_ERROR(MAPI_E_NO_ACCESS),
    ONDO_MAPI_ERROR(MAPI_E_NO_SUPPORT),
    ONDO_MAPI_ERROR(MAPI_E_BAD_CHARWIDTH),
    ONDO_MAPI_ERROR(MAPI_E_STRING_TOO_LONG),
    ONDO_MAPI_ERROR(MAPI_E_UNKNOWN_FLAGS),
    ONDO_MAPI_ERROR(MAPI_E_INVALID_ENTRYID),
    ONDO_MAPI_ERROR(MAPI_E_INVALID_OBJECT),
    ONDO_MAPI_ERROR(MAPI_E_OBJECT_CHANGED),
    ONDO_MAPI_ERROR(MAPI_E_OBJECT_DELETED),
    ONDO_MAPI_ERROR(MAPI_E_BUSY),
    ONDO_MAPI_ERROR(MAPI_E_NOT_ENOUGH_DISK),
    ONDO_MAPI_ERROR(MAPI_E_NOT_ENOUGH_RESOURCES),
    ONDO_MAPI_ERROR(MAPI_E_NOT_FOUND),
    ONDO_MAPI_ERROR(MAPI_E_VERSION),
    ONDO_MAPI_ERROR(MAPI_E_LOGON_FAILED),
    ONDO_MAPI_ERROR(MAPI_E_SESSION_LIMIT),
    ONDO_MAPI_ERROR(MAPI_E_USER_CANCEL),
    ONDO_MAPI_ERROR(MAPI_E_UNABLE_TO_ABORT),
    ONDO_MAPI_ERROR(MAPI_E_NETWORK_ERROR),
    ONDO_MAPI_ERROR(MAPI_E_DISK_ERROR),
    ONDO_MAPI_ERROR(MAPI_E_TOO_COMPLEX),
    ONDO_MAPI_ERROR(MAPI_E_BAD_COLUMN),
    ONDO_MAPI_ERROR(MAPI_E_EXTENDED_ERROR),
    ONDO_MAPI_ERROR(MAPI_E_COMPUTED),
    ONDO_MAPI_ERROR(MAPI_E_CORRUPT_DATA),
    ONDO_MAPI_ERROR(MAPI_E_UNCONFIGURED),
    ONDO_MAPI_ERROR(MAPI_E_FAILONEPROVIDER),
    ONDO_MAPI_ERROR(MAPI_E_UNKNOWN_CPID),
    ONDO_MAPI_ERROR(MAPI_E_UNKNOWN_LCID),
    ONDO_MAPI_ERROR(MAPI_E_PASSWORD_CHANGE_REQUIRED),
    ONDO_MAPI_ERROR(MAPI_E_PASSWORD_EXPIRED),
    ONDO_MAPI_ERROR(MAPI_E_INVALID_WORKSTATION_ACCOUNT),
    ONDO_MAPI_ERROR(MAPI_E_INVALID_ACCESS_TIME),
    ONDO_MAPI_ERROR(MAPI_E_ACCOUNT_DISABLED),
    ONDO_MAPI_ERROR(MAPI_E_END_OF_SESSION),
    ONDO_MAPI_ERROR(MAPI_E_UNKNOWN_ENTRYID),
    ONDO_MAPI_ERROR(MAPI_E_MISSING_REQUIRED_COLUMN),
    ONDO_MAPI_ERROR(MAPI_E_BAD_VALUE),
    ONDO_MAPI_ERROR(MAPI_E_INVALID_TYPE),
    ONDO_MAPI_ERROR(MAPI_E_TYPE_NO_SUPPORT),
    ONDO_MAPI_ERROR(MAPI_E_UNEXPECTED_TYPE),
    ONDO_MAPI_ERROR(MAPI_E_TOO_BIG),
    ONDO_MAPI_ERROR(MAPI_E_DECLINE_COPY),
    ONDO_MAPI_ERROR(MAPI_E_UNEXPECTED_ID),
    ONDO_MAPI_ERROR(MAPI_E_UNABLE_TO_COMPLETE),
    ONDO_MAPI_ERROR(MAPI_E_TIMEOUT),
    ONDO_MAPI_ERROR(MAPI_E_TABLE_EMPTY),
    ONDO_MAPI_ERROR(MAPI_E_TABLE_TOO_BIG),
    ONDO_MAPI_ERROR(MAPI_E_INVALID_BOOKMARK),
    ONDO_MAPI_ERROR(MAPI_E_WAIT),
    ONDO_MAPI_ERROR(MAPI_E_CANCEL),
    ONDO_MAPI_ERROR(MAPI_E_NOT_ME),
    ONDO_MAPI_ERROR(MAPI_E_CORRUPT_STORE),
    ONDO_MAPI_ERROR(MAPI_E_NOT_IN_QUEUE),
    ONDO_MAPI_ERROR(MAPI_E_NO_SUPPRESS),
    ONDO_MAPI_ERROR(MAPI_E_COLLISION),
    ONDO_MAPI_ERROR(MAPI_E_NOT_INITIALIZED),
    ONDO_MAPI_ERROR(MAPI_E_NON_STANDARD),
    ONDO_MAPI_ERROR(MAPI_E_NO_RECIPIENTS),
    ONDO_MAPI_ERROR(MAPI_E_SUBMITTED),
    ONDO_MAPI_ERROR(MAPI_E_HAS_FOLDERS),
    ONDO_MAPI_ERROR(MAPI_E_HAS_MESSAGES),
    ONDO_MAPI_ERROR(MAPI_E_FOLDER_CYCLE),
    ONDO_MAPI_ERROR(MAPI_E_AMBIGUOUS_RECIP),
};
#undef ONDO_MAPI_ERROR
static_assert(std::size(kErrorNames) == 68);

// The last error of the first of the five interfaces the object has.
template <class I, class... Rest>
bool LastError(platform::IUnknown* object, platform::HRESULT code, MAPIERROR* error) {
  I* view = nullptr;
  if (Succeeded(object->QueryInterface(I::kIid, reinterpret_cast<void**>(&view))) && view) {
    const bool ok = Succeeded(view->GetLastError(code, 0, error)) && !error->lpszError.empty();
    view->Release();
    return ok;
  }
  if constexpr (sizeof...(Rest) > 0) return LastError<Rest...>(object, code, error);
  return false;
}

}  // namespace

std::string MapiErrorName(platform::HRESULT code) {
  for (const ErrorName& e : kErrorNames)
    if (e.code == code) return e.name;
  return {};
}

std::string MapiErrorText(const std::string& context, platform::HRESULT code, platform::IUnknown* object) {
  std::string name = MapiErrorName(code);
  if (name.empty()) {
    char hex[9];
    std::snprintf(hex, sizeof hex, "%08X", static_cast<unsigned>(code));
    name = hex;
  }
  MAPIERROR error;
  if (code == MAPI_E_EXTENDED_ERROR && object &&
      LastError<IMAPIProp, IMAPITable, IMAPISession, IProfAdmin, IMsgServiceAdmin>(object, code, &error))
    name += ": " + error.lpszError + " (" + std::to_string(error.ulLowLevelError) + ") in " + error.lpszComponent +
            " (" + std::to_string(error.ulContext) + ")";
  return context + " ERRORCODE: " + name;
}

void LogMapiError(const std::string& context, platform::HRESULT code, platform::IUnknown* object) {
  LogEmailScan(MapiErrorText(context, code, object), 1);
}

}  // namespace ondo

#pragma once
// Named properties of a .pst: the file's name-to-id map (node 0x61) read
// into property ids.
#include <libpff.h>

#include <vector>

#include "platform/mapi/mapidefs.h"

namespace ondo::platform::mapi {

// The ids of `names` (PT_UNSPECIFIED tags); a name the map does not hold
// gives a PT_ERROR tag and the answer MAPI_W_ERRORS_RETURNED. The caller
// holds the file's lock.
HRESULT LookUpNames(libpff_file_t* file, const std::vector<MAPINAMEID>& names, SPropTagArray* tags);

// The GUID of 16 bytes in their stored order.
GUID GuidFromBytes(const std::string& bytes);

}  // namespace ondo::platform::mapi

#include "platform/mapi/pstnames.h"

#include "platform/mapi/codepage.h"
#include "platform/mapi/pffvalues.h"

namespace ondo::platform::mapi {

namespace {

constexpr std::uint32_t kNameToIdNode = 0x61;
constexpr ULONG kGuidStream = PROP_TAG(PT_BINARY, 0x0002);
constexpr ULONG kEntryStream = PROP_TAG(PT_BINARY, 0x0003);
constexpr ULONG kStringStream = PROP_TAG(PT_BINARY, 0x0004);
constexpr GUID PS_MAPI = MakeGuid("00020328-0000-0000-C000-000000000046");
constexpr GUID PS_PUBLIC_STRINGS = MakeGuid("00020329-0000-0000-C000-000000000046");

std::uint32_t Le(const std::string& s, std::size_t at, std::size_t n) {
  std::uint32_t v = 0;
  for (std::size_t i = n; i-- > 0;) v = v << 8 | static_cast<std::uint8_t>(s[at + i]);
  return v;
}

}  // namespace

GUID GuidFromBytes(const std::string& b) {
  GUID g;
  if (b.size() < 16) return g;
  g.data1 = Le(b, 0, 4);
  g.data2 = static_cast<std::uint16_t>(Le(b, 4, 2));
  g.data3 = static_cast<std::uint16_t>(Le(b, 6, 2));
  for (int i = 0; i < 8; ++i) g.data4[i] = static_cast<std::uint8_t>(b[8 + i]);
  return g;
}

HRESULT LookUpNames(libpff_file_t* file, const std::vector<MAPINAMEID>& names, SPropTagArray* tags) {
  tags->assign(names.size(), PROP_TAG(PT_ERROR, 0));
  PffError error;
  PffItem map;
  std::string guids, entries, strings;
  if (libpff_file_get_item_by_identifier(file, kNameToIdNode, map.Out(), error.Out()) == 1 && map) {
    guids = ReadItemValue(map.Get(), 0, kGuidStream, {}).bin;
    entries = ReadItemValue(map.Get(), 0, kEntryStream, {}).bin;
    strings = ReadItemValue(map.Get(), 0, kStringStream, {}).bin;
  }
  bool missing = false;
  for (std::size_t n = 0; n < names.size(); ++n) {
    const MAPINAMEID& name = names[n];
    for (std::size_t at = 0; at + 8 <= entries.size(); at += 8) {
      const std::uint32_t key = Le(entries, at, 4);
      const std::uint32_t guidField = Le(entries, at + 4, 2);
      const std::uint32_t index = Le(entries, at + 6, 2);
      const bool isString = guidField & 1;
      const std::uint32_t guidIndex = guidField >> 1;
      GUID guid;
      if (guidIndex == 1) guid = PS_MAPI;
      else if (guidIndex == 2) guid = PS_PUBLIC_STRINGS;
      else if (guidIndex >= 3 && (guidIndex - 3) * 16 + 16 <= guids.size())
        guid = GuidFromBytes(guids.substr((guidIndex - 3) * 16, 16));
      else continue;
      if (!(guid == name.lpguid) || isString != name.isName) continue;
      if (isString) {
        if (key + 4 > strings.size()) continue;
        const std::uint32_t length = Le(strings, key, 4);
        if (length > strings.size() - key - 4) continue;
        if (Utf16LeToUtf8(strings.substr(key + 4, length)) != name.name) continue;
      } else if (key != static_cast<std::uint32_t>(name.lID)) {
        continue;
      }
      (*tags)[n] = PROP_TAG(PT_UNSPECIFIED, 0x8000 + index);
      break;
    }
    if (PROP_TYPE((*tags)[n]) == PT_ERROR) missing = true;
  }
  return missing ? MAPI_W_ERRORS_RETURNED : S_OK;
}

}  // namespace ondo::platform::mapi

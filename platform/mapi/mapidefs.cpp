/*
 * Builds property values, each factory filling only the member its type uses, and provides the hex
 * and ordering helpers.
 */
#include "platform/mapi/mapidefs.h"

#include <utility>

namespace ondo::platform::mapi {

SPropValue SPropValue::Long(ULONG tag, std::int32_t value) {
  SPropValue v;
  v.ulPropTag = tag;
  v.l = value;
  return v;
}

SPropValue SPropValue::Bool(ULONG tag, bool value) { return Long(tag, value ? 1 : 0); }

SPropValue SPropValue::Time(ULONG tag, std::int64_t fileTime) {
  SPropValue v;
  v.ulPropTag = tag;
  v.li = fileTime;
  return v;
}

SPropValue SPropValue::Bytes(ULONG tag, std::string value) {
  SPropValue v;
  v.ulPropTag = tag;
  v.bin = std::move(value);
  return v;
}

SPropValue SPropValue::Error(ULONG tag, HRESULT code) {
  SPropValue v;
  // The id survives while the type changes: PR_SUBJECT, 0x0037001E, becomes 0x0037000A.
  v.ulPropTag = CHANGE_PROP_TYPE(tag, PT_ERROR);
  v.err = code;
  return v;
}

std::string HexOf(const std::string& bytes) {
  static const char* digits = "0123456789ABCDEF";
  std::string out;
  out.reserve(bytes.size() * 2);
  // The unsigned type keeps bytes from 0x80 up from giving a negative index.
  for (unsigned char c : bytes) {
    out.push_back(digits[c >> 4]);
    out.push_back(digits[c & 15]);
  }
  return out;
}

int CompareValues(const SPropValue& a, const SPropValue& b) {
  auto order = [](auto x, auto y) { return x < y ? -1 : (y < x ? 1 : 0); };
  // The type of `a` alone selects the member read from both values, so `b` must hold the same
  // kind. Strings compare bytewise, without regard to locale.
  switch (a.Type()) {
    case PT_SYSTIME:
    case PT_I8: return order(a.li, b.li);
    case PT_DOUBLE:
    case PT_APPTIME: return order(a.d, b.d);
    case PT_STRING8:
    case PT_BINARY: return order(a.bin, b.bin);
    default: return order(a.l, b.l);
  }
}

}  // namespace ondo::platform::mapi

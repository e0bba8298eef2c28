#include "sources/outlook/propertytext.h"

#include <cstdio>

#include "core/text/numbers.h"
#include "scanning/scanlog.h"
#include "store/mail/maildates.h"

namespace ondo {

using namespace platform;
using namespace platform::mapi;

namespace {

// The length of `text` without a last character that the cut left
// incomplete.
std::size_t CompleteUtf8Length(const std::string& text) {
  if (text.empty()) return 0;
  std::size_t start = text.size() - 1;
  while (start > 0 && text.size() - start < 4 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) --start;
  const unsigned char lead = static_cast<unsigned char>(text[start]);
  const std::size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
  return text.size() - start < length ? start : text.size();
}

}  // namespace

bool IsNotEnoughMemoryError(const SPropValue& value) {
  return PropType(value) == PT_ERROR && value.err == MAPI_E_NOT_ENOUGH_MEMORY;
}

std::string MultiStringPropText(const SPropValue& value) {
  if (PropType(value) != PT_MV_STRING8) return {};
  std::string text;
  for (std::size_t i = 0; i < value.mv.size(); ++i) text += (i ? ", " : "") + value.mv[i];
  return text;
}

std::string Int64PropText(const SPropValue& value) {
  const ULONG type = PropType(value);
  if (type != PT_SYSTIME && type != PT_I8 && type != PT_CURRENCY) return "0";
  return std::to_string(value.li);
}

std::string FileTimeTextToDateText(const std::string& fileTimeText) {
  std::int64_t fileTime = 0;
  if (!TextToInt64(fileTimeText, fileTime)) return "0.0";
  return FormatGeneral(FileTimeToLocalDateTime(static_cast<std::uint64_t>(fileTime)));
}

bool ReadPropertyStream(IMAPIProp* object, ULONG tag, std::string& text, std::size_t maximum) {
  text.clear();
  if (!object) return false;
  ComPtr<IUnknown> opened;
  if (Failed(object->OpenProperty(tag, IStream::kIid, 0, 0, opened.ReleaseAndGetAddressOf())) || !opened) return false;
  ComPtr<IStream> stream;
  if (Failed(opened.As(&stream))) return false;
  if (tag == PR_RTF_COMPRESSED) {
    ComPtr<IStream> plain;
    if (Failed(WrapCompressedRTFStream(stream.Get(), 0, plain.ReleaseAndGetAddressOf())) || !plain) return false;
    stream = plain;
  }
  std::uint64_t size = 0;
  if (Failed(stream->Stat(&size, STATFLAG_NONAME)) || size == 0) return false;
  const std::uint64_t wanted = maximum && size > maximum ? maximum : size;
  if (wanted > 0xFFFFFFFFu) return false;
  text.resize(static_cast<std::size_t>(wanted));
  ULONG read = 0;
  if (Failed(stream->Read(text.data(), static_cast<ULONG>(wanted), &read)) || read != wanted) {
    text.clear();
    return false;
  }
  if (wanted < size && PropType(tag) == PT_STRING8) text.resize(CompleteUtf8Length(text));
  return true;
}

void SetEntryIdFromRow(TMapiItem& item, const SRow& row, std::size_t& column, bool log) {
  item.Clear();
  if (column >= row.lpProps.size()) return;
  const SPropValue* chosen = &row.lpProps[column];
  ++column;
  const bool longTerm = PropType(*chosen) == PT_BINARY;
  if (!longTerm) {
    if (column >= row.lpProps.size()) return;
    chosen = &row.lpProps[column];
  }
  if (PropType(*chosen) != PT_BINARY) return;
  item.SetEntryId(chosen->bin);
  if (log) {
    char address[9];
    std::snprintf(address, sizeof address, "%08X", static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(chosen->bin.data())));
    LogEmailScan(std::string(longTerm ? "Entry Id Prop (Binary): " : "Entry Id Prop: ") +
                     std::to_string(chosen->bin.size()) + " " + address,
                 2);
  }
}

}  // namespace ondo

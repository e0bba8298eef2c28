#include "platform/mapi/pffvalues.h"

#include <cstring>

#include "platform/mapi/codepage.h"

namespace ondo::platform::mapi {

namespace {

constexpr std::size_t kEntryIdSize = 24;

std::uint64_t LittleEndian(const std::string& data, std::size_t bytes) {
  std::uint64_t v = 0;
  for (std::size_t i = bytes; i-- > 0;) v = v << 8 | static_cast<std::uint8_t>(data[i]);
  return v;
}

void TrimNuls(std::string& s, std::size_t width) {
  while (s.size() >= width && s.compare(s.size() - width, width, std::string(width, '\0')) == 0)
    s.resize(s.size() - width);
}

std::string StringOf(std::string data, ULONG storedType, std::uint32_t codePage) {
  if (storedType == PT_UNICODE) {
    TrimNuls(data, 2);
    return Utf16LeToUtf8(data);
  }
  TrimNuls(data, 1);
  return CodePageToUtf8(data, codePage);
}

// The strings of a multi-valued entry: a count, that many offsets, then the
// values back to back. Offsets outside the data end the list.
std::vector<std::string> MultiValues(const std::string& data, ULONG storedType, std::uint32_t codePage) {
  std::vector<std::string> values;
  if (data.size() < 4) return values;
  const std::uint64_t count = LittleEndian(data, 4);
  if (count > (data.size() - 4) / 4) return values;
  for (std::uint64_t i = 0; i < count; ++i) {
    const std::uint64_t from = LittleEndian(data.substr(4 + 4 * i, 4), 4);
    const std::uint64_t to = i + 1 < count ? LittleEndian(data.substr(4 + 4 * (i + 1), 4), 4) : data.size();
    if (from > to || to > data.size()) break;
    std::string one = data.substr(from, to - from);
    values.push_back(storedType == PT_MV_BINARY ? one : StringOf(one, storedType & ~MV_FLAG, codePage));
  }
  return values;
}

SPropValue ValueOf(libpff_record_entry_t* entry, ULONG askedTag, const ValueReading& reading) {
  PffError error;
  uint32_t storedType = 0, id = 0;
  if (libpff_record_entry_get_value_type(entry, &storedType, error.Out()) != 1 ||
      libpff_record_entry_get_entry_type(entry, &id, error.Out()) != 1)
    return SPropValue::Error(askedTag, MAPI_E_CORRUPT_DATA);
  ULONG type = PROP_TYPE(askedTag) == PT_UNSPECIFIED ? storedType : PROP_TYPE(askedTag);
  if (type == PT_UNICODE) type = PT_STRING8;
  if (type == PT_MV_UNICODE) type = PT_MV_STRING8;
  const ULONG tag = PROP_TAG(type, id);
  size_t size = 0;
  if (libpff_record_entry_get_data_size(entry, &size, error.Out()) != 1)
    return SPropValue::Error(tag, MAPI_E_CORRUPT_DATA);
  const bool big = storedType == PT_STRING8 || storedType == PT_UNICODE || storedType == PT_BINARY;
  if (big && reading.threshold && size > reading.threshold) return SPropValue::Error(tag, MAPI_E_NOT_ENOUGH_MEMORY);
  std::string data(size, '\0');
  if (size && libpff_record_entry_get_data(entry, reinterpret_cast<uint8_t*>(data.data()), size, error.Out()) != 1)
    return SPropValue::Error(tag, MAPI_E_CORRUPT_DATA);
  SPropValue v;
  v.ulPropTag = tag;
  switch (storedType) {
    case PT_I2:
    case PT_LONG:
    case PT_BOOLEAN:
      if (data.empty()) return SPropValue::Error(tag, MAPI_E_CORRUPT_DATA);
      v.l = static_cast<std::int32_t>(LittleEndian(data, std::min<std::size_t>(data.size(), 4)));
      if (storedType == PT_I2) v.l = static_cast<std::int16_t>(v.l);
      if (storedType == PT_BOOLEAN) v.l = v.l != 0;
      break;
    case PT_SYSTIME:
    case PT_I8:
    case PT_CURRENCY:
      if (data.size() < 8) return SPropValue::Error(tag, MAPI_E_CORRUPT_DATA);
      v.li = static_cast<std::int64_t>(LittleEndian(data, 8));
      break;
    case PT_DOUBLE:
    case PT_APPTIME:
      if (data.size() < 8) return SPropValue::Error(tag, MAPI_E_CORRUPT_DATA);
      std::memcpy(&v.d, data.data(), 8);
      break;
    case PT_STRING8:
    case PT_UNICODE:
      v.bin = StringOf(std::move(data), storedType, reading.codePage);
      // A stored subject may begin with 0x01 and the length of its prefix
      // ("RE: "); MAPI hands the subject out without the two marks.
      if (id == PROP_ID(PR_SUBJECT) && v.bin.size() >= 2 && v.bin[0] == '\x01') v.bin.erase(0, 2);
      break;
    case PT_MV_STRING8:
    case PT_MV_UNICODE:
    case PT_MV_BINARY: v.mv = MultiValues(data, storedType, reading.codePage); break;
    default: v.bin = std::move(data); break;
  }
  // A caller that asked for another type than the stored one gets the
  // mismatch as MAPI answers it.
  const bool sameKind = type == storedType || (type == PT_STRING8 && storedType == PT_UNICODE) ||
                        (type == PT_MV_STRING8 && storedType == PT_MV_UNICODE);
  if (!sameKind) return SPropValue::Error(tag, MAPI_E_NOT_FOUND);
  return v;
}

}  // namespace

PffError::~PffError() {
  if (error_) libpff_error_free(&error_);
}

std::string PffError::Text() const {
  if (!error_) return {};
  char text[512] = {};
  if (libpff_error_sprint(error_, text, sizeof text) < 0) return "libpff error";
  return text;
}

PffFile::~PffFile() {
  if (!file) return;
  PffError error;
  libpff_file_close(file, error.Out());
  libpff_file_free(&file, nullptr);
}

PffItem& PffItem::operator=(PffItem&& other) noexcept {
  if (this != &other) {
    Reset();
    item_ = other.item_;
    other.item_ = nullptr;
  }
  return *this;
}

void PffItem::Reset() {
  if (item_) libpff_item_free(&item_, nullptr);
  item_ = nullptr;
}

std::string NodeEntryId(const PffFile& file, std::uint32_t nodeId) {
  std::string id(4, '\0');
  id += file.recordKey;
  for (int i = 0; i < 4; ++i) id.push_back(static_cast<char>(nodeId >> (8 * i) & 0xFF));
  return id;
}

bool EntryIdNode(const PffFile& file, const std::string& entryId, std::uint32_t* nodeId) {
  if (entryId.size() != kEntryIdSize || entryId.compare(4, 16, file.recordKey) != 0) return false;
  *nodeId = static_cast<std::uint32_t>(LittleEndian(entryId.substr(20), 4));
  return true;
}

SPropValue ReadItemValue(libpff_item_t* item, int set, ULONG tag, const ValueReading& reading) {
  PffError error;
  libpff_record_set_t* records = nullptr;
  if (libpff_item_get_record_set_by_index(item, set, &records, error.Out()) != 1)
    return SPropValue::Error(tag, MAPI_E_CORRUPT_DATA);
  libpff_record_entry_t* entry = nullptr;
  const uint8_t flags = LIBPFF_ENTRY_VALUE_FLAG_MATCH_ANY_VALUE_TYPE | LIBPFF_ENTRY_VALUE_FLAG_IGNORE_NAME_TO_ID_MAP;
  const int found = libpff_record_set_get_entry_by_type(records, PROP_ID(tag), 0, &entry, flags, error.Out());
  SPropValue value = found == 1 ? ValueOf(entry, tag, reading)
                                : SPropValue::Error(tag, found == 0 ? MAPI_E_NOT_FOUND : MAPI_E_CORRUPT_DATA);
  if (entry) libpff_record_entry_free(&entry, nullptr);
  libpff_record_set_free(&records, nullptr);
  return value;
}

HRESULT ReadAllItemValues(libpff_item_t* item, int set, const ValueReading& reading,
                          std::vector<SPropValue>* values) {
  PffError error;
  libpff_record_set_t* records = nullptr;
  if (libpff_item_get_record_set_by_index(item, set, &records, error.Out()) != 1) return MAPI_E_CORRUPT_DATA;
  int count = 0;
  HRESULT hr = S_OK;
  if (libpff_record_set_get_number_of_entries(records, &count, error.Out()) != 1) hr = MAPI_E_CORRUPT_DATA;
  for (int i = 0; Succeeded(hr) && i < count; ++i) {
    libpff_record_entry_t* entry = nullptr;
    if (libpff_record_set_get_entry_by_index(records, i, &entry, error.Out()) != 1) {
      hr = MAPI_E_CORRUPT_DATA;
      break;
    }
    values->push_back(ValueOf(entry, PROP_TAG(PT_UNSPECIFIED, 0), reading));
    libpff_record_entry_free(&entry, nullptr);
  }
  libpff_record_set_free(&records, nullptr);
  return hr;
}

int RecordSetCount(libpff_item_t* item) {
  PffError error;
  int count = 0;
  return libpff_item_get_number_of_record_sets(item, &count, error.Out()) == 1 ? count : 0;
}

}  // namespace ondo::platform::mapi

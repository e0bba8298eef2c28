/*
 * Defines the constants and value types that the MAPI interfaces pass around. A property tag packs
 * an id and a type into 32 bits, and that type decides which SPropValue member carries the data.
 * Failures travel in two ways: as the HRESULT of a call, or inside a single value whose tag type
 * is PT_ERROR. The data types own their contents through std::string and std::vector, so copying
 * one copies everything it holds and nothing has to be freed by hand.
 */
#pragma once
// The MAPI vocabulary the program speaks: property types and tags, result
// codes, table and logon constants (values from the public MAPI
// documentation), and the plain data the calls exchange: property values,
// rows, restrictions and the extended-error record.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/com.h"
#include "platform/simplemapi.h"

namespace ondo::platform::mapi {

using ULONG = std::uint32_t;

// ---- Property types and tags ------------------------------------------------

inline constexpr ULONG PT_UNSPECIFIED = 0x0000;
// The type of a default-constructed SPropValue, so an unset value is not mistaken for an error.
inline constexpr ULONG PT_NULL = 0x0001;
inline constexpr ULONG PT_I2 = 0x0002;
inline constexpr ULONG PT_LONG = 0x0003;
inline constexpr ULONG PT_R4 = 0x0004;
inline constexpr ULONG PT_DOUBLE = 0x0005;
inline constexpr ULONG PT_CURRENCY = 0x0006;
inline constexpr ULONG PT_APPTIME = 0x0007;
// Replaces a tag's own type when the value could not be delivered; the id still says which
// property was meant.
inline constexpr ULONG PT_ERROR = 0x000A;
// Carried as 0 or 1 in SPropValue::l, so it compares like a PT_LONG.
inline constexpr ULONG PT_BOOLEAN = 0x000B;
inline constexpr ULONG PT_OBJECT = 0x000D;
inline constexpr ULONG PT_I8 = 0x0014;
// The type of the string tags below; in this program its bytes are UTF-8, whatever 8-bit charset
// the store used.
inline constexpr ULONG PT_STRING8 = 0x001E;
// None of the tags below has this type; text is exchanged as PT_STRING8.
inline constexpr ULONG PT_UNICODE = 0x001F;
inline constexpr ULONG PT_SYSTIME = 0x0040;
inline constexpr ULONG PT_CLSID = 0x0048;
inline constexpr ULONG PT_BINARY = 0x0102;
// Marks a multi-valued type and is combined with the base type: 0x1000 | 0x001E gives 0x101E for
// PT_MV_STRING8.
inline constexpr ULONG MV_FLAG = 0x1000;
inline constexpr ULONG PT_MV_STRING8 = MV_FLAG | PT_STRING8;
inline constexpr ULONG PT_MV_UNICODE = MV_FLAG | PT_UNICODE;
inline constexpr ULONG PT_MV_BINARY = MV_FLAG | PT_BINARY;

// The id fills the upper 16 bits and the type the lower 16: PROP_TAG(PT_STRING8, 0x0037) is
// 0x0037001E. The type comes first in the argument list, and swapped arguments still compile.
// Nothing is masked, so a type above 0xFFFF would spill into the id.
constexpr ULONG PROP_TAG(ULONG type, ULONG id) { return id << 16 | type; }
// The MV_FLAG bit lies inside these 16 bits and stays in the result.
constexpr ULONG PROP_TYPE(ULONG tag) { return tag & 0xFFFF; }
// To find a property whatever its type, compare ids and not whole tags, since an error value
// carries a different type.
constexpr ULONG PROP_ID(ULONG tag) { return tag >> 16; }
// Keeps the id and overwrites the whole type, including MV_FLAG: 0x10130102 with PT_STRING8
// becomes 0x1013001E.
constexpr ULONG CHANGE_PROP_TYPE(ULONG tag, ULONG type) { return (tag & 0xFFFF0000u) | type; }

inline constexpr ULONG PR_MESSAGE_CLASS = PROP_TAG(PT_STRING8, 0x001A);
inline constexpr ULONG PR_SUBJECT = PROP_TAG(PT_STRING8, 0x0037);
// Times are PT_SYSTIME, so the value is read from SPropValue::li and not from l.
inline constexpr ULONG PR_CLIENT_SUBMIT_TIME = PROP_TAG(PT_SYSTIME, 0x0039);
inline constexpr ULONG PR_SENDER_NAME = PROP_TAG(PT_STRING8, 0x0C1A);
inline constexpr ULONG PR_SENDER_EMAIL_ADDRESS = PROP_TAG(PT_STRING8, 0x0C1F);
inline constexpr ULONG PR_RECIPIENT_TYPE = PROP_TAG(PT_LONG, 0x0C15);
inline constexpr ULONG PR_MESSAGE_DELIVERY_TIME = PROP_TAG(PT_SYSTIME, 0x0E06);
inline constexpr ULONG PR_MESSAGE_FLAGS = PROP_TAG(PT_LONG, 0x0E07);
// As a PT_LONG it sits in a signed 32-bit member, which ends at 2147483647.
inline constexpr ULONG PR_MESSAGE_SIZE = PROP_TAG(PT_LONG, 0x0E08);
inline constexpr ULONG PR_PARENT_ENTRYID = PROP_TAG(PT_BINARY, 0x0E09);
// The number that IMessage::OpenAttach takes; it identifies the attachment and need not equal its
// row position in the table.
inline constexpr ULONG PR_ATTACH_NUM = PROP_TAG(PT_LONG, 0x0E21);
inline constexpr ULONG PR_BODY = PROP_TAG(PT_STRING8, 0x1000);
inline constexpr ULONG PR_RTF_COMPRESSED = PROP_TAG(PT_BINARY, 0x1009);
// Shares id 0x1013 with the next tag, so PROP_ID cannot tell them apart; only the type says
// whether bytes or text are wanted.
inline constexpr ULONG PR_HTML = PROP_TAG(PT_BINARY, 0x1013);
// The same property read as text.
inline constexpr ULONG PR_BODY_HTML = PROP_TAG(PT_STRING8, 0x1013);
inline constexpr ULONG PR_IMPORTANCE = PROP_TAG(PT_LONG, 0x0017);
inline constexpr ULONG PR_SENSITIVITY = PROP_TAG(PT_LONG, 0x0036);
inline constexpr ULONG PR_RECORD_KEY = PROP_TAG(PT_BINARY, 0x0FF9);
inline constexpr ULONG PR_STORE_RECORD_KEY = PROP_TAG(PT_BINARY, 0x0FFA);
inline constexpr ULONG PR_STORE_ENTRYID = PROP_TAG(PT_BINARY, 0x0FFB);
inline constexpr ULONG PR_OBJECT_TYPE = PROP_TAG(PT_LONG, 0x0FFE);
// Entry ids are opaque bytes that may contain zeros. They arrive in SPropValue::bin, the same
// std::string type that the OpenEntry methods take.
inline constexpr ULONG PR_ENTRYID = PROP_TAG(PT_BINARY, 0x0FFF);
inline constexpr ULONG PR_DISPLAY_NAME = PROP_TAG(PT_STRING8, 0x3001);
inline constexpr ULONG PR_EMAIL_ADDRESS = PROP_TAG(PT_STRING8, 0x3003);
inline constexpr ULONG PR_PROVIDER_DISPLAY = PROP_TAG(PT_STRING8, 0x3006);
inline constexpr ULONG PR_CREATION_TIME = PROP_TAG(PT_SYSTIME, 0x3007);
inline constexpr ULONG PR_LAST_MODIFICATION_TIME = PROP_TAG(PT_SYSTIME, 0x3008);
inline constexpr ULONG PR_RESOURCE_FLAGS = PROP_TAG(PT_LONG, 0x3009);
inline constexpr ULONG PR_DEFAULT_STORE = PROP_TAG(PT_BOOLEAN, 0x3400);
inline constexpr ULONG PR_IPM_SUBTREE_ENTRYID = PROP_TAG(PT_BINARY, 0x35E0);
inline constexpr ULONG PR_IPM_OUTBOX_ENTRYID = PROP_TAG(PT_BINARY, 0x35E2);
inline constexpr ULONG PR_IPM_WASTEBASKET_ENTRYID = PROP_TAG(PT_BINARY, 0x35E3);
inline constexpr ULONG PR_IPM_SENTMAIL_ENTRYID = PROP_TAG(PT_BINARY, 0x35E4);
inline constexpr ULONG PR_FINDER_ENTRYID = PROP_TAG(PT_BINARY, 0x35E7);
inline constexpr ULONG PR_CONTENT_COUNT = PROP_TAG(PT_LONG, 0x3602);
inline constexpr ULONG PR_CONTENT_UNREAD = PROP_TAG(PT_LONG, 0x3603);
inline constexpr ULONG PR_SUBFOLDERS = PROP_TAG(PT_BOOLEAN, 0x360A);
inline constexpr ULONG PR_CONTAINER_CLASS = PROP_TAG(PT_STRING8, 0x3613);
inline constexpr ULONG PR_ATTACH_DATA_BIN = PROP_TAG(PT_BINARY, 0x3701);
// The same id as PR_ATTACH_DATA_BIN but of object type: this one is opened through OpenProperty as
// an IMessage, while the other yields bytes.
inline constexpr ULONG PR_ATTACH_DATA_OBJ = PROP_TAG(PT_OBJECT, 0x3701);
inline constexpr ULONG PR_ATTACH_FILENAME = PROP_TAG(PT_STRING8, 0x3704);
inline constexpr ULONG PR_ATTACH_METHOD = PROP_TAG(PT_LONG, 0x3705);
inline constexpr ULONG PR_ATTACH_LONG_FILENAME = PROP_TAG(PT_STRING8, 0x3707);
inline constexpr ULONG PR_DEFAULT_PROFILE = PROP_TAG(PT_BOOLEAN, 0x3D04);
inline constexpr ULONG PR_SERVICE_NAME = PROP_TAG(PT_STRING8, 0x3D09);
// Binary as well; its bytes are the `uid` by which IMsgServiceAdmin configures or deletes a
// service.
inline constexpr ULONG PR_SERVICE_UID = PROP_TAG(PT_BINARY, 0x3D0C);
// A Windows code page number, such as 65001 for UTF-8, not a charset name.
inline constexpr ULONG PR_INTERNET_CPID = PROP_TAG(PT_LONG, 0x3FDE);
inline constexpr ULONG PR_MESSAGE_CODEPAGE = PROP_TAG(PT_LONG, 0x3FFD);
inline constexpr ULONG PR_LONGTERM_ENTRYID_FROM_TABLE = PROP_TAG(PT_BINARY, 0x6670);
inline constexpr ULONG PR_PST_PATH = PROP_TAG(PT_STRING8, 0x6700);

// This and the next constant are values of PR_ATTACH_METHOD, not bits: 5 includes bit 1, so test
// with equality and not with &.
inline constexpr ULONG ATTACH_BY_VALUE = 1;
inline constexpr ULONG ATTACH_EMBEDDED_MSG = 5;
// Unlike the attachment methods, this is a single bit of PR_RESOURCE_FLAGS and may be combined
// with others, so test it with &.
inline constexpr ULONG STATUS_NO_DEFAULT_STORE = 0x00000040;

// ---- Result codes -----------------------------------------------------------

constexpr HRESULT MapiCode(std::uint32_t value) { return static_cast<HRESULT>(value); }

// This code and the next four have the values of the general COM errors E_FAIL, E_OUTOFMEMORY,
// E_INVALIDARG, E_NOINTERFACE and E_ACCESSDENIED, so the value alone does not show whether MAPI or
// COM raised it.
inline constexpr HRESULT MAPI_E_CALL_FAILED = MapiCode(0x80004005u);
// Inside a PT_ERROR value from GetProps this can simply mean that the property is too large to
// return inline; OpenProperty then reads it as a stream.
inline constexpr HRESULT MAPI_E_NOT_ENOUGH_MEMORY = MapiCode(0x8007000Eu);
inline constexpr HRESULT MAPI_E_INVALID_PARAMETER = MapiCode(0x80070057u);
inline constexpr HRESULT MAPI_E_INTERFACE_NOT_SUPPORTED = MapiCode(0x80004002u);
inline constexpr HRESULT MAPI_E_NO_ACCESS = MapiCode(0x80070005u);
// From here on the failures use the 0x8004 prefix, COM's interface-specific facility, whose codes
// have meaning only together with the interface that returned them.
inline constexpr HRESULT MAPI_E_NO_SUPPORT = MapiCode(0x80040102u);
inline constexpr HRESULT MAPI_E_BAD_CHARWIDTH = MapiCode(0x80040103u);
inline constexpr HRESULT MAPI_E_STRING_TOO_LONG = MapiCode(0x80040105u);
inline constexpr HRESULT MAPI_E_UNKNOWN_FLAGS = MapiCode(0x80040106u);
inline constexpr HRESULT MAPI_E_INVALID_ENTRYID = MapiCode(0x80040107u);
inline constexpr HRESULT MAPI_E_INVALID_OBJECT = MapiCode(0x80040108u);
inline constexpr HRESULT MAPI_E_OBJECT_CHANGED = MapiCode(0x80040109u);
inline constexpr HRESULT MAPI_E_OBJECT_DELETED = MapiCode(0x8004010Au);
inline constexpr HRESULT MAPI_E_BUSY = MapiCode(0x8004010Bu);
inline constexpr HRESULT MAPI_E_NOT_ENOUGH_DISK = MapiCode(0x8004010Du);
inline constexpr HRESULT MAPI_E_NOT_ENOUGH_RESOURCES = MapiCode(0x8004010Eu);
// Reported both as a call's result, for example when FindRow has no match, and inside a PT_ERROR
// value for a property the object lacks.
inline constexpr HRESULT MAPI_E_NOT_FOUND = MapiCode(0x8004010Fu);
inline constexpr HRESULT MAPI_E_VERSION = MapiCode(0x80040110u);
inline constexpr HRESULT MAPI_E_LOGON_FAILED = MapiCode(0x80040111u);
inline constexpr HRESULT MAPI_E_SESSION_LIMIT = MapiCode(0x80040112u);
inline constexpr HRESULT MAPI_E_USER_CANCEL = MapiCode(0x80040113u);
inline constexpr HRESULT MAPI_E_UNABLE_TO_ABORT = MapiCode(0x80040114u);
inline constexpr HRESULT MAPI_E_NETWORK_ERROR = MapiCode(0x80040115u);
inline constexpr HRESULT MAPI_E_DISK_ERROR = MapiCode(0x80040116u);
inline constexpr HRESULT MAPI_E_TOO_COMPLEX = MapiCode(0x80040117u);
inline constexpr HRESULT MAPI_E_BAD_COLUMN = MapiCode(0x80040118u);
inline constexpr HRESULT MAPI_E_EXTENDED_ERROR = MapiCode(0x80040119u);
inline constexpr HRESULT MAPI_E_COMPUTED = MapiCode(0x8004011Au);
inline constexpr HRESULT MAPI_E_CORRUPT_DATA = MapiCode(0x8004011Bu);
inline constexpr HRESULT MAPI_E_UNCONFIGURED = MapiCode(0x8004011Cu);
inline constexpr HRESULT MAPI_E_FAILONEPROVIDER = MapiCode(0x8004011Du);
inline constexpr HRESULT MAPI_E_UNKNOWN_CPID = MapiCode(0x8004011Eu);
inline constexpr HRESULT MAPI_E_UNKNOWN_LCID = MapiCode(0x8004011Fu);
inline constexpr HRESULT MAPI_E_PASSWORD_CHANGE_REQUIRED = MapiCode(0x80040120u);
inline constexpr HRESULT MAPI_E_PASSWORD_EXPIRED = MapiCode(0x80040121u);
inline constexpr HRESULT MAPI_E_INVALID_WORKSTATION_ACCOUNT = MapiCode(0x80040122u);
inline constexpr HRESULT MAPI_E_INVALID_ACCESS_TIME = MapiCode(0x80040123u);
inline constexpr HRESULT MAPI_E_ACCOUNT_DISABLED = MapiCode(0x80040124u);
inline constexpr HRESULT MAPI_E_END_OF_SESSION = MapiCode(0x80040200u);
inline constexpr HRESULT MAPI_E_UNKNOWN_ENTRYID = MapiCode(0x80040201u);
inline constexpr HRESULT MAPI_E_MISSING_REQUIRED_COLUMN = MapiCode(0x80040202u);
inline constexpr HRESULT MAPI_E_BAD_VALUE = MapiCode(0x80040301u);
inline constexpr HRESULT MAPI_E_INVALID_TYPE = MapiCode(0x80040302u);
inline constexpr HRESULT MAPI_E_TYPE_NO_SUPPORT = MapiCode(0x80040303u);
inline constexpr HRESULT MAPI_E_UNEXPECTED_TYPE = MapiCode(0x80040304u);
inline constexpr HRESULT MAPI_E_TOO_BIG = MapiCode(0x80040305u);
inline constexpr HRESULT MAPI_E_DECLINE_COPY = MapiCode(0x80040306u);
inline constexpr HRESULT MAPI_E_UNEXPECTED_ID = MapiCode(0x80040307u);
inline constexpr HRESULT MAPI_E_UNABLE_TO_COMPLETE = MapiCode(0x80040400u);
inline constexpr HRESULT MAPI_E_TIMEOUT = MapiCode(0x80040401u);
inline constexpr HRESULT MAPI_E_TABLE_EMPTY = MapiCode(0x80040402u);
inline constexpr HRESULT MAPI_E_TABLE_TOO_BIG = MapiCode(0x80040403u);
inline constexpr HRESULT MAPI_E_INVALID_BOOKMARK = MapiCode(0x80040405u);
inline constexpr HRESULT MAPI_E_WAIT = MapiCode(0x80040500u);
inline constexpr HRESULT MAPI_E_CANCEL = MapiCode(0x80040501u);
inline constexpr HRESULT MAPI_E_NOT_ME = MapiCode(0x80040502u);
inline constexpr HRESULT MAPI_E_CORRUPT_STORE = MapiCode(0x80040600u);
inline constexpr HRESULT MAPI_E_NOT_IN_QUEUE = MapiCode(0x80040601u);
inline constexpr HRESULT MAPI_E_NO_SUPPRESS = MapiCode(0x80040602u);
inline constexpr HRESULT MAPI_E_COLLISION = MapiCode(0x80040604u);
inline constexpr HRESULT MAPI_E_NOT_INITIALIZED = MapiCode(0x80040605u);
inline constexpr HRESULT MAPI_E_NON_STANDARD = MapiCode(0x80040606u);
inline constexpr HRESULT MAPI_E_NO_RECIPIENTS = MapiCode(0x80040607u);
inline constexpr HRESULT MAPI_E_SUBMITTED = MapiCode(0x80040608u);
inline constexpr HRESULT MAPI_E_HAS_FOLDERS = MapiCode(0x80040609u);
inline constexpr HRESULT MAPI_E_HAS_MESSAGES = MapiCode(0x8004060Au);
inline constexpr HRESULT MAPI_E_FOLDER_CYCLE = MapiCode(0x8004060Bu);
inline constexpr HRESULT MAPI_E_AMBIGUOUS_RECIP = MapiCode(0x80040700u);

// The top bit is clear, so the usual COM success test passes. Callers have to check for this value
// explicitly and then look at each value with IsError.
inline constexpr HRESULT MAPI_W_ERRORS_RETURNED = MapiCode(0x00040380u);

// ---- Flags ------------------------------------------------------------------

inline constexpr ULONG MAPI_MODIFY = 0x00000001;
// Flag values are reused between calls: 0x00000002 is also MAPI_NEW_SESSION and TBL_BATCH. A flag
// has meaning only for the method it is passed to.
inline constexpr ULONG MAPI_CREATE = 0x00000002;
inline constexpr ULONG MDB_WRITE = 0x00000004;
inline constexpr ULONG MAPI_DEFERRED_ERRORS = 0x00000008;
// The same bit as MAPI_EXPLICIT_PROFILE and SERVICE_UI_ALLOWED, so open flags must not be
// forwarded to logon or service calls.
inline constexpr ULONG MAPI_BEST_ACCESS = 0x00000010;
// The top bit of the 32-bit word; it fits because ULONG is unsigned.
inline constexpr ULONG MAPI_UNICODE = 0x80000000;
// Equal to MAPI_MODIFY, but here it turns IMAPIFolder::CopyMessages from a copy into a move.
inline constexpr ULONG MESSAGE_MOVE = 0x00000001;
// Logon and profile administration (MAPI_LOGON_UI and the recipient types
// MAPI_TO and MAPI_CC are Simple MAPI's, the same values).
using ::ondo::platform::MAPI_CC;
using ::ondo::platform::MAPI_LOGON_UI;
using ::ondo::platform::MAPI_TO;
inline constexpr ULONG MAPI_NEW_SESSION = 0x00000002;
// With this flag an empty profile name no longer selects the default profile in MAPILogonEx.
inline constexpr ULONG MAPI_EXPLICIT_PROFILE = 0x00000010;
inline constexpr ULONG MAPI_EXTENDED = 0x00000020;
inline constexpr ULONG MAPI_NO_MAIL = 0x00008000;
inline constexpr ULONG MAPI_DEFAULT_SERVICES = 0x00000001;
inline constexpr ULONG SERVICE_UI_ALLOWED = 0x00000010;
// Object types.
inline constexpr ULONG MAPI_STORE = 1;
// Object types are plain numbers with gaps, not bits: 3, 5 and 7 all contain bit 1, so compare
// them with ==.
inline constexpr ULONG MAPI_FOLDER = 3;
inline constexpr ULONG MAPI_MESSAGE = 5;
inline constexpr ULONG MAPI_ATTACH = 7;
// Tables.
inline constexpr ULONG TBL_ASYNC = 0x00000001;
inline constexpr ULONG TBL_BATCH = 0x00000002;
// Table states are an enumeration as well. Complete is zero, and 9 and 11 share bits, so a mask
// test would confuse them.
inline constexpr ULONG TBLSTAT_COMPLETE = 0;
inline constexpr ULONG TBLSTAT_SORTING = 9;
inline constexpr ULONG TBLSTAT_SORT_ERROR = 10;
// The state that belongs to a column setting still in progress, as can follow SetColumns with
// TBL_ASYNC.
inline constexpr ULONG TBLSTAT_SETTING_COLS = 11;
inline constexpr ULONG TBLSTAT_SETCOL_ERROR = 13;
inline constexpr ULONG TBLSTAT_RESTRICTING = 14;
inline constexpr ULONG TBLSTAT_RESTRICT_ERROR = 15;
inline constexpr ULONG TBLTYPE_SNAPSHOT = 0;
using BOOKMARK = ULONG;
// The three origins follow the same numbering as in IStream::Seek: start, current position, end.
inline constexpr BOOKMARK BOOKMARK_BEGINNING = 0;
inline constexpr BOOKMARK BOOKMARK_CURRENT = 1;
inline constexpr BOOKMARK BOOKMARK_END = 2;
// Has the same value as RELOP_EQ but belongs in SRestriction::rt, not in relop.
inline constexpr ULONG RES_PROPERTY = 4;
// The operators read as "row value, operator, given value". In terms of CompareValues(row, given),
// RELOP_GE accepts 0 and 1, and RELOP_NE accepts -1 and 1.
inline constexpr ULONG RELOP_LT = 0;
inline constexpr ULONG RELOP_LE = 1;
inline constexpr ULONG RELOP_GT = 2;
inline constexpr ULONG RELOP_GE = 3;
inline constexpr ULONG RELOP_EQ = 4;
inline constexpr ULONG RELOP_NE = 5;
// Streams.
inline constexpr ULONG STGM_READ = 0x00000000;
inline constexpr ULONG STATFLAG_NONAME = 1;

// ---- Values -----------------------------------------------------------------

// One property value. The member that counts follows the tag's type:
// l (PT_LONG, PT_I2, PT_BOOLEAN as 0/1, PT_ERROR's code in err), d
// (PT_DOUBLE, PT_APPTIME), li (PT_SYSTIME as FILETIME ticks, PT_I8), bin
// (PT_BINARY, PT_STRING8 in UTF-8, PT_CLSID), mv (PT_MV_STRING8,
// PT_MV_BINARY).
struct SPropValue {
  // Starts as type PT_NULL with id 0, that is 0x00000001. The members below are separate fields
  // and not a union, so reading one that does not fit the type gives its default instead of
  // reinterpreted bits.
  ULONG ulPropTag = PROP_TAG(PT_NULL, 0);
  std::int32_t l = 0;
  // Meaningful only when IsError() is true. The S_OK default in other values says nothing about
  // the success of the call.
  HRESULT err = S_OK;
  double d = 0;
  // FILETIME counts 100-nanosecond steps from the start of 1601 in UTC, so one second is 10000000.
  std::int64_t li = 0;
  // The string's own length counts, so binary data may hold zero bytes; passing it on through
  // c_str() alone would cut it at the first one.
  std::string bin;
  // Multi-valued properties hold one entry per value here, and bin stays unused.
  std::vector<std::string> mv;

  // A multi-valued type keeps its flag: PT_MV_BINARY yields 0x1102, which does not equal
  // PT_BINARY.
  ULONG Type() const { return PROP_TYPE(ulPropTag); }
  bool IsError() const { return Type() == PT_ERROR; }

  static SPropValue Long(ULONG tag, std::int32_t value);
  static SPropValue Bool(ULONG tag, bool value);
  static SPropValue Time(ULONG tag, std::int64_t fileTime);
  // The tag is stored as given without checking its type, so the caller must pass one whose data
  // belongs in bin.
  static SPropValue Bytes(ULONG tag, std::string value);  // binary or string
  // PT_ERROR with the id of `tag`.
  static SPropValue Error(ULONG tag, HRESULT code);
};
using SPropTagArray = std::vector<ULONG>;

struct SRow {
  // An entry may be an error value whose tag differs from the requested one in its type, so a
  // lookup by full tag misses it while a lookup by PROP_ID finds it.
  std::vector<SPropValue> lpProps;
};
using SRowSet = std::vector<SRow>;

// Only the property restriction: rows whose `ulPropTag` value compares as
// `relop` to `value`.
struct SRestriction {
  ULONG rt = RES_PROPERTY;
  // The default is "greater than", so a test for equality has to set RELOP_EQ.
  ULONG relop = RELOP_GT;
  // Names the row's property to test. It is separate from value.ulPropTag, and the default 0 names
  // no property, so it has to be set.
  ULONG ulPropTag = 0;
  // Must have the same type as the tested property, because CompareValues reads the member chosen
  // by its first argument's type from both sides.
  SPropValue value;
};

// What GetLastError hands out.
struct MAPIERROR {
  // Empty when the object has no recorded failure, even though GetLastError itself then returns
  // S_OK.
  std::string lpszError;
  std::string lpszComponent;
  ULONG ulLowLevelError = 0;
  ULONG ulContext = 0;
};

// A named property: a property set and a number or a name.
struct MAPINAMEID {
  // The property set's GUID itself, held by value despite the pointer-like name. The same number
  // or name in another set is a different property.
  GUID lpguid;
  // Selects which of the two fields below identifies the property: name when true, lID when false.
  bool isName = false;
  std::int32_t lID = 0;
  std::string name;
};

// Upper-case hex of bytes.
std::string HexOf(const std::string& bytes);

// Compares two values of one type for a restriction: <0, 0, >0.
int CompareValues(const SPropValue& a, const SPropValue& b);

}  // namespace ondo::platform::mapi

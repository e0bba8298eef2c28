#include "sources/outlook/mapiitem.h"

#include <gtest/gtest.h>

#include "platform/mapi/memorystream.h"
#include "sources/outlook/outlooksessions.h"
#include "sources/outlook/propertytext.h"

namespace ondo::test {
namespace {

using namespace platform;
using namespace platform::mapi;

TEST(MapiItemTest, HexTextBothWays) {
  struct Case {
    const char* hex;
    std::string bytes;
    const char* back;
  };
  for (const Case& c : {Case{"ABC", std::string("\xAB\x0C", 2), "AB0C"}, Case{"", "", ""},
                        Case{"00ff10", std::string("\x00\xFF\x10", 3), "00FF10"}, Case{"7", "\x07", "07"}}) {
    TMapiItem item;
    item.SetEntryIdHex(c.hex);
    EXPECT_EQ(item.EntryId(), c.bytes) << c.hex;
    EXPECT_EQ(item.GetEntryIdHex(), c.back) << c.hex;
  }
  TMapiItem a, b;
  a.SetEntryId("xyz", 3);
  b.SetEntryId(nullptr, 3);
  EXPECT_EQ(b.EntryIdSize(), 0);
  b.SetEntryId("xyz", 0);
  EXPECT_FALSE(a.SameEntryId(b));
  b.SetEntryId(std::string("xyz"));
  EXPECT_TRUE(a.SameEntryId(b));
}

TEST(MapiItemTest, ACopyOwnsItsStoreItem) {
  std::unique_ptr<TMapiFolder> copy;
  {
    TMapiFolder store;
    store.name = "Personal Folders";
    store.SetEntryIdHex("0102");
    store.isDefaultStore = true;
    TMapiFolder folder;
    folder.SetStoreItem(&store);
    folder.name = "Inbox";
    folder.path = "\\Inbox";
    folder.depth = 2;
    folder.itemCount = 7;
    folder.isImapFolder = true;
    copy = CopyMapiFolder(folder);
    EXPECT_NE(copy->StoreItem(), &store);
  }
  EXPECT_EQ(copy->name, "Inbox");
  EXPECT_EQ(copy->path, "\\Inbox");
  EXPECT_EQ(copy->depth, 2);
  EXPECT_EQ(copy->itemCount, 7);
  EXPECT_TRUE(copy->isImapFolder);
  EXPECT_EQ(copy->StoreItem()->name, "Personal Folders");
  EXPECT_EQ(copy->StoreItem()->GetEntryIdHex(), "0102");
  EXPECT_TRUE(copy->StoreItem()->isDefaultStore);
  TMapiFolder own;
  const std::unique_ptr<TMapiFolder> self = CopyMapiFolder(own);
  EXPECT_EQ(self->StoreItem(), self.get());
}

// An object with one streamed property.
class Streamed : public ComObject<IMAPIProp> {
 public:
  explicit Streamed(std::string value) : value_(std::move(value)) {}
  HRESULT GetProps(const SPropTagArray*, ULONG, std::vector<SPropValue>*) override { return E_NOTIMPL; }
  HRESULT SetProps(const std::vector<SPropValue>&) override { return E_NOTIMPL; }
  HRESULT DeleteProps(const SPropTagArray&) override { return E_NOTIMPL; }
  HRESULT SaveChanges(ULONG) override { return E_NOTIMPL; }
  HRESULT OpenProperty(ULONG tag, const IID&, ULONG, ULONG, IUnknown** out) override {
    if (tag == PR_SUBJECT) return MAPI_E_NOT_FOUND;
    *out = static_cast<IStream*>(MakeCom<MemoryStream>(value_).Detach());
    return S_OK;
  }
  HRESULT GetIDsFromNames(const std::vector<MAPINAMEID>&, ULONG, SPropTagArray*) override { return E_NOTIMPL; }
  HRESULT GetLastError(HRESULT, ULONG, MAPIERROR*) override { return E_NOTIMPL; }

 private:
  std::string value_;
};

TEST(MapiItemTest, PropertyStreamWithAMaximum) {
  const std::string body = "caf\xC3\xA9!";  // 6 bytes, "é" at 3 and 4
  auto object = MakeCom<Streamed>(body);
  struct Case {
    std::size_t maximum;
    ULONG tag;
    bool ok;
    std::string text;
  };
  for (const Case& c : {Case{0, PR_BODY, true, body}, Case{6, PR_BODY, true, body}, Case{5, PR_BODY, true, "caf\xC3\xA9"},
                        Case{4, PR_BODY, true, "caf"}, Case{4, PR_HTML, true, "caf\xC3"},
                        Case{0, PR_SUBJECT, false, ""}, Case{0, PR_RTF_COMPRESSED, false, ""}}) {
    std::string text = "old";
    EXPECT_EQ(ReadPropertyStream(object.Get(), c.tag, text, c.maximum), c.ok) << c.maximum;
    EXPECT_EQ(text, c.text) << c.maximum;
  }
  std::string text = "old";
  EXPECT_FALSE(ReadPropertyStream(MakeCom<Streamed>("").Get(), PR_BODY, text));
  EXPECT_EQ(text, "");
}

TEST(MapiItemTest, ValueTexts) {
  SPropValue mv;
  mv.ulPropTag = PROP_TAG(PT_MV_STRING8, 0x8001);
  mv.mv = {"a", "b", "c"};
  EXPECT_EQ(MultiStringPropText(mv), "a, b, c");
  EXPECT_EQ(MultiStringPropText(SPropValue::Bytes(PR_SUBJECT, "a")), "");
  EXPECT_EQ(Int64PropText(SPropValue::Time(PR_CREATION_TIME, 130000000000000000LL)), "130000000000000000");
  EXPECT_EQ(Int64PropText(SPropValue::Long(PR_MESSAGE_FLAGS, 1)), "0");
  EXPECT_EQ(FileTimeTextToDateText("x"), "0.0");
  EXPECT_NE(FileTimeTextToDateText("130000000000000000"), "0.0");
  EXPECT_TRUE(IsNotEnoughMemoryError(SPropValue::Error(PR_BODY, MAPI_E_NOT_ENOUGH_MEMORY)));
  EXPECT_FALSE(IsNotEnoughMemoryError(SPropValue::Error(PR_BODY, MAPI_E_NOT_FOUND)));
  EXPECT_EQ(PropType(PR_BODY), PT_STRING8);
}

TEST(MapiItemTest, EntryIdFromTheLongTermColumnOrTheNext) {
  const SPropValue longTerm = SPropValue::Bytes(PR_LONGTERM_ENTRYID_FROM_TABLE, "long");
  const SPropValue missing = SPropValue::Error(PR_LONGTERM_ENTRYID_FROM_TABLE, MAPI_E_NOT_FOUND);
  const SPropValue plain = SPropValue::Bytes(PR_ENTRYID, "plain");
  const SPropValue broken = SPropValue::Error(PR_ENTRYID, MAPI_E_NOT_FOUND);
  struct Case {
    SPropValue first, second;
    std::string id;
  };
  for (const Case& c : {Case{longTerm, plain, "long"}, Case{missing, plain, "plain"}, Case{missing, broken, ""}}) {
    SRow row;
    row.lpProps = {SPropValue::Bytes(PR_MESSAGE_CLASS, "IPM.Note"), c.first, c.second};
    TMapiItem item;
    std::size_t column = 1;
    SetEntryIdFromRow(item, row, column, false);
    EXPECT_EQ(item.EntryId(), c.id);
    EXPECT_EQ(column, 2u);
  }
}

}  // namespace
}  // namespace ondo::test

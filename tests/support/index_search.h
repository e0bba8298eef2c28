/*
 * Each step feeds the next: the bound library's entry point gives a class factory, the factory a
 * search, the search a result, and the result a sorted list. A failed status is recorded as a test
 * failure without throwing, and a missing object ends the function with an empty vector.
 */
#pragma once
// The live items of a database whose words match a search text, through the
// index library's own search (its main text, or one field's with `field`).
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "indexlib/ondolib.h"
#include "store/indexbinding.h"

namespace ondo::test {

inline std::vector<std::int32_t> SearchItems(IOndoDatabase* database, const std::string& text, std::int32_t field = -1) {
  std::vector<std::int32_t> items;
  platform::ComPtr<platform::IClassFactory> factory;
  // EXPECT rather than ASSERT, because ASSERT's bare return does not compile in a function that
  // returns a value; the null checks do the stopping.
  EXPECT_TRUE(platform::Succeeded(IndexLibraryClassObject()(&kClsidOndoSearch, &platform::IClassFactory::kIid,
                                                            factory.ReleaseAndGetVoidAddress())));
  if (!factory) return items;
  platform::ComPtr<IOndoSearch> search;
  EXPECT_TRUE(
      platform::Succeeded(factory->CreateInstance(nullptr, IOndoSearch::kIid, search.ReleaseAndGetVoidAddress())));
  if (!search) return items;
  search->SetDatabase(database);
  search->SetTerms(text, field);
  platform::ComPtr<IOndoItemResult> result;
  EXPECT_EQ(search->Run(result.ReleaseAndGetAddressOf()), platform::S_OK);
  if (!result) return items;
  const std::int32_t sortField = -1, descending = 0;
  platform::ComPtr<IOndoItemList> list;
  EXPECT_EQ(result->Sort(&sortField, &descending, 1, list.ReleaseAndGetAddressOf()), platform::S_OK);
  // Stays 0 without a list, so the loop is skipped.
  std::int32_t count = 0;
  if (list) list->Count(&count);
  for (std::int32_t i = 0; i < count; ++i) {
    std::int32_t item = -1;
    list->ItemAt(i, &item);
    // The list can still hold deleted items, so each one is checked.
    bool deleted = false;
    database->IsItemDeleted(item, &deleted);
    if (!deleted) items.push_back(item);
  }
  return items;
}

}  // namespace ondo::test

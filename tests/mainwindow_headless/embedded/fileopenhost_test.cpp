// File-open mode's texts: the host's filter list as a Name-column search,
// and the several-files reply.
#include <gtest/gtest.h>

#include "mainwindow/embedded/fileopenhost.h"

namespace ondo::test {
namespace {

using namespace std::string_literals;

TEST(FileOpenHostTest, AFilterPairBecomesTheNameColumnsSearch) {
  const std::string list = "Docs\0*.doc;*.txt\0All\0*.*\0"s;
  struct Case {
    std::string data;
    int32_t index;
    std::string want;
  } cases[] = {
      {list, 1, "doc= txt="},
      {list, 3, "*="},
      {list, 9, ""},                                       // no such pair: nothing
      {list.substr(0, 6), 1, ""},                          // the list ends inside the count
      {"Mixed\0*;*.;*.pdf\0"s, 1, "pdf="},                 // nothing after "*.": skipped
      {"Old\0Text (.txt)\0"s, 1, "txt="},                  // a "." pattern up to ")"
      {"Docs\0*.doc;*.txt"s, 1, "doc= txt="},              // no final zero: the count ends it
      {"Docs\0*.doc\0"s, -1, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    EXPECT_EQ(OpenFilterText(c.data, c.index), c.want);
  }
}

TEST(FileOpenHostTest, SeveralFilesOfOneFolderGoBackAsOneExactList) {
  const std::vector<TDeletionRow> three = {{"/docs/", "a", "000"}, {"/docs/", "b", "000"}, {"/docs/", "c", "000"}};
  EXPECT_EQ(MultiSelectReply(three), "/docs/\0a\0b\0c\0\0"s);
  const std::vector<TDeletionRow> mixed = {
      {"/docs/", "a", "000"}, {"/docs/", "b", "000"}, {"/other/", "x", "000"}, {"/docs/", "c", "000"}};
  EXPECT_EQ(MultiSelectReply(mixed), "/docs/\0a\0b\0\0"s);  // another folder ends the list
  const std::vector<TDeletionRow> deeper = {{"/docs/", "a", "000"}, {"/docs/sub/", "b", "000"}};
  EXPECT_EQ(MultiSelectReply(deeper), "/docs/\0a\0\0"s);
  EXPECT_EQ(MultiSelectReply({}), "\0\0"s);
}

}  // namespace
}  // namespace ondo::test

// The registry reader over files made by a small writer of the format:
// children order, case-blind paths, zero bytes, broken records, a cycle and
// a long chain (no recursion).
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "sources/mailclients/nsregistry.h"

namespace ondo::test {
namespace {

// Writes registry files: nodes as 32-byte records after a 16-byte header,
// names and values in a text area behind them.
class RegistryWriter {
 public:
  // Links are indexes into nodes_, with -1 for none. They become file offsets only in Bytes(), so
  // a test can still change them after the tree is built.
  struct Node {
    std::string name, value;
    std::uint16_t type = 1;  // 1 key, 0 value entry
    int parent = -1, next = -1, subkeys = -1, values = -1;
    // Zero means the record gets its real offset; any other number is written instead, which makes
    // the record disagree with its place in the file.
    std::uint32_t ownOverride = 0;
  };
  // Joins the node to no chain. The index it returns stays good because nodes are only appended,
  // but a reference from At() may dangle after the next Add().
  int Add(Node node) {
    nodes_.push_back(node);
    return static_cast<int>(nodes_.size()) - 1;
  }
  // A key (or value) as the last of its parent's chain.
  int Key(int parent, const std::string& name) { return Link(parent, {name, "", 1}); }
  int Value(int parent, const std::string& name, const std::string& value) { return Link(parent, {name, value, 0}); }
  Node& At(int index) { return nodes_[static_cast<std::size_t>(index)]; }
  // Record 2, for example, starts at 16 + 32 * 2 = 80.
  std::uint32_t Offset(int index) const { return 16 + 32 * static_cast<std::uint32_t>(index); }

  std::string Bytes() const {
    std::string out(16 + 32 * nodes_.size(), '\0');
    Put(out, 12, Offset(0));
    std::string texts;
    // Taken once, since `out` no longer grows: texts gather in their own string and are appended
    // at the end. With four nodes the first name is at 16 + 32 * 4 = 144.
    const std::uint32_t textBase = static_cast<std::uint32_t>(out.size());
    for (std::size_t i = 0; i < nodes_.size(); ++i) {
      const Node& n = nodes_[i];
      const std::size_t at = 16 + 32 * i;
      const std::uint32_t nameAt = textBase + static_cast<std::uint32_t>(texts.size());
      texts += n.name;
      const std::uint32_t valueAt = textBase + static_cast<std::uint32_t>(texts.size());
      texts += n.value;
      Put(out, at, n.ownOverride ? n.ownOverride : Offset(static_cast<int>(i)));
      Put(out, at + 4, nameAt);
      // The length goes in as two bytes, low byte first, and counts zero bytes inside the name as
      // well.
      out[at + 8] = static_cast<char>(n.name.size() & 0xFF);
      out[at + 9] = static_cast<char>(n.name.size() >> 8);
      out[at + 10] = static_cast<char>(n.type);
      Put(out, at + 12, n.next < 0 ? 0 : Offset(n.next));
      Put(out, at + 16, n.subkeys < 0 ? 0 : Offset(n.subkeys));
      // One field with two meanings: a value entry points to its text here, a key to the first
      // entry of its values chain.
      Put(out, at + 20, n.type == 0 ? valueAt : (n.values < 0 ? 0 : Offset(n.values)));
      Put(out, at + 24, static_cast<std::uint32_t>(n.value.size()));
      Put(out, at + 28, n.parent < 0 ? 0 : Offset(n.parent));
    }
    // The zero bytes behind the texts keep the offset of an empty last text inside the file.
    return out + texts + std::string(32, '\0');
  }

 private:
  // Values and subkeys hang in two separate chains of the parent, chosen by the node's type. A
  // parent of -1 gives a root that is in no chain.
  int Link(int parent, Node node) {
    node.parent = parent;
    const int index = Add(node);
    if (parent >= 0) {
      // The reference is taken only after Add(), which may move the nodes in memory.
      int& head = node.type == 0 ? At(parent).values : At(parent).subkeys;
      if (head < 0) {
        head = index;
      } else {
        // The walk from the head needs a chain that ends, so a cycle may be put in only after the
        // last key or value is added.
        int last = head;
        while (At(last).next >= 0) last = At(last).next;
        At(last).next = index;
      }
    }
    return index;
  }
  // Writes the lowest byte first: 0x01020304 becomes 04 03 02 01.
  static void Put(std::string& out, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out[at + static_cast<std::size_t>(i)] = static_cast<char>((v >> (8 * i)) & 0xFF);
  }
  std::vector<Node> nodes_;
};

// Root "/" with Common\Profiles holding the given profiles (name, directory).
RegistryWriter ProfilesRegistry(const std::vector<std::pair<std::string, std::string>>& profiles, int* profilesKey) {
  RegistryWriter w;
  const int root = w.Key(-1, "/");
  const int common = w.Key(root, "Common");
  const int key = w.Key(common, "Profiles");
  for (const auto& [name, dir] : profiles) {
    const int p = w.Key(key, name);
    // An empty directory gives a profile key without any value entry.
    if (!dir.empty()) w.Value(p, "directory", dir);
  }
  if (profilesKey) *profilesKey = key;
  return w;
}

std::string Joined(const std::vector<std::string>& names) {
  std::string out;
  for (const std::string& n : names) out += (out.empty() ? "" : ",") + n;
  return out;
}

// Profiles are written as a, b and read as b, a. "Version" is added after both and still comes
// first, because it is in the values chain.
TEST(NSRegistryTest, ChildrenComeValuesFirstEachChainReversedPathsIgnoreCase) {
  int key = -1;
  RegistryWriter w = ProfilesRegistry({{"a", "/p/a"}, {"b", "/p/b"}}, &key);
  w.Value(key, "Version", "2");
  TNSRegistry registry;
  registry.ReadFrom(w.Bytes());
  EXPECT_EQ(Joined(registry.GetSubkeyNames("/\\Common\\Profiles")), "b,a");
  EXPECT_EQ(Joined(registry.GetSubkeyNames("/\\COMMON\\profiles")), "b,a");
  // FindNode() gets the path from below the root, without the "/\" that starts the paths of the
  // other calls.
  const TDataRec* profiles = registry.FindNode("Common\\Profiles");
  ASSERT_NE(profiles, nullptr);
  EXPECT_EQ(profiles->Children.front()->Name, "Version");  // values first
  EXPECT_EQ(registry.GetValue("/\\Common\\Profiles\\A\\DIRECTORY"), "/p/a");
  // A key that isn't there and a path without a backslash both give an empty text, not an error.
  EXPECT_EQ(registry.GetValue("/\\Common\\Profiles\\c\\directory"), "");
  EXPECT_EQ(registry.GetValue("nobackslash"), "");
}

TEST(NSRegistryTest, ZeroBytesInNamesAndValuesAreLeftOut) {
  // The lengths 9 and 5 are given because a string made from the bare literal would end at its
  // first zero byte.
  RegistryWriter w = ProfilesRegistry({{std::string("de\0fault\0", 9), std::string("/p/\0d", 5)}}, nullptr);
  TNSRegistry registry;
  registry.ReadFrom(w.Bytes());
  EXPECT_EQ(Joined(registry.GetSubkeyNames("/\\Common\\Profiles")), "default");
  EXPECT_EQ(registry.GetValue("/\\Common\\Profiles\\default\\directory"), "/p/d");
}

TEST(NSRegistryTest, BrokenRecordsDropTheirRestOfChainOnly) {
  struct Case {
    // `second` is the index of "b", the middle one of three profiles, so each case shows what
    // becomes of the profile before it and the one behind it.
    const char* name;
    void (*damage)(RegistryWriter&, int second);
    const char* expected;
  };
  // Indexes are root 0, Common 1, Profiles 2, a 3, its directory 4, b 5. Parent 0 is thus a real
  // key but the wrong one, and s - 2 = 3 leads from b back to a. In that last case b itself is
  // sound and stays, while c is no longer reachable.
  const Case cases[] = {
      {"own offset differs", [](RegistryWriter& w, int s) { w.At(s).ownOverride = 999; }, "a"},
      {"parent differs", [](RegistryWriter& w, int s) { w.At(s).parent = 0; }, "a"},
      {"next points back (cycle)", [](RegistryWriter& w, int s) { w.At(s).next = s - 2; }, "b,a"},
  };
  for (const Case& c : cases) {
    int key = -1;
    RegistryWriter w = ProfilesRegistry({{"a", "/a"}, {"b", "/b"}, {"c", "/c"}}, &key);
    const int second = w.At(w.At(key).subkeys).next;  // "b"
    c.damage(w, second);
    TNSRegistry registry;
    registry.ReadFrom(w.Bytes());
    EXPECT_EQ(Joined(registry.GetSubkeyNames("/\\Common\\Profiles")), c.expected) << c.name;
  }
  TNSRegistry empty;
  // Five bytes are fewer than the 16 of the header, so there is no root to read.
  empty.ReadFrom("short");
  EXPECT_EQ(empty.Root(), nullptr);
  std::string bytes = ProfilesRegistry({{"a", "/a"}}, nullptr).Bytes();
  bytes[12] = 5;  // root offset below 13
  bytes[13] = bytes[14] = bytes[15] = 0;
  empty.ReadFrom(bytes);
  EXPECT_EQ(empty.Root(), nullptr);
}

TEST(NSRegistryTest, ALongChainAndADeepTreeAreReadWithoutRecursion) {
  int key = -1;
  std::vector<std::pair<std::string, std::string>> many;
  for (int i = 0; i < 10000; ++i) many.push_back({"p" + std::to_string(i), "/d"});
  RegistryWriter w = ProfilesRegistry(many, &key);
  TNSRegistry registry;
  registry.ReadFrom(w.Bytes());
  const std::vector<std::string> names = registry.GetSubkeyNames("/\\Common\\Profiles");
  ASSERT_EQ(names.size(), 10000u);
  // The chain comes out reversed, so the profile added last is the first name.
  EXPECT_EQ(names.front(), "p9999");

  RegistryWriter deep;
  int parent = deep.Key(-1, "/");
  // The 5000 levels must stay well above kMaxDepth; otherwise the last lookup would fail just
  // because no such key was written.
  for (int i = 0; i < 5000; ++i) parent = deep.Key(parent, "k");
  TNSRegistry deepRegistry;
  deepRegistry.ReadFrom(deep.Bytes());
  std::string path = "k";
  // The path ends up with exactly kMaxDepth names, the deepest key that must still be found.
  for (int i = 1; i < TNSRegistry::kMaxDepth; ++i) path += "\\k";
  EXPECT_NE(deepRegistry.FindNode(path), nullptr);
  EXPECT_EQ(deepRegistry.FindNode(path + "\\k\\k"), nullptr);  // below the depth limit: not read
}

}  // namespace
}  // namespace ondo::test

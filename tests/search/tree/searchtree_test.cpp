// The headless searches tree, its node values and kind tests, and its file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>

#include "core/logs/assertion.h"

#include "core/text/textfiles.h"
#include "search/tree/searchtreefile.h"
#include "tests/search/searchtree_fixture.h"

namespace ondo::test {
namespace {

namespace fs = std::filesystem;

// A node keeps its values in text column 1, as "Key=value" lines ended by a CR. The getters read
// from that text, so what SetText puts in is what they see.
TEST(SearchNodeValuesTest, ValuesReadAndWriteAsTheirLines) {
  TSearchTree tree;
  TTreeNode* node = tree.AddChild(nullptr);
  node->SetText(1, "NodeType=s\rName=a=b\r");
  EXPECT_EQ(GetNodeName(node), "a=b") << "everything after the first \"=\"";
  EXPECT_EQ(GetNodeType(node), "s");
  // An absent key reads as an empty string and does not fail.
  EXPECT_EQ(GetNodeServerLoc(node), "");

  struct Case {
    const char* before;
    const char* name;
    const char* value;
    const char* after;
  } cases[] = {
      {"NodeType=s\r", "Name", "", "NodeType=s\rName=\r"},           // added even when empty
      {"NodeType=s\rServerLoc=srv\r", "ServerLoc", "", "NodeType=s\r"},  // an empty value deletes
      {"NodeType=s\rName=old\r", "Name", "new", "NodeType=s\rName=new\r"},
      {"NodeType=s\nName=old\r\n", "Name", "x", "NodeType=s\rName=x\r"},  // any line end, rebuilt with CR
      {" Name = spaced \r", "Name", "y", "Name=y\r"},                 // keys are trimmed
  };
  // The cases share one node. SetText replaces the whole column first, so no case sees the result
  // of the one before, and the comparison covers the full text, so a lost or doubled line shows
  // too.
  for (const Case& c : cases) {
    node->SetText(1, c.before);
    SetNodeValue(node, c.name, c.value);
    EXPECT_EQ(node->Text(1), c.after) << c.before;
  }
  // Reading trims as well: neither the blank before the key nor those around the value come back.
  node->SetText(1, " Name = spaced \r");
  EXPECT_EQ(GetNodeName(node), "spaced");

  // DisplayName also sets the caption, so the label in the tree follows the value.
  SetNodeValue(node, "DisplayName", "Shown");
  EXPECT_EQ(node->Caption(), "Shown");
  EXPECT_EQ(GetNodeDisplayName(node), "Shown");
  // A null node reads as empty and a write to it is ignored, so callers may pass the result of a
  // failed lookup.
  EXPECT_EQ(GetNodeValue(nullptr, "Name"), "");
  SetNodeValue(nullptr, "Name", "x");  // never written
}

TEST(SearchNodeValuesTest, KindTests) {
  TSearchTree tree;
  // Column 0 is the caption and column 1 the values. The caption matters here: the sample folder
  // has the same values as any plain folder and is told apart by its caption alone.
  auto make = [&](TTreeNode* parent, const char* values, const char* caption = "c") {
    TTreeNode* node = tree.AddChild(parent);
    node->SetText(0, caption);
    node->SetText(1, values);
    return node;
  };
  TTreeNode* search = make(nullptr, "NodeType=s\rName=a\rInLocalSearches=t\r");
  // This node and the next differ only in InLocalSearches. Both have a server location, but only
  // the one with "f" counts as remote.
  TTreeNode* remote = make(nullptr, "NodeType=s\rName=a\rServerLoc=srv\rInLocalSearches=f\r");
  TTreeNode* copied = make(nullptr, "NodeType=s\rName=a\rServerLoc=srv\rInLocalSearches=t\r");
  TTreeNode* sample = make(nullptr, "NodeType=f\r", "Sample Searches");
  // The search sits two levels below the sample folder, so a test that looked only at the direct
  // parent would miss it.
  TTreeNode* inSample = make(make(sample, "NodeType=f\r", "Inner"), "NodeType=s\rName=b\rInLocalSearches=t\r");
  TTreeNode* server = make(nullptr, "NodeType=sf\rServerIniIndex=3\rServerStatus=nl\r");
  TTreeNode* status = make(server, "NodeType=st\r");

  EXPECT_TRUE(IsSearchNode(search));
  EXPECT_FALSE(IsSearchNode(nullptr));
  EXPECT_TRUE(IsFolderNode(sample));
  EXPECT_TRUE(IsServerFolderNode(server));
  EXPECT_TRUE(IsServerStatusNode(status));
  EXPECT_FALSE(HasServerLocation(search));
  EXPECT_TRUE(IsRemoteSearchNode(remote));
  EXPECT_TRUE(HasServerLocation(copied));
  EXPECT_FALSE(IsRemoteSearchNode(copied)) << "a server search copied into the local searches";
  EXPECT_TRUE(IsSampleFolderNode(sample));
  EXPECT_TRUE(IsSampleSearchNode(inSample));
  EXPECT_FALSE(IsSampleSearchNode(search));
  EXPECT_EQ(GetServerIniIndex(server), 3);
  EXPECT_EQ(GetServerStatus(server), "nl");
  // Asking a node for something its kind does not have is a programming error and raises an
  // assertion, where the plain kind tests just answer false.
  EXPECT_THROW(GetServerIniIndex(search), AssertionFailure);
  EXPECT_THROW(IsInLocalSearches(server), AssertionFailure);
  EXPECT_THROW(GetNodeFilePath(search), AssertionFailure) << "no data";
  EXPECT_FALSE(IsNodeInFavorites(search));
  EXPECT_EQ(NodeSearchLocator(remote), TSearchLocator("a", false, "srv"));
}

// Two orders are kept apart: TopNodes follows the moves, Nodes the creation. The top level goes
// from a, b to b, a and then to c, b, a, while Nodes stays a, b, c.
TEST(SearchTreeModelTest, TheNodeListKeepsTheAdditionOrder) {
  TSearchTree tree;
  TTreeNode* a = tree.AddChild(nullptr);
  TTreeNode* b = tree.AddChild(nullptr);
  TTreeNode* c = tree.AddChild(a);
  tree.MoveBefore(b, a);
  tree.Move(c, nullptr, 0);
  EXPECT_EQ(tree.TopNodes(), (std::vector<TTreeNode*>{c, b, a}));
  EXPECT_EQ(tree.Nodes(), (std::vector<TTreeNode*>{a, b, c}));
  tree.Move(a, c, 0);
  // Obeying this move would make a and c each other's parent and cut both off from the top level.
  tree.Move(c, a, 0);  // into its own subtree: nothing
  EXPECT_EQ(a->Parent(), c);
  EXPECT_EQ(c->Level(), 0);
  EXPECT_EQ(a->Level(), 1);
  EXPECT_EQ(tree.VisibleCount(), 2) << "a is inside the collapsed c";
  // Making a node visible expands the parents above it, so a now shows between c and b.
  tree.MakeVisible(a);
  EXPECT_TRUE(c->Expanded());
  EXPECT_EQ(tree.VisibleNodes(), (std::vector<TTreeNode*>{c, a, b}));

  std::vector<TTreeNode*> deleted;
  tree.onDeletion = [&](TTreeNode* node) { deleted.push_back(node); };
  // The selected and focused node is the child, while its parent is deleted. Selection and focus
  // must be cleared for the whole subtree, or they would point to deleted nodes. The deletion
  // event comes for the parent first, then for the child.
  tree.Select(a, true);
  tree.SetFocused(a);
  tree.Delete(c);
  EXPECT_EQ(deleted, (std::vector<TTreeNode*>{c, a}));
  EXPECT_TRUE(tree.Selection().empty());
  EXPECT_EQ(tree.Focused(), nullptr);
  EXPECT_EQ(tree.Nodes(), (std::vector<TTreeNode*>{b}));
}

TEST_F(SearchTreeTest, TheFileKeepsNestingValuesAndOrder) {
  // The characters "&", "<" and ">" have a meaning in XML and must be escaped in the file to come
  // back unchanged.
  TTreeNode* folder = saved_->AddFolderNode(nullptr, "Mail & <more>");
  TTreeNode* mail = AddSearch(folder, "Mail");
  TTreeNode* files = AddSearch(nullptr, "Files");
  savedTree_.Expand(folder);
  // The move makes the shown order (Files, folder) differ from the addition order (folder, Mail,
  // Files), so the file has to carry both.
  savedTree_.MoveBefore(files, folder);
  ASSERT_TRUE(saved_->SaveToFile());
  std::string first;
  ASSERT_TRUE(ReadWholeFile(saved_->treeFile, first));

  TSearchTree loaded;
  std::string error;
  ASSERT_TRUE(ReadSearchTreeFile(loaded, saved_->treeFile, &error)) << error;
  EXPECT_EQ(Captions(loaded.TopNodes()), (std::vector<std::string>{"Files", "Mail & <more>"}));
  EXPECT_EQ(Captions(loaded.Nodes()), Captions(savedTree_.Nodes())) << "the addition order comes back";
  TTreeNode* loadedFolder = loaded.TopNodes()[1];
  EXPECT_TRUE(loadedFolder->Expanded());
  EXPECT_EQ(loadedFolder->imageIndex, kFolderImage);
  // An XML reader turns a bare CR inside an attribute into a blank, which would run the value
  // lines together. The values survive only if CRs are written as character references.
  EXPECT_EQ(loadedFolder->FirstChild()->Text(1), mail->Text(1)) << "CRs survive";
  EXPECT_EQ(loadedFolder->FirstChild()->imageIndex, mail->imageIndex);

  // Written again, the same bytes.
  ASSERT_TRUE(WriteSearchTreeFile(loaded, saved_->treeFile, &error));
  std::string second;
  ASSERT_TRUE(ReadWholeFile(saved_->treeFile, second));
  EXPECT_EQ(first, second);
}

TEST_F(SearchTreeTest, AFileThatDoesNotReadLeavesTheTreeAlone) {
  AddSearch(nullptr, "Mail");
  // In turn: no XML at all, another root element, a node without its values attribute, and
  // elements that are never closed.
  const char* bad[] = {
      "garbage\0\0",
      "<?xml version=\"1.0\"?><other/>",
      "<searchestree version=\"1\"><node order=\"0\" image=\"0\" expanded=\"0\" caption=\"a\"/></searchestree>",
      "<searchestree version=\"1\"><node order=\"0\" image=\"0\" expanded=\"0\" caption=\"a\" values=\"\">",
  };
  // The last text breaks off after a complete node tag, so nodes already read must not reach the
  // tree before the whole file has been accepted.
  for (const char* text : bad) {
    std::ofstream(saved_->treeFile, std::ios::binary | std::ios::trunc) << text;
    std::string error;
    EXPECT_FALSE(saved_->LoadFromFile({}, &error)) << text;
    EXPECT_FALSE(error.empty());
    ASSERT_EQ(savedTree_.Count(), 1) << text;
    EXPECT_EQ(savedTree_.FirstTopNode()->Caption(), "Mail");
  }
}

TEST_F(SearchTreeTest, GapsAndRepeatsInTheOrdersAreClosedUp) {
  std::ofstream(saved_->treeFile, std::ios::binary | std::ios::trunc)
      << "<searchestree version=\"1\">"
         "<node order=\"7\" image=\"0\" expanded=\"0\" caption=\"a\" values=\"x\">"
         "<node order=\"2\" image=\"0\" expanded=\"0\" caption=\"b\" values=\"x\"/></node>"
         "<node order=\"2\" image=\"0\" expanded=\"0\" caption=\"c\" values=\"x\"/>"
         "<node order=\"5\" image=\"0\" expanded=\"0\" caption=\"d\" values=\"x\"/>"
         "</searchestree>";
  TSearchTree loaded;
  std::string error;
  ASSERT_TRUE(ReadSearchTreeFile(loaded, saved_->treeFile, &error)) << error;
  EXPECT_EQ(Captions(loaded.TopNodes()), (std::vector<std::string>{"a", "c", "d"}));
  // The orders are a=7, b=2, c=2 and d=5. Sorted, b and c come first, b ahead because it stands
  // earlier in the file, then d, then a. The nesting is not touched by this ranking.
  EXPECT_EQ(Captions(loaded.Nodes()), (std::vector<std::string>{"b", "c", "d", "a"}))
      << "ranked by order, a repeat in file order";
}

TEST_F(SearchTreeTest, AnOldFileIsConvertedOnce) {
  // The conversion drops a search it cannot find, so the search is made before the old file is
  // loaded.
  MakeSearch("Mail");
  // In the old form the values are just "s" for a search and empty for a folder, and the caption
  // serves as the search's name.
  std::ofstream(saved_->treeFile, std::ios::binary | std::ios::trunc)
      << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<searchestree version=\"1\">\n"
         " <node order=\"0\" image=\"0\" expanded=\"1\" caption=\"Mine\" values=\"\">\n"
         "  <node order=\"1\" image=\"1\" expanded=\"0\" caption=\"Mail\" values=\"s\"/>\n"
         " </node>\n</searchestree>\n";
  std::string error;
  ASSERT_TRUE(saved_->LoadFromFile({}, &error)) << error;
  TTreeNode* folder = savedTree_.FirstTopNode();
  TTreeNode* mail = folder->FirstChild();
  EXPECT_TRUE(IsFolderNode(folder));
  EXPECT_TRUE(IsSearchNode(mail));
  EXPECT_EQ(GetNodeName(mail), "Mail");
  EXPECT_TRUE(IsInLocalSearches(mail));
  // The setting's name ends in the base name of the tree file, so the mark belongs to this one
  // tree.
  EXPECT_EQ(ini_->ReadString("General", "SearchesTreeIniVer_searchestree", ""), "1773");
  std::string converted;
  ASSERT_TRUE(ReadWholeFile(saved_->treeFile, converted));
  EXPECT_NE(converted.find("NodeType=s"), std::string::npos) << "saved after converting";
  // The file holds only text. The link from a node to its search is made in this separate step
  // after loading.
  saved_->AttachNodeData();
  EXPECT_EQ(mail->data, LocalSearches().back().get());

  // With the setting at 1773 a value of "s" stays as it is.
  std::ofstream(saved_->treeFile, std::ios::binary | std::ios::trunc)
      << "<searchestree version=\"1\"><node order=\"0\" image=\"1\" expanded=\"0\" caption=\"X\" values=\"s\"/>"
         "</searchestree>";
  // The text has the old form again, yet it is not converted: the setting decides, not the content
  // of the file.
  ASSERT_TRUE(saved_->LoadFromFile({}, &error));
  EXPECT_EQ(savedTree_.FirstTopNode()->Text(1), "s");
}

}  // namespace
}  // namespace ondo::test

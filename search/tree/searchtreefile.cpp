/*
 * Saves a searches tree as nested XML elements and builds it again from such a file. Nesting in
 * the file is nesting in the tree, while the flat node list is kept as a number on each node.
 * Reading parses the whole file into ReadNode records first and clears the tree only when nothing
 * can be refused any more, so a bad file leaves the old tree in place. The records are then
 * ranked, built into nodes and the node list put in its saved order. Data pointers are not
 * written, so loaded nodes have none.
 */
#include "search/tree/searchtreefile.h"

#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <algorithm>
#include <memory>
#include <vector>

#include "core/atomicwrite.h"
#include "core/text/textfiles.h"
#include "search/tree/searchtree.h"

namespace ondo {

namespace {

constexpr const char* kRootElement = "searchestree";
constexpr const char* kNodeElement = "node";

void WriteNode(QXmlStreamWriter& xml, const TTreeNode* node, const std::vector<TTreeNode*>& order) {
  xml.writeStartElement(kNodeElement);
  // The place in the whole tree's list, not among siblings: if A and B were added at the top and
  // then C under A, the file has A 0, C 2, B 1 in that sequence.
  const auto place = std::find(order.begin(), order.end(), node) - order.begin();
  xml.writeAttribute("order", QString::number(place));
  xml.writeAttribute("image", QString::number(node->imageIndex));
  xml.writeAttribute("expanded", node->Expanded() ? "1" : "0");
  xml.writeAttribute("caption", QString::fromStdString(node->Text(0)));
  xml.writeAttribute("values", QString::fromStdString(node->Text(1)));
  for (const TTreeNode* child : node->Children()) WriteNode(xml, child, order);
  xml.writeEndElement();
}

// A node as read, before the tree is replaced.
struct ReadNode {
  // As read from the file at first; ReadSearchTreeFile overwrites it with a rank from 0 to count -
  // 1.
  int order = 0;
  int image = -1;
  bool expanded = false;
  std::string caption, values;
  std::vector<std::unique_ptr<ReadNode>> children;
};

// False both for a missing attribute and for one that is not a whole number.
bool IntAttribute(const QXmlStreamAttributes& attributes, const char* name, int& value) {
  if (!attributes.hasAttribute(name)) return false;
  bool ok = false;
  value = attributes.value(name).toInt(&ok);
  return ok;
}

// Each call consumes the children of one element up to its end tag and calls itself for the next
// level; count runs over all levels. For malformed XML it returns false without setting *error,
// which the caller then fills from the reader.
bool ReadNodes(QXmlStreamReader& xml, std::vector<std::unique_ptr<ReadNode>>& into, int& count,
               std::string* error) {
  while (xml.readNextStartElement()) {
    if (xml.name() != QLatin1String(kNodeElement)) {
      *error = "unexpected element " + xml.name().toString().toStdString();
      return false;
    }
    auto node = std::make_unique<ReadNode>();
    const QXmlStreamAttributes attributes = xml.attributes();
    int expanded = 0;
    // Caption and values must be present but may be empty.
    if (!IntAttribute(attributes, "order", node->order) || !IntAttribute(attributes, "image", node->image) ||
        !IntAttribute(attributes, "expanded", expanded) || !attributes.hasAttribute("caption") ||
        !attributes.hasAttribute("values")) {
      *error = "a node without its attributes";
      return false;
    }
    node->expanded = expanded != 0;
    node->caption = attributes.value("caption").toString().toStdString();
    node->values = attributes.value("values").toString().toStdString();
    ++count;
    if (!ReadNodes(xml, node->children, count, error)) return false;
    into.push_back(std::move(node));
  }
  // The loop ends both at the closing tag and on a parse error; this tells them apart.
  return !xml.hasError();
}

// Uses each order as an index into byOrder, so the orders must already be distinct ranks below its
// size. AddChild appends in file order, which SetNodeOrder corrects afterwards.
void Build(TSearchTree& tree, TTreeNode* parent, const std::vector<std::unique_ptr<ReadNode>>& nodes,
           std::vector<TTreeNode*>& byOrder) {
  for (const auto& read : nodes) {
    TTreeNode* node = tree.AddChild(parent);
    node->SetText(0, read->caption);
    node->SetText(1, read->values);
    node->imageIndex = read->image;
    byOrder[read->order] = node;
    Build(tree, node, read->children, byOrder);
    // Expanded after its children exist, so an onExpanded hook finds them in place.
    if (read->expanded) tree.Expand(node);
  }
}

}  // namespace

bool WriteSearchTreeFile(const TSearchTree& tree, const std::string& path, std::string* error) {
  QByteArray bytes;
  QXmlStreamWriter xml(&bytes);
  xml.setAutoFormatting(true);
  xml.setAutoFormattingIndent(1);
  xml.writeStartDocument();
  xml.writeStartElement(kRootElement);
  xml.writeAttribute("version", "1");
  for (const TTreeNode* node : tree.TopNodes()) WriteNode(xml, node, tree.Nodes());
  xml.writeEndElement();
  xml.writeEndDocument();
  // The document is completed in memory first, so the target is replaced in a single step.
  return ReplaceFileAtomically(path, std::string_view(bytes.constData(), bytes.size()), error);
}

bool ReadSearchTreeFile(TSearchTree& tree, const std::string& path, std::string* error) {
  std::string text;
  if (!ReadWholeFile(path, text)) {
    *error = "cannot read " + path;
    return false;
  }
  QXmlStreamReader xml(QByteArray::fromStdString(text));
  if (!xml.readNextStartElement() || xml.name() != QLatin1String(kRootElement)) {
    *error = "no searches tree";
    return false;
  }
  std::vector<std::unique_ptr<ReadNode>> top;
  int count = 0;
  if (!ReadNodes(xml, top, count, error)) {
    // A parse error has its message in the reader; otherwise the text set by ReadNodes stands.
    if (xml.hasError()) *error = xml.errorString().toStdString();
    return false;
  }
  // Nothing may follow the root element but white space and comments.
  while (!xml.atEnd()) {
    xml.readNext();
    if (xml.isStartElement() || (xml.isCharacters() && !xml.isWhitespace())) {
      *error = "text after the tree";
      return false;
    }
  }
  if (xml.hasError()) {
    *error = xml.errorString().toStdString();
    return false;
  }
  // The orders rank the nodes in the node list. A file edited by hand (a
  // node taken out, one copied) has gaps or repeats: they are closed up,
  // repeats kept in file order, rather than the whole tree given up.
  std::vector<ReadNode*> ranked;
  std::vector<ReadNode*> walk;
  // Pushed in reverse, here and for the children below, so that ranked fills in file order, which
  // the stable sort relies on for repeats.
  for (auto it = top.rbegin(); it != top.rend(); ++it) walk.push_back(it->get());
  while (!walk.empty()) {
    ReadNode* node = walk.back();
    walk.pop_back();
    ranked.push_back(node);
    for (auto it = node->children.rbegin(); it != node->children.rend(); ++it) walk.push_back(it->get());
  }
  std::stable_sort(ranked.begin(), ranked.end(),
                   [](const ReadNode* a, const ReadNode* b) { return a->order < b->order; });
  // Orders 0, 5, 5, 2 in file order become 0, 2, 3, 1. Negative or huge numbers are likewise
  // brought into range, which makes them fit as indexes in Build.
  for (std::size_t rank = 0; rank < ranked.size(); ++rank) ranked[rank]->order = static_cast<int>(rank);
  // Every refusal lies above this line; from here on the old tree is gone.
  tree.Clear();
  std::vector<TTreeNode*> byOrder(static_cast<std::size_t>(count), nullptr);
  Build(tree, nullptr, top, byOrder);
  // Distinct ranks have filled each slot once, which gives the permutation that SetNodeOrder
  // insists on.
  tree.SetNodeOrder(std::move(byOrder));
  return true;
}

}  // namespace ondo

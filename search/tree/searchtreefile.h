#pragma once
// The file of a searches tree ("searchestree.ini", "favtree.ini"): UTF-8 XML,
// the nodes nested as in the tree, each with its caption, its column-1
// values, its image, its expanded flag and its place in the tree's node list
// (addition order):
//
//   <?xml version="1.0" encoding="UTF-8"?>
//   <searchestree version="1">
//     <node order="0" image="0" expanded="1" caption="Mail" values="NodeType=f&#13;">
//       <node order="1" .../>
//     </node>
//   </searchestree>
//
// The same tree always gives the same bytes. User-interface thread.
#include <string>

namespace ondo {

class TSearchTree;

// Replaces the file atomically (core/atomicwrite.h); false with the reason
// in *error when it cannot be written (the old file then stands).
bool WriteSearchTreeFile(const TSearchTree& tree, const std::string& path, std::string* error);

// Replaces the tree's nodes by the file's (data pointers null). False with
// the reason in *error, the tree unchanged, when the file cannot be read or
// is no tree file (bad XML, another root element, a node without its
// attributes). The orders only rank the nodes: gaps and repeats (a node
// taken out or copied by hand) are closed up, repeats in file order.
bool ReadSearchTreeFile(TSearchTree& tree, const std::string& path, std::string* error);

}  // namespace ondo

#include "tests/fuzz/oe_fuzz.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "sources/mailclients/outlookexpress/oestore.h"
#include "store/mail/emailmessage.h"
#include "tests/helpers/dbxwriter.h"

namespace ondo::test {

namespace {

namespace fs = std::filesystem;

std::string FuzzFolder() {
  static const std::string folder = [] {
    const fs::path path = fs::temp_directory_path() / ("ondo-oefuzz-" + std::to_string(::getpid()));
    fs::create_directories(path);
    return path.string() + "/";
  }();
  return folder;
}

std::uint32_t Message(TDbxWriter& w) { return w.AddMessage({"s", "f", "<id>", "Subject: s\r\n\r\nb\r\n"}); }

}  // namespace

void RunOEFuzzInput(const std::uint8_t* data, std::size_t size) {
  const std::string folder = FuzzFolder();
  for (const char* name : {"fuzz.dbx", "folders.dbx"}) {
    std::ofstream(folder + name, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  ReadAllFolders(folder);
  TOEFile file("fuzz.dbx", folder);
  TOEMessageList messages;
  TOEPendingList pending;
  bool started = false;
  while (file.ReadMessagesStep(messages, pending, started) && !pending.empty()) {
  }
  for (const TOEMessageInfo& record : messages) {
    TEmailMessage item(true);
    file.ReadMessageBody(record.BodyOffset, item);
    item.ReadMimeBody();
  }
}

std::vector<std::pair<std::string, std::string>> HostileDbxFiles() {
  std::vector<std::pair<std::string, std::string>> files;
  const auto add = [&](const std::string& name, auto make) {
    TDbxWriter w;
    make(w);
    files.emplace_back(name, w.Bytes());
  };
  add("root past the end", [](TDbxWriter& w) { w.SetItemCount(1), w.SetRoot(0x7FFFFFF0); });
  add("node own offset wrong", [](TDbxWriter& w) {
    const std::uint32_t node = w.AddNode({{Message(w), 0}});
    w.PutU32(node, node + 4);
    w.SetRoot(node), w.SetItemCount(1);
  });
  add("record own offset wrong", [](TDbxWriter& w) {
    const std::uint32_t m = Message(w);
    w.PutU32(m, 1);
    w.SetRoot(w.AddNode({{m, 0}})), w.SetItemCount(1);
  });
  add("record past the end", [](TDbxWriter& w) { w.SetRoot(w.AddNode({{0x7FFFFF00, 0}})), w.SetItemCount(1); });
  add("node cycle", [](TDbxWriter& w) {
    const std::uint32_t node = w.AddNode({{Message(w), 0}});
    w.PutU32(node + 8, node);
    w.PutU32(node + 24 + 4, node);
    w.PutU32(node + 12, node);
    w.SetRoot(node), w.SetItemCount(1);
  });
  add("depth 6,000", [](TDbxWriter& w) {
    const std::uint32_t m = Message(w);
    std::uint32_t child = 0;
    for (int i = 0; i < 6000; ++i) child = w.AddNode({{i == 0 ? m : 0, child}});
    w.SetRoot(child), w.SetItemCount(1);
  });
  add("entry count 255, short file",
      [](TDbxWriter& w) { w.SetRoot(w.AddNode({{Message(w), 0}}, 0, 0, 255)), w.SetItemCount(1); });
  add("property count 255, short file", [](TDbxWriter& w) {
    const std::uint32_t m = w.AddObject({{8, 0}}, std::string("s\0", 2), 0, 255);
    w.SetRoot(w.AddNode({{m, 0}})), w.SetItemCount(1);
  });
  add("length 0xFFFFFFFF", [](TDbxWriter& w) {
    const std::uint32_t m = w.AddObject({{8, 0}}, std::string("len\0", 4), 0xFFFFFFFF);
    w.SetRoot(w.AddNode({{m, 0}})), w.SetItemCount(1);
  });
  add("item count 0", [](TDbxWriter& w) { w.SetRoot(w.AddNode({{Message(w), 0}})), w.SetItemCount(0); });
  add("item count negative", [](TDbxWriter& w) { w.SetRoot(w.AddNode({{Message(w), 0}})), w.SetItemCount(-3); });
  add("body block past the end", [](TDbxWriter& w) {
    const std::uint32_t m = w.AddObject({{0x84, 0xFFFF00}, {8, 0}}, std::string("b\0", 2));
    w.SetRoot(w.AddNode({{m, 0}})), w.SetItemCount(1);
  });
  add("block chain cycle", [](TDbxWriter& w) {
    const std::uint32_t first = w.AddBlocks(std::string(1536, 'x'));
    w.PutU32(first + 528 + 12, first);
    const std::uint32_t m = w.AddObject({{0x84, first}, {8, 0}}, std::string("c\0", 2));
    w.SetRoot(w.AddNode({{m, 0}})), w.SetItemCount(1);
  });
  add("data area over 16 KiB, unterminated text", [](TDbxWriter& w) {
    const std::uint32_t m = w.AddObject({{8, 0}, {13, 18000}}, std::string(20000, 'z'));
    w.SetRoot(w.AddNode({{m, 0}})), w.SetItemCount(1);
  });
  add("unterminated text at the end", [](TDbxWriter& w) {
    const std::uint32_t node = w.AddNode({{w.Size() + 36, 0}});
    w.AddObject({{8, 0}}, "no end");
    w.SetRoot(node), w.SetItemCount(1);
  });
  return files;
}

}  // namespace ondo::test

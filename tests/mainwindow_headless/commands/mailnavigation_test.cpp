// Moving between e-mails and attachments over recording hooks: what is
// opened, what the other search selects, and the search text left behind.
#include "mainwindow/commands/mailnavigation.h"

#include <gtest/gtest.h>

#include <map>

namespace ondo {
namespace {

struct TFakeMail {
  std::vector<int32_t> selected;
  std::map<int32_t, std::vector<int32_t>> attachments{{1, {10, 11, 12}}, {2, {}}, {3, {30}}};
  std::map<int32_t, int32_t> parents{{10, 1}, {11, 1}, {30, 3}};
  bool answer = true;
  int asked = 0;
  bool preserve = true;
  std::vector<std::string> log;

  TMailNavigationHooks Hooks() {
    TMailNavigationHooks hooks;
    hooks.selectedItems = [this] { return selected; };
    hooks.confirmMany = [this](const std::string& noun, int32_t count) {
      if (count < 10) return true;
      ++asked;
      log.push_back("ask " + noun);
      return answer;
    };
    hooks.attachmentsOf = [this](int32_t email) { return attachments[email]; };
    hooks.parentOf = [this](int32_t attachment) { return parents.contains(attachment) ? parents[attachment] : -1; };
    hooks.isZipMember = [](int32_t attachment) { return attachment == 12; };
    hooks.openAttachment = [this](int32_t item) { log.push_back("open " + std::to_string(item)); };
    hooks.preserveSearch = [this] { return preserve; };
    hooks.setPreserveSearch = [this](bool on) { preserve = on; };
    hooks.selectStandardSearch = [this](const std::string& name) {
      log.push_back(name + (preserve ? " with text" : " without text"));
    };
    hooks.fetchAndClearSelection = [this] { log.push_back("clear"); };
    hooks.selectItem = [this](int32_t item) { log.push_back("select " + std::to_string(item)); };
    hooks.centerOn = [this](int32_t item) { log.push_back("center " + std::to_string(item)); };
    hooks.selectFirstRow = [this] { log.push_back("first"); };
    hooks.dropSearchPage = [this] { log.push_back("no page"); };
    hooks.updatePreview = [this] { log.push_back("preview"); };
    return hooks;
  }
  std::string Take() {
    std::string all;
    for (const std::string& line : log) all += (all.empty() ? "" : ", ") + line;
    log.clear();
    return all;
  }
};

TEST(MailNavigationTest, OpensEachAttachmentButZipMembersAndAsksFromTen) {
  TFakeMail mail;
  TMailNavigation navigation(mail.Hooks());
  mail.selected = {1, 2, 3};
  navigation.OpenEmailAttachmentsClick();
  EXPECT_EQ(mail.Take(), "open 10, open 11, open 30");
  mail.selected.assign(9, 2);
  navigation.OpenEmailAttachmentsClick();
  EXPECT_EQ(mail.asked, 0) << "9 e-mails: no question";
  mail.selected.assign(10, 2);
  navigation.OpenEmailAttachmentsClick();
  EXPECT_EQ(mail.asked, 1) << "10 e-mails: one question";
  mail.selected = std::vector<int32_t>(10, 3);
  mail.answer = false;
  mail.Take();
  navigation.OpenEmailAttachmentsClick();
  EXPECT_EQ(mail.Take(), "ask emails") << "declined: nothing opened";
}

TEST(MailNavigationTest, GoingToTheOtherSearchSelectsThePartners) {
  TFakeMail mail;
  TMailNavigation navigation(mail.Hooks());
  mail.selected = {1, 2};
  navigation.GoToEmailAttachmentsClick();
  EXPECT_EQ(mail.Take(), "Attachments without text");
  EXPECT_TRUE(mail.preserve) << "the setting is back on";
  navigation.RefreshResultList();
  EXPECT_EQ(mail.Take(), "clear, select 10, select 11, select 12, center 12, no page, preview");
  navigation.RefreshResultList();
  EXPECT_EQ(mail.Take(), "clear, first") << "the list is forgotten";

  mail.selected = {2};  // no attachments: nothing selected, the list stays at its top
  navigation.GoToEmailAttachmentsClick();
  mail.Take();
  navigation.RefreshResultList();
  EXPECT_EQ(mail.Take(), "clear, no page, preview");

  mail.selected = {99, 30, 11};  // 99 has no e-mail: skipped
  mail.preserve = false;
  navigation.GoToEmailClick();
  EXPECT_EQ(mail.Take(), "Email without text");
  EXPECT_FALSE(mail.preserve);
  navigation.RefreshResultList();
  EXPECT_EQ(mail.Take(), "clear, select 3, select 1, center 1, no page, preview");
}

}  // namespace
}  // namespace ondo

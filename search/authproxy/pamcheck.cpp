/*
 * Runs one user name and password through PAM and returns the name PAM ended up with.
 * CheckPamCredentials opens a PAM handle, authenticates, then asks whether the account may be
 * used; the stack calls back into Converse for its prompts. The two strings reach Converse by
 * pointer, through the data field of pam_conv, so they have to live until pam_end.
 */
#include "search/authproxy/pamcheck.h"

#include <security/pam_appl.h>

#include <cstdlib>
#include <cstring>

namespace ondo {
namespace {

struct TConversationData {
  const std::string* user;
  const std::string* password;
};

// Answers the stack's prompts: the password for hidden ones, the user name
// for visible ones; messages are ignored.
int Converse(int count, const struct pam_message** messages, struct pam_response** responses, void* data) {
  if (count <= 0 || count > PAM_MAX_NUM_MSG) return PAM_CONV_ERR;
  auto* conversation = static_cast<TConversationData*>(data);
  // Zeroed memory leaves resp null for messages that need no reply. PAM takes over this array and
  // its strings and releases them with free, hence calloc and strdup.
  auto* replies = static_cast<pam_response*>(std::calloc(static_cast<std::size_t>(count), sizeof(pam_response)));
  if (!replies) return PAM_BUF_ERR;
  for (int i = 0; i < count; ++i) {
    const char* answer = nullptr;
    switch (messages[i]->msg_style) {
      case PAM_PROMPT_ECHO_OFF:
        answer = conversation->password->c_str();
        break;
      case PAM_PROMPT_ECHO_ON:
        answer = conversation->user->c_str();
        break;
      default:
        break;
    }
    if (answer) {
      replies[i].resp = strdup(answer);
      if (!replies[i].resp) {
        for (int j = 0; j < i; ++j) std::free(replies[j].resp);
        std::free(replies);
        return PAM_BUF_ERR;
      }
    }
  }
  *responses = replies;
  return PAM_SUCCESS;
}

}  // namespace

std::optional<std::string> CheckPamCredentials(const std::string& user, const std::string& password,
                                               const std::string& confDir) {
  TConversationData data{&user, &password};
  const struct pam_conv conversation = {Converse, &data};
  pam_handle_t* handle = nullptr;
  int status = confDir.empty() ? pam_start(kPamService, user.c_str(), &conversation, &handle)
                               : pam_start_confdir(kPamService, user.c_str(), &conversation, confDir.c_str(), &handle);
  if (status != PAM_SUCCESS) return std::nullopt;
  status = pam_authenticate(handle, PAM_SILENT | PAM_DISALLOW_NULL_AUTHTOK);
  if (status == PAM_SUCCESS) status = pam_acct_mgmt(handle, PAM_SILENT | PAM_DISALLOW_NULL_AUTHTOK);
  std::optional<std::string> result;
  if (status == PAM_SUCCESS) {
    const void* item = nullptr;
    // A module may have changed the user name. The item belongs to the handle, so it is copied
    // before pam_end frees it.
    if (pam_get_item(handle, PAM_USER, &item) == PAM_SUCCESS && item) result = static_cast<const char*>(item);
  }
  pam_end(handle, status);
  return result;
}

}  // namespace ondo

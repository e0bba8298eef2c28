#pragma once
// Handing mail to the user's mail program: a message or files for a chosen
// (or the default) mail client, and the replies, replies to all and forwards
// of indexed e-mails for clients without a reply of their own here. Outlook
// and Notes go through their own objects (store/mail/mailclientlink.h); every
// other client through the hand-off program it registers as "DLLPath" under
// HKEY_LOCAL_MACHINE "\SOFTWARE\Clients\Mail\<client>"
// (platform/simplemapi.h), else the desktop's mail program. The message is
// always shown to the user before it leaves.
//
// Nothing registers mail clients on Linux: with no default registered and
// xdg-email on the PATH the default client is the desktop's own,
// kDesktopMailClient.
//
// User-interface thread.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace ondo {

inline constexpr const char* kDesktopMailClient = "Desktop Mail";
inline constexpr const char* kNoMailClientText =
    "Either there is no default mail client or the current\r\nmail client cannot fulfill the messaging request.";

// The default value of "\SOFTWARE\Clients\Mail" under the local machine,
// else under the current user; else kDesktopMailClient when xdg-email is on
// the PATH; else empty, and unless `quiet` the information message
// kNoMailClientText (headless: to the event log).
std::string GetDefaultMailClient(bool quiet);
// The client's (the default client's, quietly, when empty) registered
// "DLLPath" with environment variables expanded; without one the default
// library (xdg-email on the PATH); empty when there is neither.
std::string GetMailClientDllPath(const std::string& client);
// The first of "Mozilla Thunderbird", "Mozilla", "Netscape" and "Netscape6"
// with a registered "DLLPath"; empty when none.
std::string GetMozillaMailClientName();

// Text split at every ";"; a piece holding "[" before "]" becomes the text
// between them; pieces are not trimmed (the hand-off trims them). An empty
// text adds nothing.
void SplitAddressList(const std::string& text, std::vector<std::string>& list);

// A message for the client (the default one, not quietly, when empty):
// Outlook opens a new message; "Outlook Express" with `allowHtmlFile` gets
// the body as the file "default.htm"; any other client its library, the
// body as note text (an HTML body as its plain text). True when the client
// took the message.
bool SendMailMessage(const std::string& body, const std::string& subject, const std::vector<std::string>& toList,
                     bool allowHtmlFile, const std::string& client, const std::vector<std::string>& ccList);
// The files that exist, in order, with the subject and recipients; false for
// an empty list, no client library, or when the library did not take the
// message.
bool SendFilesByMail(const std::vector<std::string>& files, const std::string& subject,
                     const std::vector<std::string>& toList, const std::string& client,
                     const std::vector<std::string>& ccList);
// The body written to a temporary file "default.htm" (kept until the program
// ends, since the mail program reads it later) and sent as that file.
bool SendBodyAsHtmlFile(const std::string& body, const std::string& subject, const std::vector<std::string>& toList,
                        const std::string& client, const std::vector<std::string>& ccList);

// The send flags of every client: MAPI_LOGON_UI plus MAPI_DIALOG, so that
// the client shows the message to the user (for "Lotus Notes" too, after
// the stored password was handed over).
std::uint32_t MailSendFlags();

// Kind 1 reply, 2 reply to all, 3 forward of an Email-tab row: Outlook rows
// in Outlook, Notes rows in Notes, every other row with the quote below.
void RespondToEmail(int32_t row, int kind);
// The row's body with "----- Original Message -----" (and for "Outlook
// Express" the header block) after its body start tag, else in front of it
// as text; subject "Re: " + field 14; to the "reply" field (30), else the
// sender (15), with `all` also "to" (16) and "cc" (17).
void ReplyWithQuote(int32_t row, bool all, const std::string& client);
// The body with "----- Original Message -----" and the header block; subject
// "Fwd: " + field 14; no recipients.
void ForwardWithQuote(int32_t row, const std::string& client);

// Reads the row's body as HTML (without the header block) for the quotes;
// the scanning side installs the reader that asks the client's extractor
// when bodies are not stored. Until then: field 6 of the All database.
void SetEmailBodyReader(std::function<std::string(int32_t row)> reader);

}  // namespace ondo

#pragma once
// The e-mail preview: the header block shown above a body, and the preview
// page of the Email tab written from the "email_pane.html" template in the
// program folder ("email.html" in the data folder, with the body in
// "emailbody.html" beside it).
//
// User-interface thread. Both read the All database under the UI database
// access lock and do their file work after releasing it.
#include <cstdint>
#include <string>

namespace ondo {

// Subject, Sent, From and To, and Cc and Attachments when not empty, of an
// All-database row: as HTML (values escaped, with the block's style sheet and
// table) or as text lines ("Caption: value" CR LF). Empty without the All
// database.
std::string BuildEmailHeaderBlock(int32_t row, bool asHtml);

// Fills the template's F14V, F15V, F4V, F16V, F17V, F18V and F19V with the
// row's texts (formatted by the Email tab's column kinds, each line escaped
// for a script string, lines joined by "<br>"), writes the body (field 6 of
// the row with `bodyFromIndex`, else `body`) to "emailbody.html", headed by a
// UTF-8 charset META and a Content-Security-Policy META that lets no script
// run and nothing load but inline styles and data-URL images (with General
// "AllowEmailImages" on, also http and https images), puts that file's URL in
// place of "EMAIL_BODY" and writes "email.html". False (the earlier page
// left) when the template cannot be read or a file cannot be written.
bool WriteEmailPreviewPage(int32_t row, bool bodyFromIndex, const std::string& body);

// The Content-Security-Policy of "emailbody.html".
std::string EmailBodySecurityPolicy(bool allowImages);

}  // namespace ondo

#pragma once
// Machine translation of output text through a translation web service.
//
// translate cuts a text into lines (line feeds) and pieces (carriage
// returns), translates each piece with deepl and joins the results with the
// same breaks. deepl leaves pieces of at most one character and pieces of
// only digits, white space, commas, dots and hyphens alone; it replaces every
// tag "<...>" by the placeholder "T1401<byte position>K", asks the cache and
// then the service, and puts the tags back into the answer, with the piece's
// trailing white space and, for a piece starting with a comma, a leading
// blank.
//
// The service: a form-encoded POST of auth_key, text, target_lang and
// preserve_formatting=1 (each value percent-encoded) to the address of the
// "translation" setting in translation.xml beside the program (default: the
// public service's /v2/translate address); the answer is the JSON object
// {"translations":[{"text":"..."}]}, the last entry wins. The key goes only
// into the request body: never into a log, a warning or an argument list.
//
// Cache: prepared piece to translation, for one export (clear_translations
// empties it). A failed transfer or an unreadable answer is reported once
// (a warning alert and the log) and the piece cached untranslated, so it is
// not sent again during the export; an answer without a translation is
// reported and not cached.
//
// State: process-wide, main thread only.

#include <string>

#include "base/cstring.h"

namespace text {

cstring translate(const cstring& txt, const cstring& auth_key, const cstring& lang);
cstring deepl(const cstring& txt, const cstring& auth_key, const cstring& lang);
void clear_translations();

// The service address: the setting, or the default.
cstring translation_url();

// The transfer: posts body to url, the answer's body into answer; 0 on
// success, else the transfer error code. Replaceable for tests (null: the
// libcurl transfer).
typedef int (*translation_transport)(const std::string& url, const std::string& body, std::string& answer);
void set_translation_transport(translation_transport transport);
// The libcurl transfer behind the default transport (HTTP and HTTPS only).
int post_translation_request(const std::string& url, const std::string& body, std::string& answer);

// The translation of output text as the run asks for it (--lang and the key
// file of --deepl); the text unchanged without both.
cstring translate_output(const cstring& txt);

}  // namespace text

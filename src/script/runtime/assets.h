#pragma once
// The asset store over HTTP: fetch one asset into a file or a text, create a
// folder path and upload one file. Credentials go to the transfer as its user
// name and password (HTTP Basic), never into a URL, an argument list or a log.

#include <cstdint>
#include <string>
#include <vector>

#include "script/interpreter/intrinsic.h"

namespace script {

extern const rowtable kAssetRows;

// A path with every byte but letters, digits and "-._~" %-escaped, and
// "/", ":", "@", "&", "$", "?", "=" kept.
std::string escape_asset_path(const std::string& path);
// A user name or password for the user-info of a URL: every byte but
// letters, digits and "-._~" %-escaped.
std::string escape_userinfo(const std::string& text);

// The asset store's default login, for URLs that get no other: the nodes
// "user" and "password" of the settings file (by default "assetstore.xml"
// beside the program, document element "settings"); "zadur" for each that
// the file does not give (no file, no such node, an empty one). Neither is
// ever logged.
void default_asset_login(std::string& user, std::string& password,
	const std::string& settingsPath = "$VOMRA/assetstore.xml");

// How a request names and hands back assets. The script rows send the path as
// it is given; the asset-store connection addresses the store's interface
// (every "/content/dam/" of the request's address becomes "/api/assets/")
// and gets stored scripts (an asset name ending in ".crpt") deciphered.
struct asset_request {
	bool interfacePaths = false;
	bool decipherScripts = false;
};
// text with every "/content/dam/" (the store's repository form) as
// "/api/assets/" (its interface form).
std::string asset_interface_form(std::string text);
// The form of the asset-store connection.
constexpr asset_request kStoreConnection{true, true};

// Fetches address + escaped asset (or, for an address "aem@URL", URL itself
// without credentials) into answer, and into destPath when that is not empty
// (a temporary file beside it, renamed over the old one only after a complete
// answer). 0 done, 1 no "://", 2 no transfer handle, 404 a single line feed
// as answer, the HTTP status of any other answer outside 200-299 (nothing is
// stored then), -1 the file cannot be written, else the transfer's error code.
// The file is written through the safe-write helper: a failed write keeps
// the old file.
int fetch_asset(const std::string& address, const std::string& user, const std::string& password,
	const std::string& asset, const std::string& destPath, std::string& answer, const asset_request& form = {});

// The one time bound of an asset-store login (login_seconds of
// base/runlimits.h): from begin_login to end_login every request ends by the
// login's end (and within its own transfer_seconds), and a request after
// that end fails at once as a time-out. end_login answers how many requests
// of the login failed in their transfer (no answer in time, cut off, too
// long; an asset the store answers it does not have is no failure) and
// whether the login's time was used up. The asset-store connection brackets
// its login with them; main thread only.
struct login_transfers {
	int failed = 0;
	bool timeUsedUp = false;
};
void begin_login();
login_transfers end_login();

// Creates the folders of assetPath, then uploads filePath into it with
// contentType (or its file name's media type). Codes as documented for the
// script row file::aem_put_asset. With form.interfacePaths the folder and
// asset requests go to the host's interface form (the asset path itself
// stays as given).
int put_asset(const std::string& host, const std::string& user, const std::string& password,
	const std::string& assetPath, const std::string& filePath, const std::string& contentType,
	const asset_request& form = {});

// One asset of a folder listing: its name, its address (unescaped) and its
// class in the store ("assetFolder" for a folder).
struct asset_entry {
	std::string name, href, cls;
};

// A JSON text in the tagged XML form: every value an element named by its key
// (the root and the entries of arrays "JsonItem") with a "jtype" attribute
// (object, array, string, number, boolean, null). False when the text is no
// JSON object.
bool json_to_tagged_xml(const std::string& json, std::string& xml);

// Lists a folder: GET address + "/api/assets.json" (empty path) or the
// escaped path + ".json"; the answer in the tagged XML form, query run on it
// with the outputs href, name and class. 0 after a transfer answered with
// 2xx (also when the answer is no JSON object or the query fails: no
// entries then), -1 no "://", 2 no transfer handle, the HTTP status of an
// answer outside 200-299, else the transfer's error code.
int list_assets(const std::string& address, const std::string& user, const std::string& password,
	const std::string& path, const std::string& query, std::vector<asset_entry>& results);

}  // namespace script

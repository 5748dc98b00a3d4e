#pragma once
// The asset store over HTTP: fetch one asset into a file or a text, create a
// folder path and upload one file. Credentials go to the transfer as its user
// name and password (HTTP Basic), never into a URL, an argument list or a log.

#include <cstdint>
#include <string>

#include "script/interpreter/cinterpreter.h"

namespace script {

extern const rowtable kAssetRows;

// A path with every byte but letters, digits and "-._~" %-escaped, and
// "/", ":", "@", "&", "$", "?", "=" kept.
std::string escape_asset_path(const std::string& path);

// Fetches address + escaped asset (or, for an address "aem@URL", URL itself
// without credentials) into answer, and into destPath when that is not empty
// (a temporary file beside it, renamed over the old one only after a complete
// answer). 0 done, 1 no "://", 2 no transfer handle, 404 a single line feed
// as answer, the HTTP status of any other answer outside 200-299 (nothing is
// stored then), -1 the file cannot be written, else the transfer's error code.
int fetch_asset(const std::string& address, const std::string& user, const std::string& password,
	const std::string& asset, const std::string& destPath, std::string& answer);

// Creates the folders of assetPath, then uploads filePath into it with
// contentType (or its file name's media type). Codes as documented for the
// script row file::aem_put_asset.
int put_asset(const std::string& host, const std::string& user, const std::string& password,
	const std::string& assetPath, const std::string& filePath, const std::string& contentType);

}  // namespace script

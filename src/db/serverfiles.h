#pragma once
// The files a server connection provides: the asset store's login for a
// transfer address, and the local cache of server files (the hook the run
// hands to corestate::hooks::server_cache for cfile::soap_cached).
//
// Credentials: the user name and password are copied out of the connection
// and never logged here.
//
// Failure: false, or an empty cfile, and nothing changed.

#include "base/cfile.h"
#include "base/cstring.h"

class database;
class datapool;
class datetime;

// The login for url: true with user and password set when the pool's
// connection is the asset store (a SOAP connection of the subtype SOAP_AEM)
// and url lies under the pool's data address (same scheme, host and port,
// and a path below the data path). False and both texts untouched otherwise.
bool asset_store_login(const datapool& pool, const cstring& url, cstring& user, cstring& password);

// asset_store_login for the current data pool (datapool::current()); the form
// the run hands to corestate::hooks::transfer_login for cfile's transfers.
bool current_asset_store_login(const cstring& url, cstring& user, cstring& password);

// The local copy of the server file id in the folder base: an id with ":"
// turned into "_" names the file. Fetched through dbc when missing, older
// than startTime (the file's creation date; a copy of startTime's own second
// counts only when it was fetched since forget_fetched_server_files, as it
// may come from the login before) or removeExisting asks for it;
// scrambled with the script cipher when doCrypt. An empty cfile when id is
// empty, dbc is no server connection (SOAP) or the download fails; also when
// a file to scramble cannot be read back whole (no regular file, or larger
// than VOMRA_LIMIT_DOWNLOAD_BYTES of base/runlimits.h): the log names the
// file and why, and the download is removed.
cfile cached_server_file(database* dbc, const cstring& base, const cstring& id, const datetime& startTime,
	order progress, bool doCrypt, bool removeExisting);

// Forgets which local copies were fetched since the last call: the core
// services call it at every login and logout (and choice of a folder).
void forget_fetched_server_files();

// The local copy of the server file id kept below the cache folder
// cacheFolder, in the id's own folder part (cacheFolder/<folder of id>/<name>):
// cached_server_file for that folder with the login time since, without
// scrambling. An empty cfile for another connection or a failed download.
cfile cached_pool_file(database* dbc, const cstring& cacheFolder, const cstring& id, const datetime& since,
	order progress);

// The server item id read through dbc as text, the form the run hands to
// corestate::hooks::server_text for the XML parser: kServerTextOkay with text
// holding the data, kServerNotConnected (no connection or not logged in),
// kServerNoDownload, or kServerNoText (no data, zero length, not text).
int server_item_text(database* dbc, const cstring& id, cstring& text);

// Stores text on the server as the file id named name, the form the run hands
// to corestate::hooks::server_store for the XML writer. The asset store takes
// a file: the text is written as name into the temporary folder
// "<cache>/tmp_aem", uploaded and the file deleted. A publishing server takes
// the bytes with name as their file name and the name's media type.
// 0; kServerNoContent for an empty text on a publishing server;
// kServerUploadFailed; the error number of writing the temporary file.
int store_server_text(database* dbc, const cstring& id, const cstring& name, const cstring& text);

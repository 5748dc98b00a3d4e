#pragma once
// The files a server connection provides: the asset store's login for a
// transfer address, and (declared with cfile) the local cache of server files,
// cfile::soap_cached.
//
// Credentials: the user name and password are copied out of the connection
// and never logged here.
//
// Failure: false, or an empty cfile, and nothing changed.

#include "base/cstring.h"

class datapool;

// The login for url: true with user and password set when the pool's
// connection is the asset store (a SOAP connection of the subtype SOAP_AEM)
// and url lies under the pool's data address (same scheme, host and port,
// and a path below the data path). False and both texts untouched otherwise.
bool asset_store_login(const datapool& pool, const cstring& url, cstring& user, cstring& password);

// asset_store_login for the current data pool (datapool::current()); the form
// the run hands to corestate::hooks::transfer_login for cfile's transfers.
bool current_asset_store_login(const cstring& url, cstring& user, cstring& password);

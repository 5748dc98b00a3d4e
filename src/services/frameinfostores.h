#pragma once
// The three stores of FrameInfoHandler (services/frameinfohandler.h), each
// in its own file: the table of a database connection
// (frameinfostore_sql.cpp), the data file of an XML folder
// (frameinfostore_xml.cpp) and the publishing server
// (frameinfostore_server.cpp). The handler collects the records and picks
// the store; results and log lines as the handler's members say.

#include <vector>

#include "base/cstring.h"
#include "db/datapool.h"
#include "sdk/sdktypes.h"
#include "services/frameinfos.h"

class XMLNode;

namespace frameinfo_store {

ErrorCode sql_write(database* dbc, std::vector<FrameInfos>& records, uint32 flags, uint32 conflict);
ErrorCode sql_delete(database* dbc, const std::vector<FrameInfos>& records, uint32 flags, uint32 conflict);
ErrorCode sql_delete_document(database* dbc, const cstring& name, const cstring& path);

ErrorCode xml_write(datapool& pool, std::vector<FrameInfos>& records, uint32 flags, uint32 conflict);
ErrorCode xml_delete(datapool& pool, const std::vector<FrameInfos>& records, uint32 flags, uint32 documentType);
ErrorCode xml_delete_document(datapool& pool, const cstring& name, const cstring& path);

// Loading: one entry per record appended to out (see
// FrameInfoHandler::loadFrameInfo).
ErrorCode sql_load(database* dbc, const std::vector<FrameInfos>& records, std::vector<FrameInfos>& out, uint32 flags,
	uint32 conflict);
ErrorCode xml_load(datapool& pool, const std::vector<FrameInfos>& records, std::vector<FrameInfos>& out, uint32 flags,
	uint32 conflict);
// The entries of a parsed answer (a layoutInfo list; null: none found).
void tree_load(XMLNode* list, bool storedOnly, const std::vector<FrameInfos>& records, std::vector<FrameInfos>& out,
	uint32 flags, uint32 conflict);
ErrorCode server_load(database* soap, const std::vector<FrameInfos>& records, std::vector<FrameInfos>& out,
	uint32 flags, uint32 documentType, uint32 conflict);

// The log lines of loading.
void log_no_match(int32 frameUID);
void log_several(int32 frameUID);

ErrorCode server_write(database* soap, const std::vector<FrameInfos>& records, uint32 flags);
ErrorCode server_delete(database* soap, const std::vector<FrameInfos>& records, uint32 flags, uint32 documentType);
ErrorCode server_delete_document(database* soap, const cstring& name, const cstring& path, const cstring& plannerId);

}  // namespace frameinfo_store

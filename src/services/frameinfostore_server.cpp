// The frame infos of a publishing server of the newer generation: the
// server keeps and matches the records itself. Writing uploads one XML
// document with every record of the call; deleting uploads an empty file
// under a request id that names what to delete ("~frameinfo.xml" with the
// search flags, the document and the frames' tokens). The files go through
// the run's cache folder; the server's protocol takes the tokens unescaped.

#include <cstdio>
#include <memory>
#include <set>

#include "base/cfile.h"
#include "base/corestate.h"
#include "base/order.h"
#include "base/safewrite.h"
#include "db/database.h"
#include "services/coreservices.h"
#include "services/frameinfohandler.h"
#include "services/frameinfostores.h"
#include "xml/cxml.h"
#include "xml/xmlnode.h"

namespace frameinfo_store {

namespace {

// A file of the run's cache folder, which is made when it is missing.
cstring cache_file(const cstring& name)
{
	const cstring folder = ICoreServiceUtils::cache_path();
	cfile::make_path(folder);
	return folder + "/" + name;
}

cstring flags_text(uint32 flags)
{
	cstring words;
	FrameInfoHandler::getFrameSearchFlagsString(static_cast<int32>(flags), words);
	return words;
}

std::set<cstring> tokens_of(const std::vector<FrameInfos>& records, uint32 flags)
{
	std::set<cstring> tokens;
	FrameInfoHandler::getDozUdidavFrameTokens(UIDRef(), static_cast<int32>(flags), records, tokens);
	return tokens;
}

// "documentName=...&documentPath=..." or the planner's document id.
cstring document_selector(const cstring& name, const cstring& path, const cstring& plannerId)
{
	if (plannerId.empty() || plannerId == "0")
		return "documentName=" + name + "&documentPath=" + path;
	return "publicationPlannerDocumentId=" + plannerId;
}

void slashes(cstring& id)
{
	for (char& c : id)
		if (c == '\\')
			c = '/';
}

bool upload(database* soap, const cstring& path, const cstring& id)
{
	cfile f(path);
	return soap->upload(f, id, "text/xml", cstring(), order());
}

// The empty file of a delete request; false after the log line.
bool make_request_file(const cstring& path)
{
	if (cfile(path).exists() || safe_write_file(std::string(path), std::string()) == 0)
		return true;
	wlog("# deleteFrameInfo Error: Could not open %s for writing", path.c_str());
	return false;
}

}  // namespace

ErrorCode server_write(database* soap, const std::vector<FrameInfos>& records, uint32 flags)
{
	if (records.empty())
		return 0;
	XMLNode root("layoutInfo", XMLNode::kNormal);
	root.set_unicode_level(unicode_utf8);
	root.add_child("documentName", records.front().documentName);
	root.add_child("documentPath", records.front().documentPath);
	for (const char* name : {"publication", "publicationPlannerDocumentId", "publicationType", "scope"})
		root.add_child(name, cstring());
	for (const FrameInfos& r : records)
		root.insert_child(r.asXMLNode());
	cstring body;
	root.write(body, 0, true, false);
	const cstring text = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n" + body + "\n";
	const cstring path = cache_file("tempOut.xml");
	if (safe_write_file(std::string(path), std::string(text)) != 0) {
		wlog("# writeFrameInfo Error: Could not open %s for writing", path.c_str());
		return -1;
	}
	cstring id = "[dozudidav]/" + FrameInfoHandler::kFileName + "?frameSearchFlags=" + flags_text(flags);
	for (const cstring& token : tokens_of(records, flags))
		id << "&" << token;
	if (!upload(soap, path, id))
		return -1;
	std::remove(path.c_str());
	return 0;
}

ErrorCode server_delete(database* soap, const std::vector<FrameInfos>& records, uint32 flags, uint32 documentType)
{
	const FrameInfos& first = records.front();
	const cstring selector = documentType == FrameInfos::kLocalDoc
		? document_selector(first.documentName, first.documentPath, first.publicationPlannerDocumentId)
		: cstring();
	cstring tokens;
	for (const cstring& token : tokens_of(records, flags))
		tokens << (tokens.empty() ? "" : "&") << token;
	cstring id = "[dozudidav]/~" + FrameInfoHandler::kFileName + "?frameSearchFlags=" + flags_text(flags) + "&" + selector;
	if (!tokens.empty())
		id << "&" << tokens;
	slashes(id);
	const cstring path = cache_file("tempOutDelete.xml");
	if (!make_request_file(path))
		return -1;
	if (!upload(soap, path, id)) {
		wlog("# deleteFrameInfo Error: Could not upload %s for writing", path.c_str());
		return -1;
	}
	std::remove(path.c_str());
	return 0;
}

ErrorCode server_delete_document(database* soap, const cstring& name, const cstring& path, const cstring& plannerId)
{
	const cstring id = "[dozudidav]/~" + FrameInfoHandler::kFileName +
		"?frameSearchFlags=kUseFrameType&frameType=graphic&frameType=text&frameType=undefined&" +
		document_selector(name, path, plannerId);
	const cstring file = cache_file(datetime::now().write(yyyymmddhhmmss) + ".xml");
	if (!make_request_file(file))
		return -1;
	const bool sent = upload(soap, file, id);
	if (!sent)
		wlog("# deleteFrameInfo Error: Could not upload %s for writing", file.c_str());
	std::remove(file.c_str());
	return sent ? 0 : -1;
}

ErrorCode server_load(database* soap, const std::vector<FrameInfos>& records, std::vector<FrameInfos>& out,
	uint32 flags, uint32 documentType, uint32 conflict)
{
	const FrameInfos& first = records.front();
	cstring id = "[dozudidav]/" + FrameInfoHandler::kFileName + "&";
	if (documentType == FrameInfos::kLocalDoc)
		id << document_selector(first.documentName, first.documentPath, first.publicationPlannerDocumentId);
	cstring tokens;
	for (const cstring& token : tokens_of(records, flags))
		tokens << (tokens.empty() ? "" : "&") << token;
	if (!tokens.empty())
		id << "&" << tokens;
	slashes(id);
	char* data = nullptr;
	SInt32 length = 0;
	bool isText = false;
	const bool ok = soap->download(id, data, length, isText, order());
	const std::unique_ptr<char[]> owned(data);
	if (!ok || !data || length <= 0)
		return -1;
	// The answer is parsed in memory, by its length: no file in the cache
	// folder, and a NUL inside it cannot cut it short.
	cxml doc(nullptr, true);
	const bool parsed = doc.parse_text(cstring(std::string(data, static_cast<size_t>(length))), FrameInfoHandler::kFileName,
		cxml::kParserDefault);
	XMLNode* list = parsed && doc.root ? doc.root->find_subnode("layoutInfo") : nullptr;
	tree_load(list, false, records, out, flags, conflict);
	return 0;
}

}  // namespace frameinfo_store

/*
 * Makes filled copies of a document from the entries of an XML file, and compares numbered keys.
 * serialize checks the document and the file, puts the settings of the run into the ser members,
 * then points serData at one entry after another and calls serialize_1. That method takes no
 * arguments: it and its helpers copy_path and post_prolog rely on those members being set. For
 * each entry it copies the source file on disk, opens the copy, loads text tags and then frame
 * tags, runs the post action and closes. The two key comparisons at the end share no state with
 * this.
 */
#include "placeholders/placeholderlist.h"

#include <cstdio>
#include <memory>

#include "base/cfile.h"
#include "base/filebytes.h"
#include "base/safewrite.h"
#include "document/cdocument.h"
#include "document/iapplication.h"
#include "edit/document/docopen.h"
#include "facades/cmdutils.h"
#include "placeholders/framelinkservice.h"
#include "placeholders/placeholderservice.h"
#include "placeholders/prologs.h"
#include "placeholders/taglinkservice.h"
#include "script/host/execscript.h"
#include "script/interpreter/alloctypes.h"
#include "services/coreservices.h"
#include "xml/xmlnode.h"
#include "xmldb/cxmltree.h"

namespace {

PlaceHolderListService* stService = nullptr;

cdocument* document_of(const UIDRef& ref)
{
	if (!ref.fDB || !gApp)
		return nullptr;
	return gApp->get_doclist()->FindDocByDataBase(ref.fDB);
}

// Null entries are left out, so a position in the result counts only real children; copy_path
// numbers its "#n" patterns by it. A null or childless node gives an empty vector.
std::vector<XMLNode*> children_of(XMLNode* node)
{
	std::vector<XMLNode*> out;
	if (!node || !node->fChildren)
		return out;
	for (SInt32 i = 0; i < node->fChildren->length(); ++i)
		if (auto* c = static_cast<XMLNode*>(node->fChildren->get_object(i)))
			out.push_back(c);
	return out;
}

bool has_children(XMLNode* node) { return node && node->fChildren && node->fChildren->length() > 0; }

// The text of the first element named name found depth-first below node;
// false when there is none.
bool setting(XMLNode* node, const char* name, cstring& value)
{
	// When the element is missing, value stays as it was, so a default set by the caller
	// beforehand remains in force.
	XMLNode* found = node ? node->find_subnode(name) : nullptr;
	if (!found)
		return false;
	value = found->content;
	return true;
}

// Gives the rest of a declaration, not just the literal: the closing semicolon and line end are
// included. The escaping keeps a quote or backslash in a path from breaking the script text.
std::string quoted(const cstring& value) { return "\"" + script::literal_escape(std::string(value)) + "\";\n"; }

}  // namespace

PlaceHolderListService* PlaceHolderListService::init()
{
	if (!stService)
		stService = new PlaceHolderListService();
	return stService;
}

cstring PlaceHolderListService::document_path(const UIDRef& docRef)
{
	cdocument* doc = document_of(docRef);
	if (!doc)
		return cstring();
	if (!doc->fPath.empty())
		return doc->fPath;
	PMString name;
	doc->GetName(name);
	return name;
}

ErrorCode PlaceHolderListService::serialize(const UIDRef& idocRef, const cstring& ixmlpath)
{
	serDocRef = idocRef;
	if (!serDocRef.fDB)
		if (cdocument* front = GetFrontDocument())
			serDocRef = GetUIDRef(front);
	if (!serDocRef.fDB)
		return 114;
	serDocPath = document_path(serDocRef);
	if (serDocPath.empty())
		return 114;
	const cfile xmlFile(ixmlpath);
	if (!xmlFile.exists() || xmlFile.is_folder())
		return -43;

	cxmltree tree(xmlFile.full_path, cxml::kParserDefault);
	tree.send("");
	tree.execute(false);
	// Only the first child of the root counts as the top element. It may be null here;
	// has_children then answers false and the call ends with 1116.
	XMLNode* top = has_children(tree.root) ? children_of(tree.root).front() : nullptr;
	if (!has_children(top))
		return 1116;

	const cstring docFolder = cfile(serDocPath).path();
	// The instance is shared by all runs, so each setting is reset here; otherwise a file without
	// preferences would inherit those of the file before it.
	serDestName = cstring();
	serDestPath = docFolder;
	serPostAction = 0;
	if (XMLNode* prefs = top->find_subnode("preferences")) {
		setting(prefs, "destname", serDestName);
		cstring path;
		if (setting(prefs, "destpath", path)) {
			if (path == "DOCPATH")
				serDestPath = docFolder;
			else if (path == "MYPATH")
				serDestPath = xmlFile.path();
			else
				serDestPath = cfile(path).full_path;
		}
		cstring action;
		// atol gives 0 for text that is no number, which means no post action.
		if (setting(prefs, "postaction", action))
			serPostAction = static_cast<int32>(std::atol(action.c_str()));
	}
	serPostActionBody = cstring();
	// The script is fetched once, before the loop, and reused for each entry.
	if (serPostAction != 0)
		serPostActionBody = IPlaceHolderServiceUtils::load_action(serPostAction);
	if (!cfile(serDestPath).is_folder())
		if (const OSStatus_ e = cfile::make_path(serDestPath); e != 0)
			return e;

	serAllData = children_of(top);
	serCounter = 1;
	for (XMLNode* entry : serAllData) {
		serData = entry;
		serialize_1();
	}
	// The nodes belong to the local tree, which is destroyed on return, so the members must not
	// keep pointing at them.
	serData = nullptr;
	serAllData.clear();
	return 0;
}

cstring PlaceHolderListService::copy_path() const
{
	cstring name;
	if (!serDestName.empty()) {
		name = serDestName;
		const std::vector<XMLNode*> fields = children_of(serData);
		// With destname "#0_#1" and an entry whose children hold "Berlin" and "12", the name
		// becomes "Berlin_12" and the file "Berlin_12.vezi".
		for (size_t n = 0; n < fields.size(); ++n)
			name.replace_all(cstring(nullptr, "#%d", static_cast<int>(n)), fields[n]->content);
	} else {
		name = cfile(serDocPath).shortname('.') + cstring(nullptr, "_%d", static_cast<int>(serCounter));
	}
	name += ".vezi";
	// The separators are replaced before the folder is put in front, so a text such as "1/2"
	// becomes "1_2" instead of naming a subfolder, while the slashes of serDestPath stay intact.
	name.replace_all(":", "_");
	name.replace_all("/", "_");
	name.replace_all("\\", "_");
	return serDestPath + "/" + name;
}

// Declares the globals a post action may refer to. There is no record here, so the record, group
// and entity variables are 0 or empty; only the two paths, the data handle and the document id
// carry values of this copy.
std::string PlaceHolderListService::post_prolog(const cstring& destPath, const UIDRef& copy, int64_t dataHandle) const
{
	std::string s;
	for (const char* g : {"int \t\tgRecordID \t\t\t= ", "int \t\tgRecordID2 \t\t= ", "int \t\tgRecordID3 \t\t= "})
		s += std::string(g) + "0;\n";
	for (const char* g : {"char \t\tgRecordStringID[] \t= ", "char \t\tgRecordStringID1[] \t= ",
			 "char \t\tgRecordStringID2[] \t= ", "char \t\tgRecordStringID3[] \t= ", "char\t\tgPSRecordId[] = ",
			 "char\t\tgPSGroupId[] = ", "char\t\tgPSEntityId[] = ", "char\t\tgPSEntityClass[] = ",
			 "char\t\tgPSParentRecordId[] = ", "char\t\tgPSParentGroupId[] = ", "char\t\tgPSParentEntityId[] = ",
			 "char\t\tgPSParentEntityClass[] = "})
		s += std::string(g) + "\"\";\n";
	s += "char \t\tgSrcPath[]\t\t\t= " + quoted(serDocPath);
	s += "char \t\tgDestPath[] \t\t= " + quoted(destPath);
	s += "XMLNode \tgData \t\t\t= " + std::to_string(dataHandle) + ";\n";
	s += "\nchar\t\tgDocumentID[]   = " + quoted(placeholders::document_id_of(copy));
	return s;
}

ErrorCode PlaceHolderListService::serialize_1()
{
	// The preferences element is a child of the top element like the entries, so it has to be
	// sorted out here.
	if (!serData || serData->fName == "preferences" || !has_children(serData))
		return 0;
	const cstring path = copy_path();
	const cfile dest(path);
	if (dest.is_folder())
		return 0;
	// The source document is never replaced by one of its copies.
	if (dest.full_path == cfile(serDocPath).full_path) {
		wlog("# Individualization : Skipping '%s', it is the source document.\n", path.c_str());
		return 0;
	}
	wlog("# Individualization '%s'\n", path.c_str());
	if (const ErrorCode e = DuplicateDocument(serDocRef, path); e != 0) {
		wlog("# Individualization : Error while creating dest file '%s'.\n", path.c_str());
		return e;
	}
	bool mustClose = true;
	ErrorCode result = 0;
	// OpenDocument overwrites mustClose: it becomes false when the copy was already open, and such
	// a document is neither saved nor closed at the end.
	const UIDRef copy = OpenDocument(mustClose, dest, 0, 0, &result);
	if (!copy.fDB) {
		wlog("# Individualization : Error while opening dest file '%s'.\n", path.c_str());
		return result;
	}
	if (const ErrorCode e = ShowDocument(copy); e != 0) {
		wlog("# Individualization : Error while opening dest file '%s'.\n", path.c_str());
		return e;
	}
	std::unique_ptr<IAutoUndoSequence> seq(CmdUtils::BeginAutoUndoSequence(copy.fDB));
	UIDList skipLayoutRules(copy.fDB);
	ITagLinkServiceUtils::load(0, IDesignate::kDocument, nullptr, nullptr, nullptr, 0, nullptr, serData,
		&skipLayoutRules, false);
	IFrameLinkServiceUtils::load(nullptr, 0, IDesignate::kDocument, nullptr, nullptr, nullptr, false, cstring(),
		nullptr, 0, serData, &skipLayoutRules, false);
	if (!serPostActionBody.empty()) {
		// The script receives the entry as a plain number in its text, so cells must stay alive
		// until exec_script_frame has returned.
		placeholders::prolog_objects cells;
		const std::string script = post_prolog(path, copy, cells.lend(script::kFreeData, serData)) +
								   "\n#pragma _start_\n" + std::string(serPostActionBody);
		UIDRef docRef = copy;
		script::script_outdata out;
		if (!script::exec_script_frame(script, 123, std::string(), 0, nullptr, &docRef, UIDRef(), &out))
			return -1;
	}
	// The undo sequence was begun on the copy's database and has to end before CloseDocument
	// releases that document.
	seq.reset();
	if (mustClose && copy.fDB)
		if (const ErrorCode e = CloseDocument(copy, true, 0, true, 1); e != 0) {
			wlog("# Individualization : Error while saving and closing dest file '%s'.\n", path.c_str());
			return e;
		}
	wlog("# Individualization '%s' done.\n", path.c_str());
	// Reached only by a finished copy. A skipped or failed entry leaves the number to the next
	// one, so numbers count copies, not entries.
	++serCounter;
	return 0;
}

ErrorCode PlaceHolderListService::DuplicateDocument(const UIDRef& srcRef, const cstring& destPath)
{
	if (destPath.empty())
		return -43;
	const cfile dest(destPath);
	if (dest.is_folder())
		return -1301;
	if (!document_of(srcRef))
		return 201;
	const cstring folder = dest.path();
	if (!cfile(folder).is_folder())
		if (const OSStatus_ e = cfile::make_path(folder); e != 0)
			return e;
	// The bytes come from the file on disk, so changes in the open source document that were not
	// saved do not reach the copies.
	std::string bytes;
	if (!read_file_bytes(std::string(cfile(document_path(srcRef)).full_path), bytes))
		return -43;
	return safe_write_file(std::string(dest.full_path), bytes);
}

UIDRef PlaceHolderListService::OpenDocument(bool& opened, const cfile& sysFile, UIFlags, LockFlags,
	ErrorCode* resultCode)
{
	opened = false;
	if (resultCode)
		*resultCode = 0;
	if (gApp)
		if (cdocument* open = gApp->get_doclist()->FindDoc(sysFile))
			return GetUIDRef(open);
	bool wasOpen = false;
	const UIDRef ref = document::open(sysFile.full_path, 1, false, &wasOpen);
	if (resultCode)
		*resultCode = ref.fDB ? 0 : 118;
	// True only for a document opened by this call, which tells the caller that closing it is its
	// job.
	opened = ref.fDB != nullptr;
	return ref;
}

ErrorCode PlaceHolderListService::ShowDocument(const UIDRef& docRef) { return docRef.fDB ? 0 : -1; }

ErrorCode PlaceHolderListService::CloseDocument(const UIDRef& documentUIDRef, bool16, UIFlags, bool8, CloseCmdMode)
{
	cdocument* doc = document_of(documentUIDRef);
	if (!doc)
		return 114;
	cstring used;
	const ErrorCode r = cdocument::save_as_vezi(documentUIDRef, doc->fPath, used);
	// The document is released whatever the save returned; the caller gets the save's error, but
	// the document is gone.
	document::release_document(doc);
	return r;
}

namespace {

// The leading integers of a key (at most six, separated by single
// characters).
std::vector<long> key_numbers(const cstring& s)
{
	long n[6] = {0, 0, 0, 0, 0, 0};
	char c[6] = {0, 0, 0, 0, 0, 0};
	// sscanf counts numbers and separators together: "1.2.10" fills 5 items, giving (5 + 1) / 2 =
	// 3 numbers, and "12a" fills 2, giving 1. An empty key returns a negative count and a key
	// starting with a letter returns 0; both give no numbers.
	const int items = std::sscanf(s.c_str(), "%ld%c%ld%c%ld%c%ld%c%ld%c%ld%c", &n[0], &c[0], &n[1], &c[1], &n[2],
		&c[2], &n[3], &c[3], &n[4], &c[4], &n[5], &c[5]);
	const int count = items > 0 ? (items + 1) / 2 : 0;
	return std::vector<long>(n, n + count);
}

// -1 when s1 comes first, 1 when s2 does, 0 when the numbers do not decide.
int compare_numbers(const std::vector<long>& a, const std::vector<long>& b)
{
	// 1.2 comes before 1.10 because 2 < 10. 1.2 comes before 1.2.1 because the common part is
	// equal and the first is shorter.
	for (size_t i = 0; i < a.size() && i < b.size(); ++i)
		if (a[i] != b[i])
			return a[i] < b[i] ? -1 : 1;
	if (a.size() != b.size())
		return a.size() < b.size() ? -1 : 1;
	return 0;
}

}  // namespace

bool s1_less_s2(const cstring& s1, const cstring& s2)
{
	const std::vector<long> a = key_numbers(s1), b = key_numbers(s2);
	// One key without numbers is enough to compare both as text. "1.2a" and "1.2b" have the same
	// numbers 1 and 2, so the text decides there too.
	const int order = a.empty() || b.empty() ? 0 : compare_numbers(a, b);
	return order == 0 ? s1.less(s2, false) : order < 0;
}

bool s1_greater_s2(const cstring& s1, const cstring& s2)
{
	const std::vector<long> a = key_numbers(s1), b = key_numbers(s2);
	const int order = a.empty() || b.empty() ? 0 : compare_numbers(a, b);
	return order == 0 ? s1.greater(s2, false) : order > 0;
}

/*
 * Keeps the list of checked-out documents and runs the check-in and revert scripts. One XML status
 * file holds the entries of all connections; memory holds the current connection's entries and,
 * separately, those of all, which a save marks for rereading. A check-in or revert runs the
 * configured statement behind generated globals, takes the new path and status back through script
 * memory, closes the document and saves the status. A save reads the file again and exchanges just
 * the current connection's elements, so that the others survive.
 */
#include "services/documentslist.h"

#include <unistd.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "base/clogfile.h"
#include "base/csystem.h"
#include "base/safewrite.h"
#include "db/database.h"
#include "document/idatabase.h"
#include "script/host/execscript.h"
#include "script/interpreter/scriptspace.h"
#include "sdk/calert.h"
#include "services/publication.h"
#include "services/coreservices.h"
#include "services/datapanelservice.h"
#include "services/docutils.h"
#include "services/sqlobject.h"
#include "settings/stringkeys.h"
#include "xml/cxml.h"
#include "xml/xmlnode.h"

using DLS = IDocumentsServiceUtils::DocumentsListService;

DLS* DLS::stService = nullptr;
checkedout_docs DLS::stCheckedoutDocs;
checkedout_docs DLS::stAllCheckedoutDocs;
// False means that stAllCheckedoutDocs has to be read from the file again before it is used.
bool DLS::stAllCheckedoutLoaded = false;
bool DLS::st2ndConnectionChecked = false;
bool DLS::st2ndConnectionFailed = false;

namespace {

const char* const kXmlDeclaration = "<?xml version=\"1.0\" encoding=\"utf-8\"?>";
const char* const kBannerHead =
	"\n############################################################################\n# WARNING!\n";
const char* const kBannerTail = "\n############################################################################\n";
constexpr OSStatus_ kStatusIsFolderErr = -1302;
constexpr OSStatus_ kStatusCorruptErr = -54;
// The path buffer of the check-in and revert scripts, terminator included.
constexpr size_t kScriptPathBuffer = 4096;

// An error shown and written to the log between the two banners.
void report(const cstring& text)
{
	CAlert::ErrorAlert(text);
	// The text is an argument and not the format, so a percent sign in a path is printed as it
	// stands.
	wlog("%s%s%s", kBannerHead, text.c_str(), kBannerTail);
}

// A status-file message: the format filled with the path (and a code).
void report_file(const cstring& key, const cstring& path, OSStatus_ code)
{
	const cstring fmt(TranslatedString(key.c_str()));
	// The arguments are fixed as path, then code, so a translated text must use a string
	// placeholder first and an integer one after it; it may leave out the code.
	report(cstring(nullptr, fmt.c_str(), path.c_str(), static_cast<int>(code)));
}

// The first direct child element named name; null.
XMLNode* child_named(XMLNode* node, const char* name)
{
	return node ? node->find_child(name) : nullptr;
}

// The connect id a "document" element was saved under ("" without one).
cstring connection_of(XMLNode* document)
{
	// An element without a connection or without its id belongs to the connection "", and so
	// matches no other connect id.
	XMLNode* con = child_named(document, "connection");
	attribute* a = con ? con->find_attr("id") : nullptr;
	return a ? a->String : cstring();
}

// The status file parsed; its "documents" element or null.
struct status_tree {
	// The documents pointer leads into the tree parsed by xml, so the object has to stay alive
	// while that pointer is in use.
	cxml xml{nullptr, true};
	XMLNode* documents = nullptr;
	explicit status_tree(const cstring& path)
	{
		// The element is looked for among the children of root, which stands above the file's top
		// element. After a failed parse documents stays null, and callers take that as an unusable
		// file.
		if (xml.parse(path, nullptr, order(), order(), cxml::kParserDefault) && xml.root)
			documents = child_named(xml.root, "documents");
	}
};

// Every "document" child of documents in order; of one connection unless all.
void read_entries(XMLNode* documents, checkedout_docs& into, const cstring* connectID)
{
	if (!documents || !documents->fChildren)
		return;
	clist_iterator<XMLNode> it(documents->fChildren);
	for (XMLNode* c = it.first(); c; c = it.next()) {
		// The child list also holds nodes that are written as attributes of their parent, so the
		// name alone does not prove an element.
		if (c->write_as_attribute || c->fName != "document")
			continue;
		if (connectID && connection_of(c) != *connectID)
			continue;
		if (checkedout_doc* d = checkedout_doc::create(c))
			into.insert(d, -1);
	}
}

// Backslashes doubled and double quotes escaped (control bytes as \xHH), so
// that the script reads the value back as it is.
cstring script_text(const cstring& s) { return cstring(script::literal_escape(s)); }

// A head, the value between double quotes, and the end of the line.
void text_row(std::string& out, const char* head, const cstring& value)
{
	// The value must have gone through script_text: a bare quote would end the literal early and
	// the rest would be read as script.
	out += head;
	out += '"';
	out += value;
	out += "\";\n";
}

// Takes a long long so that the 64-bit script handles pass through it unshortened, like the record
// numbers.
void number_row(std::string& out, const char* head, long long value)
{
	out += head;
	out += std::to_string(value);
	out += ";\n";
}

// The path the script left: doubled backslashes made single, a network path
// (two leading backslashes) kept as one.
cstring path_from_script(const std::string& raw)
{
	// Tested before the replacement, which shortens the leading pair too: \\srv\\docs becomes
	// \srv\docs, and the added backslash makes it \\srv\docs again.
	const bool network = raw.size() >= 2 && raw[0] == '\\' && raw[1] == '\\';
	cstring p(raw);
	p.replace_all("\\\\", "\\");
	if (network)
		p = cstring("\\") + p;
	return p;
}

// The text before and after the last delimiter, as cfile::path and
// cfile::name read them, without expanding anything.
void split_path(const cstring& p, cstring& folder, cstring& name)
{
	const size_t at = p.rfind(cfile::delimiter);
	if (at == std::string::npos) {
		folder.clear();
		name = p;
		return;
	}
	// With / as the delimiter, /a/b.x gives the folder /a and the name b.x. For /b.x the folder is
	// empty, and entry_file puts the slash back when it joins the two.
	folder = at == 0 ? cstring() : cstring(p.substr(0, at));
	name = cstring(p.substr(at + 1));
}

// The message of a script's exit value; empty for the others.
const cstring* exit_message(int code)
{
	// Codes missing here only go without an alert; run_publication_script still returns them to
	// its caller.
	switch (code) {
	case -61: return &kDocumentsPathConflictTextKey;
	case -60: return &kDocumentsZipDestIsFolderTextKey;
	case -59: return &kDocumentsMetadataZipDestIsFolderTextKey;
	case -43: return &kDocumentsNotFoundTextKey;
	case -42: return &kDocumentsZipInvalidTextKey;
	case -41: return &kDocumentsMetadataZipNotFoundTextKey;
	default: return nullptr;
	}
}

// A script-space entry of the process for the time of one script run.
class script_slot {
public:
	// A handle of 0 means that no memory was pinned, and the user of the slot has to test for it
	// before writing.
	explicit script_slot(size_t size) : fSize(size), fHandle(script::process_space().pin(size)) {}
	~script_slot() { script::process_space().release(fHandle); }
	// A copy would release the same handle a second time.
	script_slot(const script_slot&) = delete;
	script_slot& operator=(const script_slot&) = delete;
	int64_t handle() const { return fHandle; }
	// The address is resolved anew on each call instead of being kept across the script run.
	unsigned char* bytes() { return script::process_space().resolve(fHandle, fSize); }

private:
	size_t fSize;
	int64_t fHandle;
};

// The full path of an entry's file: folder, delimiter, name.
cstring entry_file(const SQLObject* plc)
{
	return cfile(plc->fPath + cstring(cfile::delimiter) + plc->fName).fullpath();
}

}  // namespace

DLS* DLS::init()
{
	if (!stService)
		stService = new DocumentsListService();
	return stService;
}

DLS* DLS::srv() { return stService; }

void DLS::reset()
{
	// Deletes the entries, so pointers obtained from either list are invalid afterwards. The
	// service object itself stays.
	stCheckedoutDocs.clear(true);
	stAllCheckedoutDocs.clear(true);
	stAllCheckedoutLoaded = false;
	st2ndConnectionChecked = false;
	st2ndConnectionFailed = false;
}

cstring DLS::status_path() { return cstring("$PREFS/davivod") + "/checkout.xml"; }

// Gives the id under which the present login's entries are filed. It is taken from the publishing
// connection, else from the pool's connection, else from the XML path; user u on server s with
// client c gives u@s:c. Where connection data is configured but no connection exists yet, the user
// is warned and the connection's label serves as the id.
cstring DLS::current_connect_id()
{
	database* dbc = ICoreServiceUtils::get_dovant_connection();
	if (!dbc) {
		if (!st2ndConnectionChecked && !SQLObject::stmtConnectionData.empty()) {
			const int32 prefs = ICoreServiceUtils::get_dovant_connection_prefs(cstring());
			const auto warn = [](const cstring& title, const cstring& msg, int32 id) {
				CAlert::WarningAlertWithDontShowAgain(PMString(msg.c_str()), id, false, 1, PMString(title.c_str()),
					PMString(), PMString(), 1);
			};
			// The flags are tested in this order and the first one set decides, so a setting with
			// several flags gives one warning.
			if (prefs & CoreDocumentServices::kDovantLimitedOfflineOP) {
				warn(kDocumentsTitleLimitedOperationStringKey, kDocumentsDontShowLimitedOperationStringKey, 100);
			} else if (prefs & CoreDocumentServices::kDovantNoOfflineOP) {
				warn(kDocumentsTitleDisabledStringKey, kDocumentsDontShowDisabledStringKey, 101);
			} else if (prefs & CoreDocumentServices::kDovantFullOfflineOP) {
				warn(kDocumentsTitleHarakiriStringKey, kDocumentsDontShowHarakiriStringKey, 102);
				// From now on saves, loads and script runs end at their first test. The save or
				// load that asked for this id has passed that test already and goes on.
				SQLObject::hasCheckinCheckout = false;
			}
			st2ndConnectionFailed = true;
			return ICoreServiceUtils::get_dovant_connection_label();
		}
		dbc = ICoreServiceUtils::get_datapool(false, true).dbc();
	}
	// Set once the warning branch has been passed; later calls without a publishing connection
	// then go straight to the pool's connection.
	st2ndConnectionChecked = true;
	if (dbc)
		return cstring(nullptr, "%s@%s:%s", dbc->user.c_str(), dbc->server.c_str(), dbc->client.c_str());
	return ICoreServiceUtils::get_xmlpath(false, true);
}

cxmltree* DLS::find(datapool, bool&, bool) { return nullptr; }

// Answers 0 when the status file is in place and writable, after creating it or moving the
// per-login file there if it was missing. The outputs fi and path are set in every case, so
// callers may still try to read after an error. With ignoreErrors the message is left out, but the
// code is returned all the same.
OSStatus_ DLS::test_or_create_checkout_file(cfile& fi, cstring& path, bool ignoreErrors)
{
	path = status_path();
	fi = cfile(path);
	const cstring login = csystem::getlogin();
	cfile old(cstring(nullptr, "%s/checkout_%s.xml", ICoreServiceUtils::plugin_path().c_str(), login.c_str()));
	OSStatus_ code = 0;
	cstring message;
	if (fi.exists() && fi.is_folder()) {
		code = kStatusIsFolderErr;
		message = kDocumentsCannotWriteStatusFileStringKey;
	} else if (!fi.exists()) {
		if (old.exists() && !old.is_folder()) {
			wlog("# Duplicating checkout.xml to private place : '%s'\n", fi.fullpath().c_str());
			CAlert::InformationAlert(kDocumentsCheckoutStatusMovedStringKey + "\t" + fi.fullpath());
			cfile folder(cstring("$PREFS/davivod"));
			cfile copy;
			// The copy arrives under the old per-login name, hence the rename. The source is
			// removed only after the copy has succeeded, so a failed copy loses nothing.
			if (old.duplicate(copy, folder, nullptr, true) == 0) {
				old.remove();
				cfile moved(cstring(nullptr, "%s/checkout_%s.xml", folder.fullpath().c_str(), login.c_str()));
				moved.rename("checkout.xml");
			}
			if (old.exists())
				CAlert::WarningAlert(kDocumentsCheckoutStatusCannotRemoveStringKey + " " + old.fullpath());
		}
		// Asked again because the move above may have supplied the file. If it did, its content is
		// kept and code stays 0; if not, an empty status file is made.
		if (!fi.exists()) {
			code = fi.create(true, true);
			// The empty documents element is needed: without it the next load would find no such
			// element and report a corrupt file.
			if (code == 0)
				code = safe_write_file(fi.fullpath(), std::string(kXmlDeclaration) + "\n<documents></documents>");
			message = kDocumentsCannotCreateStatusFileStringKey;
		}
	} else {
		// The status file is replaced through a temporary file beside it:
		// the file and its folder must be writable.
		const cstring full = fi.fullpath();
		if (::access(full.c_str(), W_OK) != 0 || ::access(cfile(full).path('/').c_str(), W_OK | X_OK) != 0)
			code = -1;
		message = kDocumentsCannotWriteStatusFileStringKey;
	}
	if (code != 0 && !ignoreErrors)
		report_file(message, path, code);
	return code;
}

// Merges the current connection's list into the file. The file is parsed afresh because it holds
// entries of other connections that stCheckedoutDocs does not know.
void DLS::save_checkout_status()
{
	if (!SQLObject::hasCheckinCheckout)
		return;
	cfile fi;
	cstring path;
	test_or_create_checkout_file(fi, path, false);
	status_tree tree(path);
	const cstring current = current_connect_id();
	// A file that could not be parsed is left as it is; writing now would wipe out the entries of
	// the other connections.
	if (!tree.documents)
		return;
	XMLNode* documents = tree.documents;
	if (documents->fChildren) {
		// One pass over the children (a position lookup in the list walks
		// it): the current connection's entries go, the rest keep their order.
		std::vector<XMLNode*> keep, drop;
		clist_iterator<XMLNode> all(documents->fChildren);
		for (XMLNode* c = all.first(); c; c = all.next()) {
			const bool mine = !c->write_as_attribute && c->fName == "document" && connection_of(c) == current;
			(mine ? drop : keep).push_back(c);
		}
		// Empties the list without deleting the nodes, which both vectors still point to. The kept
		// ones go back in their order, and the dropped ones are deleted when the list no longer
		// holds them.
		documents->fChildren->clear(false);
		for (XMLNode* c : keep)
			documents->fChildren->insert(c, -1);
		for (auto it = drop.rbegin(); it != drop.rend(); ++it)
			delete *it;
	}
	for (checkedout_doc* d = stCheckedoutDocs.first(); d; d = stCheckedoutDocs.next())
		documents->insert_child(d->toXml());
	// Only the children of root are written, not root itself, so the declaration is put in front
	// by hand.
	cstring text(kXmlDeclaration);
	clist_iterator<XMLNode> it(tree.xml.root->fChildren);
	for (XMLNode* top = it.first(); top; top = it.next())
		top->write(text, 0);
	const int err = safe_write_file(cfile(path).fullpath(), text);
	if (err != 0)
		report_file(kDocumentsCannotWriteStatusFileStringKey, path, err);
	// The list of all connections came from the earlier file content; clearing the flag makes the
	// next load_all_checkout_status read again.
	stAllCheckedoutLoaded = false;
}

OSStatus_ DLS::load_checkout_status()
{
	if (!SQLObject::hasCheckinCheckout)
		return 0;
	stAllCheckedoutLoaded = false;
	// Deletes the entries, so a checkedout_doc pointer must not be kept across a load.
	stCheckedoutDocs.clear(true);
	cfile fi;
	cstring path;
	OSStatus_ code = test_or_create_checkout_file(fi, path, false);
	status_tree tree(path);
	const cstring current = current_connect_id();
	read_entries(tree.documents, stCheckedoutDocs, &current);
	// An error code has been reported by test_or_create_checkout_file already; this case is a
	// writable file whose content cannot be used.
	if (code == 0 && !tree.documents) {
		report_file(kDocumentsStatusFileErrorStringKey, path, 0);
		code = kStatusCorruptErr;
	}
	return code == 0 ? load_all_checkout_status() : code;
}

OSStatus_ DLS::load_all_checkout_status()
{
	if (stAllCheckedoutLoaded)
		return 0;
	stAllCheckedoutDocs.clear(true);
	// Set before the read, so a failed attempt is not repeated until a save, a load or reset
	// clears the flag. Calls in between answer 0 and leave the list as it is.
	stAllCheckedoutLoaded = true;
	cfile fi;
	cstring path;
	const OSStatus_ code = test_or_create_checkout_file(fi, path, true);
	if (code == 0) {
		status_tree tree(path);
		read_entries(tree.documents, stAllCheckedoutDocs, nullptr);
	}
	return code;
}

ErrorCode DLS::checkin_document(const cstring& path)
{
	checkedout_doc* d = stCheckedoutDocs.find(path);
	// The entry goes along as doc, since the unsaved-changes question needs its docRef and the
	// script its documentID. A path that is not listed, or an entry without an object, gives -1.
	return d && d->obj ? checkin_document(d->obj, true, true, d) : -1;
}

ErrorCode DLS::revert_document(const cstring& path)
{
	checkedout_doc* d = stCheckedoutDocs.find(path);
	return d && d->obj ? revert_document(d->obj, true, true, d) : -1;
}

ErrorCode DLS::checkin_document(SQLObject* plc, bool savestatus, bool, checkedout_doc* doc)
{
	if (!plc)
		return -1;
	if (plc->fOpenedInApplication && doc && doc->docRef.fDB && doc->docRef.fDB->IsModified()) {
		const int16 answer = CAlert::WarningAlertWithDontShowAgain(
			PMString(kDocumentsDontShowUnsavedCheckinStringKey.c_str()), 103, true, 2,
			PMString(kDocumentsTitleUnsavedCheckinStringKey.c_str()), PMString(), PMString(), 1);
		// Nothing has run or been saved at this point, and the answer 0 does not count as an
		// error.
		if (answer == 3)
			return 0;
	}
	// Without a statement there is nothing to run, so the answer is -1; the warning is shown only
	// while check-in and check-out are switched on.
	if (SQLObject::stmtDocumentCheckin.empty()) {
		if (SQLObject::hasCheckinCheckout)
			CAlert::WarningAlertWithDontShowAgain(PMString(kDocumentsDontShowCheckinMissingStringKey.c_str()), 104,
				false, 1, PMString(kDocumentsTitleCheckinMissingStringKey.c_str()), PMString(), PMString(), 1);
		return -1;
	}
	wlog("# Check in document '%s', '%s'\n", plc->fPath.c_str(), plc->fName.c_str());
	const ErrorCode r = run_publication_script(plc, SQLObject::stmtDocumentCheckin, "checkin",
		PMString(kDocumentsCheckinErrorTextKey.c_str()), UIDRef::gNull, false, doc);
	// Only a run that answered 0 leads on to closing and saving. After another code the document
	// stays open and the status file is not touched.
	return r == 0 ? finish(plc, savestatus, doc, false) : r;
}

// Runs like checkin_document but asks nothing about unsaved changes, and tells finish that this is
// a revert, which lets it remove the document's .meta folder.
ErrorCode DLS::revert_document(SQLObject* plc, bool savestatus, bool, checkedout_doc* doc)
{
	if (!plc)
		return -1;
	if (SQLObject::stmtDocumentRevert.empty()) {
		if (SQLObject::hasCheckinCheckout)
			CAlert::WarningAlertWithDontShowAgain(PMString(kDocumentsDontShowRevertMissingStringKey.c_str()), 105,
				false, 1, PMString(kDocumentsTitleRevertMissingStringKey.c_str()), PMString(), PMString(), 1);
		return -1;
	}
	const ErrorCode r = run_publication_script(plc, SQLObject::stmtDocumentRevert, "revert",
		PMString(kDocumentsRevertErrorTextKey.c_str()), UIDRef::gNull, false, doc);
	return r == 0 ? finish(plc, savestatus, doc, true) : r;
}

ErrorCode DLS::finish(SQLObject* plc, bool savestatus, checkedout_doc*, bool revert)
{
	// Replaces the status that run_publication_script has just taken over from the script.
	plc->fServerStatus = -2;
	plc->CreateIcon();
	// Built after the script run, because the script may have given the object another folder or
	// name.
	cstring full = entry_file(plc);
	full.replace_all("\\", "/");
	bool inCache = false;
	if (database* dbc = ICoreServiceUtils::get_dovant_connection()) {
		cstring folder(nullptr, "%s/publication/%s", ICoreServiceUtils::cache_path(true).c_str(),
			publication_client(dbc->client).c_str());
		folder.replace_all("\\", "/");
		// True when the file's path begins with the client's publication folder: cache /c and
		// client folder x make /c/publication/x, and /c/publication/x/d/a.b begins with it. Both
		// sides use forward slashes by now, or equal paths could differ. Without a publishing
		// connection the value stays false.
		inCache = full.compare(0, folder.size(), folder) == 0;
	}
	if (revert && inCache) {
		cfile meta(full + ".meta");
		// Only a folder of that name is removed, and only for a reverted document inside the
		// cache.
		if (meta.exists() && meta.is_folder())
			meta.remove();
	}
	const ErrorCode r = IDataPanelServiceUtils::closefile(full, false, true, inCache);
	// The status is saved whatever the close answered. The caller gets the close's code, which is
	// 201 for a document that was not open.
	if (savestatus)
		save_checkout_status();
	return r;
}

// Runs stmt behind generated declarations that describe the object. Ids and numbers go in as
// script values; path and status go in and come back through two pinned slots. The object's path,
// name, status and document id are changed only when the script succeeds.
ErrorCode DLS::run_publication_script(SQLObject* plc, const cstring& stmt, const cstring& label, const PMString&,
	const UIDRef& docRef, bool, checkedout_doc* doc)
{
	// Being switched off counts as success, so the callers go on to finish, which still closes the
	// document.
	if (!SQLObject::hasCheckinCheckout)
		return 0;
	if (stmt.empty() || !plc)
		return -1;
	const idtype& id = plc->GetObjectId();
	wlog("# Execute publications '%s' script for obj [%ld, %ld, %ld, \"%s\"]\n", label.c_str(),
		static_cast<long>(plc->GetPrimaryId()), static_cast<long>(id.l2), static_cast<long>(id.l3), id.s1.c_str());
	if (!doc)
		doc = stCheckedoutDocs.find(plc);

	script_slot pathSlot(kScriptPathBuffer);
	script_slot statusSlot(sizeof(int64_t));
	// Both slots release their memory in their destructors, so this and every later return needs
	// no clean-up.
	if (!pathSlot.handle() || !statusSlot.handle())
		return -1;
	const cstring docPath = entry_file(plc);
	size_t n = docPath.size();
	if (n >= kScriptPathBuffer) {
		n = kScriptPathBuffer - 1;
		// The cut to 4096 - 1 = 4095 bytes must not split a UTF-8 character, whose later bytes
		// have the form 10xxxxxx. If a two-byte character takes positions 4094 and 4095, n drops
		// from 4095 to 4094 and the whole character is left out.
		while (n > 0 && (static_cast<unsigned char>(docPath[static_cast<unsigned int>(n)]) & 0xC0) == 0x80)
			--n;
		wlog("# Warning: document path of %zu bytes cut to %zu bytes for the '%s' script\n", docPath.size(), n,
			label.c_str());
	}
	std::memcpy(pathSlot.bytes(), docPath.data(), n);
	// Widened to 64 bits first, because the slot is eight bytes wide and is read back in that
	// width.
	const int64_t status = plc->fServerStatus;
	std::memcpy(statusSlot.bytes(), &status, sizeof status);

	const cstring documentID = script_text(doc ? doc->documentID : cstring());
	const cstring master = script_text(plc->fURL);
	const cstring raw = id.s1;
	cstring rec, grp, ent, cls, prec, pgrp, pent, pcls;
	// The id is split in its raw form and each part is escaped later on its own, so that added
	// backslashes play no part in the split.
	raw.get_pubid_tokens(rec, grp, ent, cls, prec, pgrp, pent, pcls);

	std::string text = "\nint \t\tgClicked\t\t\t= -1;";
	number_row(text, "int \t\tgRecordID \t\t\t= ", plc->GetPrimaryId());
	number_row(text, "int \t\tgRecordID2 \t\t= ", id.l2);
	number_row(text, "int \t\tgRecordID3 \t\t= ", id.l3);
	text_row(text, "char \t\tgRecordStringID[] \t= ", script_text(raw));
	text_row(text, "char \t\tgRecordStringID1[] \t= ", script_text(raw.get_stringid_token(1, false)));
	text_row(text, "char \t\tgRecordStringID2[] \t= ", script_text(raw.get_stringid_token(2, false)));
	text_row(text, "char \t\tgRecordStringID3[] \t= ", script_text(raw.get_stringid_token(3, false)));
	text_row(text, "char\t\tgPSRecordId[] = ", script_text(rec));
	text_row(text, "char\t\tgPSGroupId[] = ", script_text(grp));
	text_row(text, "char\t\tgPSEntityId[] = ", script_text(ent));
	text_row(text, "char\t\tgPSEntityClass[] = ", script_text(cls));
	text_row(text, "char\t\tgPSParentRecordId[] = ", script_text(prec));
	text_row(text, "char\t\tgPSParentGroupId[] = ", script_text(pgrp));
	text_row(text, "char\t\tgPSParentEntityId[] = ", script_text(pent));
	text_row(text, "char\t\tgPSParentEntityClass[] = ", script_text(pcls));
	// The handle's number becomes the pointer's initial value; a handle of 70 gives a line ending
	// in gDocumentPath = 70; and the script reads and writes the slot through it.
	number_row(text, "\nchar      * gDocumentPath = ", pathSlot.handle());
	number_row(text, "\nint      *  gDocumentStatus = ", statusSlot.handle());
	text_row(text, "char \t\tgMasterDoc[] \t= ", master);
	text_row(text, "char\t\tgDocumentID[]   = ", documentID);
	text += "\n\n";
	// The statement comes last so that all the globals above are declared before its first line.
	text += stmt;

	cstring prepared;
	plc->prepare_statement(cstring(text), prepared, true, true);
	// The run gets a pointer it may write through, so it works on a copy and the caller's docRef
	// stays unchanged.
	UIDRef ref = docRef;
	script::script_outdata out(UIDRef::gNull, nullptr);
	const bool ok = script::exec_script_frame(prepared, -2, std::string(), 0, nullptr, &ref, UIDRef::gNull, &out);

	// Starts as the old status, which therefore survives if the slot can no longer be resolved.
	int64_t newStatus = status;
	if (const unsigned char* p = statusSlot.bytes())
		std::memcpy(&newStatus, p, sizeof newStatus);
	if (ok) {
		std::string written;
		// The slot was filled with the full path, so fPath ends up as an expanded folder even when
		// the script left the path alone.
		script::process_space().read_text(pathSlot.handle(), written);
		cstring folder, name;
		split_path(path_from_script(written), folder, name);
		plc->fPath = folder;
		plc->fName = name;
		plc->fServerStatus = static_cast<int32>(newStatus);
		plc->fDocumentID = documentID;
		return 0;
	}
	int res = 0;
	std::string descr;
	// The object still has its old path and status here; the script's exit value becomes the
	// answer.
	script::get_script_exitvalue(res, descr);
	if (const cstring* key = exit_message(res))
		CAlert::WarningAlert(*key);
	return res;
}

// --- the entry points of the rest of the system ---

ErrorCode IDocumentsServiceUtils::checkin_document(const cstring&, const cstring& path)
{
	// This creates the service but does not read the status file: a path that neither
	// load_checkout_status nor document_checkedout has put on the list gives -1.
	DLS* s = DLS::init();
	return s ? s->checkin_document(path) : 0;
}

ErrorCode IDocumentsServiceUtils::revert_document(const cstring&, const cstring& path)
{
	DLS* s = DLS::init();
	return s ? s->revert_document(path) : 0;
}

ErrorCode IDocumentsServiceUtils::document_checkedout(const cstring& documentId, const cstring& connectId, cfile& file)
{
	DLS* s = DLS::init();
	if (!s)
		return 0;
	// The list has to be updated first, because the save writes its elements from it. A failed
	// write is reported by the save itself, and the answer stays 0.
	DLS::stCheckedoutDocs.addOrUpdate(documentId, connectId, file);
	s->save_checkout_status();
	return 0;
}

ErrorCode IDocumentsServiceUtils::document_checkedin(const cstring&, const cstring&, cfile&)
{
	DLS::init();
	return 0;
}

ErrorCode IDocumentsServiceUtils::document_reverted(const cstring&, const cstring&, cfile&)
{
	DLS::init();
	return 0;
}

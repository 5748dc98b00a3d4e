// The database content of placeholders: the value a placeholder's load
// action delivers, compared with the document's (sync overrides with their
// two MD5 hashes), and the recorded content of loads in the update folder
// (value files named by the MD5 of a content key, listed in "_content.log").
#include <cerrno>
#include <memory>
#include <utility>
#include <vector>

#include "base/cfile.h"
#include "base/cscanner.h"
#include "base/filebytes.h"
#include "base/safewrite.h"
#include "base/textconv.h"
#include "edit/frame/frameref.h"
#include "items/chierarchy.h"
#include "items/placeholdertag.h"
#include "items/tagslots.h"
#include "placeholders/framelinkservice.h"
#include "placeholders/frameprologs.h"
#include "placeholders/funcvars.h"
#include "placeholders/prologs.h"
#include "placeholders/storywalker.h"
#include "placeholders/taglinkservice.h"
#include "script/host/execscript.h"
#include "script/runtime/netweight.h"
#include "script/runtime/prefs.h"
#include "script/runtime/statement1.h"
#include "services/coreservices.h"
#include "services/docutils.h"
#include "services/textservice.h"
#include "text/ctextmodel.h"

namespace {

// The size of the value buffers of a comparison run.
constexpr size_t kValueBufferSize = 0x200001;
// Keeps backslashes of paths through the tagged-text conversion.
const char* const kBackslashMarker = "__34owu7545ezdgweuzg__";

// The comparison form of a value: its plain comparison text as UTF-8.
cstring comparison_form(const cstring& value, bool keepBackslashes)
{
	// Values are only comparable when both were made with the same keepBackslashes. The marker
	// goes in before the tagged-text conversion and comes out after it, so a path keeps its
	// separators. A failed conversion gives an empty string.
	cstring v = text::get_netweight_string(value, false, true);
	if (keepBackslashes)
		v.replace_all("\\", kBackslashMarker);
	char* u = s_TaggedText2UTF8StrNoConv(v.c_str());
	cstring out(u ? u : "");
	if (keepBackslashes)
		out.replace_all(kBackslashMarker, "\\");
	return out;
}

// Double quotes of a key value get a backslash.
cstring key_escaped(const cstring& s)
{
	// 12" becomes 12\", so a quote inside a value does not end the quoted value in the key.
	cstring out = s;
	out.replace_all("\"", "\\\"");
	return out;
}

// Whether the script text names the identifier gNewValue.
bool names_new_value(const cstring& text)
{
	// Compares whole identifier tokens, so a longer name such as gNewValue2 does not count, as it
	// would in a plain text search.
	cscanner sc(text, nullptr, true, cscanner::cplus, true, false, true, false);
	for (int t = sc.yylex(true, false); t != cscanner::eof_; t = sc.yylex(true, false))
		if (t == cscanner::ident_ && sc.yytext == "gNewValue")
			return true;
	return false;
}

// The function variables of the tag's load action: names and values, in the
// values double quotes with a backslash, line feeds and carriage returns
// written as lf and cr.
std::vector<std::pair<cstring, cstring>> load_variables(IDataLinkDataTagTextAttr* tag, const char* lf,
	const char* cr)
{
	// The variables keep the order in which the utility delivers them. That order becomes part of
	// the content key, and so of the value file's name.
	std::vector<std::pair<cstring, cstring>> out;
	for (const PlaceHolderFunctionVariable& f :
		PlaceHolderFunctionVariableUtils::getFuncVarsFromPlaceHolder(tag, PlaceHolderFunctionVariable::kLoadAction)) {
		if (f.fType != PlaceHolderFunctionVariable::kFunctionVariable)
			continue;
		cstring v = key_escaped(f.fValue.fActualValue);
		// Without this a value with line breaks would spread a key over several lines of the
		// content log.
		v.replace_all("\n", lf);
		v.replace_all("\r", cr);
		out.emplace_back(f.fName, v);
	}
	return out;
}

struct content_paths {
	cstring folder;  // <placeholder id>_<action id>
	cstring name;    // <MD5>.txt
	cstring file;    // the value file
	cstring log;     // the content log
};

// Placeholder 12 with action 340 gives the folder 12_340. Records and variable values of that pair
// differ only in the MD5 of their key, which names the file. Writer and reader both get their
// paths here, so they agree.
content_paths paths_of(IDataLinkDataTagTextAttr* tag, int32 actionID, const cstring& key)
{
	content_paths p;
	const cstring root = preferences::get_updatepath();
	p.folder = cstring(nullptr, "%ld_%ld", static_cast<long>(tag->GetPlaceholderID()), static_cast<long>(actionID));
	p.name = key.md5hash(true) + ".txt";
	p.file = root + "/" + p.folder + "/" + p.name;
	p.log = root + "/_content.log";
	return p;
}

}  // namespace

// The exact spelling matters: the key is hashed into the file name, so a change to a separator, a
// label or the escaping makes content already written unfindable for read_key_content. A null tag
// gives an empty key.
cstring ITagLinkServiceUtils::tag2key(IDataLinkDataTagTextAttr* tag, int32 actionID)
{
	if (!tag)
		return cstring();
	const idtype id = tag->GetID();
	cstring key(nullptr, "placeholder=%ld, actionid=%ld, recordid=[%ld %ld %ld \"%s\"]",
		static_cast<long>(tag->GetPlaceholderID()), static_cast<long>(actionID), static_cast<long>(id.l1),
		static_cast<long>(id.l2), static_cast<long>(id.l3), key_escaped(id.s1).c_str());
	for (const auto& [name, value] : load_variables(tag, "<DOVANT_NL>", "<DOVANT_RN>"))
		key += ", " + name + "=\"" + value + "\"";
	return key;
}

// Writes the value file first and the log entry second, so an entry is added only after its file
// was written. A null value writes an empty file. Without a tag or a defined data pool nothing is
// written and the answer is -1.
ErrorCode ITagLinkServiceUtils::dump_placeholder_content(IDataLinkDataTagTextAttr* tag, int32 actionID,
	const cstring* value)
{
	if (!tag || !ICoreServiceUtils::get_datapool(false, true).defined())
		return -1;
	const cstring key = tag2key(tag, actionID);
	const content_paths p = paths_of(tag, actionID, key);
	const cstring folder = cfile(p.file).path();
	if (!cfile(folder).is_folder())
		if (const OSStatus_ e = cfile::make_path(folder); e != 0)
			return e;
	// The value file is replaced whole: a failed write keeps the old one.
	if (const int e = safe_write_file(std::string(p.file), value ? std::string(*value) : std::string()); e != 0)
		return e;

	// An entry takes two lines: the key, then the file's path relative to the update folder.
	const cstring entry = key + "\n" + p.folder + "/" + p.name;
	std::string log;
	cstring separator;
	if (cfile(p.log).exists()) {
		// A log that exists but cannot be read ends the call; going on would replace it with the
		// new entry alone. EIO steps in where errno is 0, so the failure is not returned as
		// success.
		if (!read_file_bytes(std::string(p.log), log))
			return errno ? errno : EIO;
		// A repeated load of the same key refreshes the value file but adds no second entry.
		if (log.find(std::string(entry)) != std::string::npos)
			return 0;
		// The log already ends in a line feed, so this one makes a blank line between entries.
		separator = "\n";
	}
	log += std::string(separator) + std::string(entry) + "\n";
	return safe_write_file(std::string(p.log), log);
}

// Finds the file that dump_placeholder_content wrote for the same tag and action. Both outputs are
// emptied first: on success errmess stays empty, on failure value does. A null tag gives -1
// without a message.
ErrorCode ITagLinkServiceUtils::read_key_content(IDataLinkDataTagTextAttr* tag, int32 actionID, cstring& value,
	cstring& errmess)
{
	value = cstring();
	errmess = cstring();
	if (!tag)
		return -1;
	const content_paths p = paths_of(tag, actionID, tag2key(tag, actionID));
	const cfile file(p.file);
	ErrorCode result = 0;
	const char* reason = nullptr;
	std::string bytes;
	if (!file.exists() || file.is_folder()) {
		result = -43;
		reason = "File not found";
	} else if (!read_file_bytes(std::string(p.file), bytes)) {
		result = errno ? errno : EIO;
		// Bytes received before the failure tell a broken read from a file that could not be
		// opened.
		reason = bytes.empty() ? "Cannot open file for reading" : "Error while reading file";
	}
	if (result == 0) {
		value = cstring(bytes);
		return 0;
	}
	const idtype id = tag->GetID();
	errmess = cstring(TranslatedString("Searching exported data")) + "\n";
	errmess += cstring(nullptr, "\t%s\t: %ld\n", cstring(TranslatedString("Placeholder ID")).c_str(),
		static_cast<long>(tag->GetPlaceholderID()));
	errmess += cstring(nullptr, "\t%s\t: %ld\n", cstring(TranslatedString("Action ID")).c_str(),
		static_cast<long>(actionID));
	errmess += cstring(nullptr, "\t%s\t: [%ld, %ld, %ld, '%s']\n", cstring(TranslatedString("Record ID")).c_str(),
		static_cast<long>(id.l1), static_cast<long>(id.l2), static_cast<long>(id.l3), id.s1.c_str());
	// For the reader of the message line breaks are shown as \n and \r, not with the marks used in
	// the key.
	for (const auto& [name, v] : load_variables(tag, "\\n", "\\r"))
		errmess += "\t" + name + " = \"" + v + "\"\n";
	errmess += cstring(nullptr, "\n%s\n", cstring(TranslatedString(reason)).c_str());
	errmess += cstring(nullptr, "\t'%s'\n", p.file.c_str());
	return result;
}

// Runs the load action without changing the document text itself, and returns its value in
// comparison form. A script action delivers through buffers, any other statement through execute.
// On failure resultString holds the action id as text and the answer is -1; a failure with action
// id 0 still answers 0.
ErrorCode ITagLinkServiceUtils::get_db_content(IDataLinkDataTagTextAttr* tag, ctextmodel* textModel, int32 start,
	int32 length, cstring& resultString, cstring& oldValue)
{
	ErrorCode result = -1;
	cstring value;
	if (!tag)
		return result;
	const int32 actionID = tag->GetSelectID();
	const int32 related = tag->GetRelatedToID();
	// For these two relations the value is a file path: its backslashes are kept and it is
	// expanded to a full path at the end.
	const bool isPath = related == 3 || related == 5;
	statement1* stmt = get_statement(get_selects(), actionID);
	// The owner frame takes precedence: with one, the text model and range are left out of the
	// variables, the script call and the text rules.
	const UIDRef frame = placeholders::owner_frame(tag);
	if (frame)
		stmt->Init(frame);
	else if (textModel)
		stmt->Init(textModel, start, length);

	bool ok = false;
	if (stmt->fStmtType == statement::kScript) {
		// A script that never names gNewValue has no way to hand over a value, so it is not run.
		// The result is empty with 0, and oldValue keeps what the caller had in it.
		if (!names_new_value(stmt->fCommand)) {
			stmt->reset_locals();
			resultString = cstring();
			return 0;
		}
		// The script writes into memory that cells owns, so cells has to live until both buffers
		// have been read below. If either buffer cannot be had, ok stays false and the script is
		// not run.
		placeholders::prolog_objects cells;
		const int64_t syncChanged = cells.cell(0);
		const int64_t newValue = cells.buffer(kValueBufferSize);
		const int64_t oldBuffer = cells.buffer(kValueBufferSize);
		if (newValue && oldBuffer) {
			placeholders::prolog_values v;
			v.tag = tag;
			v.actionID = actionID;
			v.vars = PlaceHolderFunctionVariableUtils::getResultFuncVars(tag, actionID,
				PlaceHolderFunctionVariable::kSyncAction, false, true, frame ? nullptr : textModel, start, length,
				frame);
			const std::string script =
				placeholders::db_content_prolog(v, frame ? placeholders::link_of(frame) : cstring(), syncChanged,
					newValue, oldBuffer) +
				"\n#pragma _start_\n" + std::string(stmt->fCommand);
			if (frame) {
				ok = script::exec_script_frame(script, -2, std::string(), actionID, nullptr, nullptr, frame);
			} else if (textModel) {
				ok = script::exec_script_text(script, nullptr, textModel, start, length, tag, UIDRef(), -2, nullptr,
					std::string(), actionID);
			} else {
				// With neither frame nor text there is nothing to run the script on, yet the call
				// counts as done.
				ok = true;
			}
		}
		if (ok) {
			cstring fresh(cells.text(newValue));
			// Only a text tag with rules is turned into plain text here, and before the rules are
			// applied.
			if (!frame && textModel && has_text_rules(textModel, tag, 2)) {
				fresh = fresh.TaggedTextToPlainText(false);
				apply_text_rules(textModel, tag, 2, &fresh);
			}
			value = comparison_form(fresh, isPath);
			const cstring old(cells.text(oldBuffer));
			// An empty old buffer leaves the caller's oldValue as it was.
			if (!old.empty())
				oldValue = comparison_form(old, isPath);
		}
	} else {
		// Earlier replacements are cleared before the new ones go in: those of the record, the
		// function variables under their name with a leading &, then the tag's own. A variable
		// lang with value de is added as &lang.
		stmt->clear_trans();
		add_record_trans(stmt, tag, false);
		const FuncVars vars = PlaceHolderFunctionVariableUtils::getResultFuncVars(tag, actionID,
			PlaceHolderFunctionVariable::kSyncAction, false, true, frame ? nullptr : textModel, start, length, frame);
		for (const PlaceHolderFunctionVariable& f : vars)
			if (f.fType == PlaceHolderFunctionVariable::kFunctionVariable)
				stmt->add_trans("&" + f.fName, f.fValue.fActualValue, true);
		tag->AddTrans(stmt);
		ok = stmt->execute(ICoreServiceUtils::get_datapool(false, true), value, tag->GetID(), nullptr, false);
		stmt->reset_locals();
		if (ok) {
			if (!frame && textModel && has_text_rules(textModel, tag, 2)) {
				value = value.TaggedTextToPlainText(false);
				apply_text_rules(textModel, tag, 2, &value);
			}
			value = comparison_form(value, isPath);
		}
	}
	if (ok && isPath)
		value = cfile(value).full_path;
	// Makes a failed action visible in the result: action 340 gives the text 340.
	if (!ok && actionID != 0)
		value = cstring(nullptr, "%ld", static_cast<long>(actionID));
	else
		result = 0;
	resultString = value;
	stmt->reset_locals();
	return result;
}

namespace {

// The document value of a tag in comparison form: the frame's image link,
// or the text of the range. False for a text tag without text model.
bool document_value(IDataLinkDataTagTextAttr* tag, ctextmodel* textModel, int32 start, int32 length, cstring& out)
{
	const UIDRef frame = placeholders::owner_frame(tag);
	if (frame) {
		const int32 related = tag->GetRelatedToID();
		// Uses the same backslash rule as get_db_content, since the two values are hashed side by
		// side.
		out = comparison_form(placeholders::link_of(frame), related == 3 || related == 5);
		return true;
	}
	if (!textModel)
		return false;
	out = comparison_form(textModel->get_text(start, length, ctextmodel::kPlain), false);
	return true;
}

// Writes the sync state and the hash slot of the tag's frame or range.
void write_override(IDataLinkDataTagTextAttr* tag, int32 state, const cstring& hashes, ctextmodel* textModel,
	int32 start, int32 length)
{
	const UIDRef frame = placeholders::owner_frame(tag);
	if (frame) {
		tag->SetState(state, frame, true);
		UIDList one(frame);
		IFrameLinkServiceUtils::change_tags(0, StdAttributesEnum::slotHashValues, 0, hashes, &one);
		return;
	}
	tag->SetState(state, textModel->get_uidref(), start, length, true);
	// change_tags gets its target as a frame list, so the story's frame is looked up; without one
	// a null pointer is passed instead of a list holding an empty reference.
	const UIDRef shown = textservice::text_query_frame(textModel, 0);
	UIDList frames(shown);
	ITagLinkServiceUtils::change_tags(0, StdAttributesEnum::slotHashValues, 0, hashes, IDesignate::kUndef,
		shown ? &frames : nullptr, start, length, true);
}

}  // namespace

// Records the two values as they stand now, so that a later change of either can be told by its
// hash. Only tags with sync id -1 are taken; others get -1 and stay unchanged.
ErrorCode ITagLinkServiceUtils::override_sync(IDataLinkDataTagTextAttr* tag, ctextmodel* textModel, int32 start,
	int32 length)
{
	if (!tag || tag->GetSyncID() != -1)
		return -1;
	cstring documentValue;
	if (!document_value(tag, textModel, start, length, documentValue))
		return -1;
	cstring dbValue, oldValue;
	get_db_content(tag, textModel, start, length, dbValue, oldValue);
	// The order is fixed: the hash of the database value first, that of the document value second.
	write_override(tag, tagstate::kOverridden, dbValue.md5hash(false) + documentValue.md5hash(false), textModel,
		start, length);
	return 0;
}

ErrorCode ITagLinkServiceUtils::remove_override_sync(IDataLinkDataTagTextAttr* tag, ctextmodel* textModel,
	int32 start, int32 length)
{
	// The second test protects write_override, which uses the text model unchecked when there is
	// no frame.
	if (!tag || (!placeholders::owner_frame(tag) && !textModel))
		return -1;
	write_override(tag, tagstate::kChanged, cstring(), textModel, start, length);
	return 0;
}

// Overriding and its removal each write a state of their own, kOverridden or kChanged. The
// requested state is therefore set last; in the other order every state but kOverridden would end
// as kChanged.
ErrorCode ITagLinkServiceUtils::set_sync(IDataLinkDataTagTextAttr* tag, int32 state, ctextmodel* textModel,
	int32 start, int32 length)
{
	if (!tag || tag->GetType() != IDataLinkDataTagTextAttr::kPlaceholder)
		return -1199;
	if (state == tagstate::kOverridden)
		override_sync(tag, textModel, start, length);
	else
		remove_override_sync(tag, textModel, start, length);
	// Without a frame and a text model there is nowhere to write the state, and the answer is
	// still 0.
	const UIDRef frame = placeholders::owner_frame(tag);
	if (frame)
		tag->SetState(state, frame, false);
	else if (textModel)
		tag->SetState(state, textModel->get_uidref(), start, length, false);
	return 0;
}

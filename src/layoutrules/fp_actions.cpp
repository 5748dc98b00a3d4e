// Rule actions: the scripts a frame runs before and after the engine moves
// or resizes it, with their generated globals and parameters, and the
// frame-policy scripts a data pool offers (see framepolicyutils.h).

#include <memory>
#include <string>

#include "base/corestate.h"
#include "base/cscanner.h"
#include "base/textcipher.h"
#include "db/database.h"
#include "db/datapool.h"
#include "db/query.h"
#include "layoutrules/framepolicyutils.h"
#include "layoutrules/fp_internal.h"
#include "messages/messagelist.h"
#include "script/host/execscript.h"
#include "services/coreservices.h"
#include "services/documentservice.h"
#include "xmldb/cxmltree.h"

using framepolicy::geometry_guard;
using namespace framepolicy;

namespace {

// The action type of frame-policy scripts in the table "actions".
constexpr SInt32 kFramePolicyScriptType = 35;

// Narrowing to float comes before printing, so the text shows what a float holds: 595.276 is
// printed as 595.276001.
cstring f6(const PMReal& v) { return cstring(nullptr, "%f", static_cast<double>(static_cast<float>(ToDouble(v)))); }

// "v" of a ratio, or "1.0" for a zero divisor.
cstring ratio(const PMReal& a, const PMReal& b) { return b == 0.0 ? cstring("1.0") : f6(a / b); }

// The value goes in unquoted, so it must already be a valid script literal; decl brings its own
// line break and equals sign.
void line(cstring& out, const char* decl, const cstring& value) { out += cstring(decl) + value + ";"; }

// The generated text between double quotes (the literal rule of script
// preambles).
cstring literal(const cstring& v) { return cstring(::script::literal_escape(std::string(v.c_str(), v.size()))); }

// Trims blanks, tabs and line ends at both ends.
cstring trimmed(const cstring& s)
{
	std::string t(s.c_str(), s.size());
	const char* ws = " \t\r\n";
	const size_t b = t.find_first_not_of(ws);
	// A text of nothing but white space ends here; substr would throw on a start of npos.
	if (b == std::string::npos)
		return cstring();
	return cstring(t.substr(b, t.find_last_not_of(ws) - b + 1));
}

// The sections of text separated by "##".
std::vector<std::string> sections(const cstring& text, size_t max)
{
	std::vector<std::string> out;
	std::string t(text.c_str(), text.size());
	size_t pos = 0;
	// Text behind the last permitted section is dropped, not joined to it: "a##b##c" with max 2
	// gives "a" and "b". An empty text still gives one empty section.
	while (out.size() < max) {
		const size_t next = t.find("##", pos);
		out.push_back(t.substr(pos, next == std::string::npos ? std::string::npos : next - pos));
		if (next == std::string::npos)
			break;
		pos = next + 2;
	}
	return out;
}

}  // namespace

// Runs the actions in tag order. With a negative index the enabled actions that fit the type run;
// otherwise the action at that index runs, whether or not it is enabled and whatever its stored
// type. The first script that fails ends the call, so later actions are not run.
ErrorCode FramePolicyUtils::ApplyActions(const UIDRef& frameRef, ActionType type, int32 index)
{
	FramePolicyUtils* fpu = Get();
	const geometry_guard guard;
	const int uid = static_cast<int>(frameRef.fUID.uid);
	if (!frameRef) {
		wlog("# Frame %d not found.\n", uid);
		return kFrameNotFoundErr;
	}
	IFramePolicyTag* tag = framepolicy_tag(frameRef);
	if (!tag) {
		wlog("# Adapterdata of frame %d not found.\n", uid);
		return kTagAttributesErr;
	}
	PMRect_ O, I;
	// A frame without a recorded box is no error: its scripts get the values of a default
	// rectangle.
	if (fpu->fData.fBBoxes.GetBBox(frameRef, O) != 0)
		O = PMRect_();
	if (fpu->fData.fBBoxes.GetImageBox(frameRef, I) != 0)
		I = PMRect_();
	Data& d = fpu->fData;
	for (int32 i = 0; i < tag->CountActions(); ++i) {
		if (index < 0) {
			// Stored types count from 0, ActionType from 1, so a stored 0 fits the type with value
			// 1. A negative stored type fits every type.
			const SInt32 stored = tag->GetActionType(i);
			if (!tag->GetActionEnabled(i) || (stored >= 0 && stored != type - 1))
				continue;
		} else if (i != index) {
			continue;
		}
		// Read again for each action, because the script of the action before may have moved or
		// resized the frame.
		const PMRect_ C = fpu->GetFrameRect(frameRef, UIDRef());
		// For these three types the last rectangle is the original one, so gLastResizeX and
		// gLastResizeY equal gOrgResizeX and gOrgResizeY. For other types fLastRect stays as it
		// was left in the shared data.
		if (type == kActionBefore || type == kActionAfter || type == kActionWhileBuild)
			d.fLastRect = O;
		// One zero side sets both factors to 1, while gLastResizeX and gLastResizeY below are
		// decided separately. With a last rectangle of 100 x 0 and a current one of 150 x 20,
		// gResizeX is 1.000000 but gLastResizeX is 1.500000.
		if (d.fLastRect.Width() != 0.0 && d.fLastRect.Height() != 0.0)
			d.fLastResize = PMPoint(C.Width() / d.fLastRect.Width(), C.Height() / d.fLastRect.Height());
		else
			d.fLastResize = PMPoint(1.0, 1.0);
		// G collects declarations in script syntax. They are put in front of the action's text, so
		// the names used here are what stored scripts refer to; renaming one breaks those scripts.
		cstring G;
		line(G, "\nint \t\t\tgScriptType\t\t= ", cstring(nullptr, "%d", static_cast<int>(type)));
		line(G, "\nfloat\t\tgPageWidthOrg\t\t= ", f6(d.fOldPageSize.x));
		line(G, "\nfloat\t\tgPageHeightOrg\t\t= ", f6(d.fOldPageSize.y));
		line(G, "\nfloat\t\tgPageWidthNew\t\t= ", f6(d.fNewPageSize.x));
		line(G, "\nfloat\t\tgPageHeightNew\t\t= ", f6(d.fNewPageSize.y));
		line(G, "\nfloat\t\tgResizeX\t\t\t= ", f6(d.fLastResize.x));
		line(G, "\nfloat\t\tgResizeY\t\t\t= ", f6(d.fLastResize.y));
		line(G, "\nint \t\t\tgPage\t\t\t\t= ", cstring(nullptr, "%d", static_cast<int>(d.fCurrentPage)));
		line(G, "\nItemRef \t\tgOrgFrame\t\t\t= ", "0");
		line(G, "\nfloat\t\tgOrgFrameLeft\t\t= ", f6(O.left));
		line(G, "\nfloat\t\tgOrgFrameTop\t\t= ", f6(O.top));
		line(G, "\nfloat\t\tgOrgFrameRight\t\t= ", f6(O.right));
		line(G, "\nfloat\t\tgOrgFrameBottom\t= ", f6(O.bottom));
		line(G, "\nfloat\t\tgLastFrameLeft\t\t= ", f6(d.fLastRect.left));
		line(G, "\nfloat\t\tgLastFrameTop\t\t= ", f6(d.fLastRect.top));
		line(G, "\nfloat\t\tgLastFrameRight\t\t= ", f6(d.fLastRect.right));
		line(G, "\nfloat\t\tgLastFrameBottom\t= ", f6(d.fLastRect.bottom));
		line(G, "\nfloat\t\tgOrgImageLeft\t\t= ", f6(I.left));
		line(G, "\nfloat\t\tgOrgImageTop\t\t= ", f6(I.top));
		line(G, "\nfloat\t\tgOrgImageRight\t\t= ", f6(I.right));
		line(G, "\nfloat\t\tgOrgImageBottom\t= ", f6(I.bottom));
		line(G, "\nfloat\t\tgLastResizeX\t\t= ", ratio(C.Width(), d.fLastRect.Width()));
		line(G, "\nfloat\t\tgLastResizeY\t\t= ", ratio(C.Height(), d.fLastRect.Height()));
		line(G, "\nfloat\t\tgOrgResizeX\t\t= ", ratio(C.Width(), O.Width()));
		line(G, "\nfloat\t\tgOrgResizeY\t\t= ", ratio(C.Height(), O.Height()));

		const cstring name = tag->GetActionName(i);
		cstring T = tag->GetActionText(i);
		// An action run while building prefers the statement of the pool script with its id. If
		// get_script finds none, for instance because load_scripts has not run, the text stored in
		// the tag stays in use.
		if (type == kActionWhileBuild && tag->GetActionID(i) != 0) {
			if (script* s = get_script(static_cast<int32>(tag->GetActionID(i))))
				T = s->stmt;
		}
		if (T.empty()) {
			wlog("# dovant:adjust action '%s' of frame %d is empty and therefor ignored.\n", name.c_str(), uid);
			continue;
		}
		// Up to four quoted parameters.
		cstring params[4];
		const cstring ptext = tag->GetActionParams(i);
		// The scan stops at the first token that is not a string. A number in third place
		// therefore leaves parameters three and four empty, even if strings follow it.
		cscanner sc(ptext, nullptr, true, cscanner::cplus, true, false, true, false);
		for (int k = 0; k < 4 && sc.yylex(true, true) == cscanner::string_; ++k)
			params[k] = sc.yytext;
		cstring P;
		for (int k = 0; k < 4; ++k) {
			// Each parameter is declared as text, integer and float, so the script can take the
			// form it needs: "12" also gives gParamInt1=12 and gParamFloat1=12.000000. Empty
			// parameters are declared too, so a script can name all four without failing on an
			// unknown name.
			P += cstring(nullptr, "\nchar\tgParam%d[]=\"", k + 1) + literal(params[k]) + "\";";
			P += cstring(nullptr, "\nint\tgParamInt%d=%lld;", k + 1, static_cast<long long>(static_cast<SInt64>(params[k])));
			P += cstring(nullptr, "\nfloat\tgParamFloat%d=%f;", k + 1, static_cast<double>(params[k]));
		}
		const UIDRef docOfFrame(frameRef.fDB, frameRef.fDB->GetRootUID());
		cstring docID;
		DataPanelDocumentServices::get_api_document_id(docID, docOfFrame);
		P += "\nchar\t\tgDocumentID[]   = \"" + literal(docID) + "\";\n\n\n";

		UIDRef scriptDoc = d.get_newdocref() ? d.get_newdocref() : docOfFrame;
		const std::string text = std::string(G.c_str(), G.size()) + std::string(P.c_str(), P.size()) +
			std::string(T.c_str(), T.size());
		if (::script::exec_script_frame(text, 0, std::string(), 0, nullptr, &scriptDoc, frameRef, nullptr)) {
			// The script may have changed the page size, so it is read again; the next action then
			// gets the new values in gPageWidthNew and gPageHeightNew.
			if (type == kActionBefore || type == kActionAfter || type == kActionWhileBuild)
				fpu->GetPageSize(scriptDoc, d.fNewPageSize, kPageSizeFromDoc);
			continue;
		}
		wlog("# Executing action '%s' failed for frame %d.\n", name.c_str(), uid);
		return kScriptExecErr;
	}
	return 0;
}

// --- the scripts of the data pool ---

FramePolicyUtils::script::script(int32 iid, const cstring& iname, const cstring& inDoc, const cstring& outDoc,
	int32 iclassid)
	: classid(iclassid), id(iid), name(iname)
{
	// Numbered default names come first; the sections of outDoc then replace them one by one, and
	// parameters without a section keep theirs.
	for (int k = 0; k < 6; ++k)
		paranames[k] = MessageList::translate("parameter", false) + cstring(nullptr, " %d", k + 1);
	if (outDoc.empty())
		paranames[0] = cstring();
	const std::vector<std::string> outs = sections(outDoc, 6);
	for (size_t k = 0; k < outs.size() && !outDoc.empty(); ++k) {
		std::string s(trimmed(cstring(outs[k])).c_str());
		for (size_t p; (p = s.find("\n\r")) != std::string::npos;)
			s.replace(p, 2, "\n");
		for (size_t p; (p = s.find('\r')) != std::string::npos;)
			s.replace(p, 1, "\n");
		std::vector<std::string> lines;
		for (size_t pos = 0;;) {
			const size_t nl = s.find('\n', pos);
			lines.push_back(s.substr(pos, nl == std::string::npos ? std::string::npos : nl - pos));
			if (nl == std::string::npos)
				break;
			pos = nl + 1;
		}
		// A section of one line is just a name; the parameter then has no list of values to choose
		// from.
		if (lines.size() < 2) {
			paranames[k] = cstring(s);
			continue;
		}
		paranames[k] = cstring(lines[0]);
		for (size_t l = 1; l < lines.size(); ++l) {
			cstring v = trimmed(cstring(lines[l]));
			// A leading "!" marks the default value. The index is taken before the insert, so it
			// is that of the value about to be added: the lines "Size", "small", "!large" give the
			// values "small" and "large" and the default 1. A lone "!" is kept as a value.
			if (v.size() >= 2 && v[0] == '!') {
				v = v(1);
				defaults[k] = static_cast<int32>(values[k].length());
			}
			values[k].insert(new cstring(v));
		}
	}
	// Seven sections at most: the first three are class name, icon and description, the rest fill
	// paradocs[0] to paradocs[3]. A higher limit would need a larger paradocs.
	const std::vector<std::string> ins = sections(inDoc, 7);
	for (size_t k = 0; k < ins.size(); ++k) {
		const cstring s = trimmed(cstring(ins[k]));
		switch (k) {
		case 0: classname = s; break;
		case 1: iconid = static_cast<int32>(static_cast<SInt64>(s)); break;
		case 2: docu = s; break;
		default: paradocs[k - 3] = s; break;
		}
	}
	if (id >= 1)
		stmt = cstring(::script::load_script(id, ICoreServiceUtils::get_datapool(false, true)));
}

FramePolicyUtils::script::~script()
{
	// The lists hold strings made with new in the constructor, so they are told to delete them.
	for (StringList& l : values)
		l.clear(true);
}

// Searches what load_scripts put in the list. The list keeps the position of first() and next()
// itself, so don't call this from inside another walk over stScripts. The script belongs to the
// list; don't keep the pointer across a reload.
FramePolicyUtils::script* FramePolicyUtils::get_script(int32 id)
{
	if (id == 0)
		return nullptr;
	for (script* s = stScripts.first(); s; s = stScripts.next()) {
		if (s->id == id)
			return s;
	}
	return nullptr;
}

ErrorCode FramePolicyUtils::load_scripts()
{
	// Emptied before the pool is checked, so a missing pool leaves no scripts from an earlier one
	// behind.
	stScripts.clear(true);
	datapool pool = ICoreServiceUtils::get_datapool(false, true);
	if (!pool.defined())
		return kNoDatabaseErr;
	struct row {
		SInt32 id = 0, sequ = 0, classid = 0;
		cstring name, in, out;
	};
	std::vector<row> rows;
	row r;
	if (pool.dbased()) {
		std::unique_ptr<database::query> q(pool.dbc()->new_query());
		if (!q)
			return 0;
		// The two question marks are filled in order by the << line below. The >> line ties the
		// columns to r, so its order must be that of the select list.
		q->send("select id, name, sequencenr, inputdocumentation, outputdocumentation, classid from actions where id > ? "
				"and typeid = ?",
			false);
		q->send(" order by SequenceNr, name", false);
		*q << static_cast<SInt32>(0) << kFramePolicyScriptType;
		*q >> r.id >> r.name >> r.sequ >> r.in >> r.out >> r.classid;
		// A query that fails yields no rows and still ends in 0; a result of 0 does not prove that
		// scripts were found.
		if (q->execute(0, true)) {
			while (q->fetch())
				rows.push_back(r);
		}
	} else if (pool.xmlbased()) {
		cxmltree tree("actions.xml", pool, false, ICoreServiceUtils::get_treebuffer(), ICoreServiceUtils::get_xmlindex(),
			ICoreServiceUtils::get_xmlentities(), ICoreServiceUtils::get_xmldatafiles(), cxml::kParserDefault);
		tree.send("xmlget id, name, sequencenr, inputdocumentation, outputdocumentation, classid");
		// Same columns in the same order as in the database branch, so both fill r alike.
		tree.send(" node actions.action");
		tree.send(" where id > 0 and type = ");
		tree.send(kFramePolicyScriptType);
		tree.send(" orderby sequencenr, name");
		if (tree.execute(true)) {
			tree >> r.id >> r.name >> r.sequ >> r.in >> r.out >> r.classid;
			while (tree.fetch())
				rows.push_back(r);
		}
	}
	// The scripts are made after the query or tree has gone out of scope, because the constructor
	// goes back to the pool for the statement.
	for (const row& x : rows)
		stScripts.insert(new script(static_cast<int32>(x.id), x.name, x.in, x.out, static_cast<int32>(x.classid)));
	return 0;
}

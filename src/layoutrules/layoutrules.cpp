// The layout-rule interpreter and the scripts of its entries (see
// layoutrules.h).

#include "layoutrules/layoutrules.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "base/corestate.h"
#include "base/cscanner.h"
#include "base/datetime.h"
#include "db/datapool.h"
#include "db/define.h"
#include "edit/document/docframes.h"
#include "edit/frame/frameref.h"
#include "facades/cmdutils.h"
#include "items/chierarchy.h"
#include "items/placeholdertag.h"
#include "items/tagrules.h"
#include "layoutrules/framepolicyservices.h"
#include "layoutrules/lr_internal.h"
#include "script/host/execscript.h"
#include "script/interpreter/alloctypes.h"
#include "script/interpreter/scriptspace.h"
#include "script/runtime/statement1.h"
#include "script/runtime/system.h"
#include "services/coreservices.h"

namespace layoutrules {

namespace {

// Stands in the trigger field of an entry, like the ELSE and END markers of tag_rule. walk() must
// catch it before flipping the sign of a condition: negated it would be 0x7FFFFFFD, which shares a
// bit with nearly every trigger mask.
constexpr std::int32_t kIfMarker = INT32_MIN + 3;  // 0x80000003
// Room for 5000 bytes of text and a terminator; fit_param() cuts to the same limit.
constexpr size_t kParamBuffer = 5001;

// Frames whose rules are running now, shared by all runs. execute() turns away a frame found here,
// so a rule that changes its own frame does not start the same rules again without end.
std::vector<UIDRef> stFramesApplying;

bool in_progress(const UIDRef& ref)
{
	return std::find(stFramesApplying.begin(), stFramesApplying.end(), ref) != stFramesApplying.end();
}

// Removes one entry only, and does nothing if the frame is absent, as it may be after
// leave_for_event().
void leave_progress(const UIDRef& ref)
{
	const auto it = std::find(stFramesApplying.begin(), stFramesApplying.end(), ref);
	if (it != stFramesApplying.end())
		stFramesApplying.erase(it);
}

// Quote escaping of the rule parameters: every double quote becomes a
// backslash and a quote.
std::string quote_escaped(const cstring& v)
{
	std::string r;
	for (const char c : std::string(v.c_str(), v.size())) {
		if (c == '"')
			r += '\\';
		r += c;
	}
	return r;
}

std::string lit(const cstring& v) { return script::literal_escape(std::string(v.c_str(), v.size())); }

void number_line(std::string& s, const char* text, const std::string& value) { s += text + value + ";\n"; }
void text_line(std::string& s, const char* text, const std::string& value) { s += text + ("\"" + value + "\";\n"); }
std::string num(long long v) { return std::to_string(v); }
// Writes six decimals, so 12.5 becomes 12.500000 and a whole number still reads as a float
// literal.
std::string real(double v) { return cstring(nullptr, "%lf", v).c_str(); }

// The rule text as entries, in text order; reading stops at the first
// record that does not parse.
void read_rules(const cstring& text, tag_rules& rules)
{
	cscanner sc(text, nullptr, true, cscanner::cplus, true, false, true, false);
	while (tag_rule* r = tag_rule::read(&sc))
		rules.insert(r);
}

// Picks the record in falling priority: the tag's own ID, then the one passed in, then the one
// from GetBuildByID. An ID counts as missing when l1 is below 1; the last choice is returned even
// then.
idtype record_id(IDataLinkDataTagTextAttr* tag, const idtype& iobjID)
{
	idtype id = tag->GetID().l1 > 0 ? tag->GetID() : iobjID;
	if (id.l1 < 1)
		id = tag->GetBuildByID();
	return id;
}

// A box with a negative width or height, or with an edge beyond 100000, becomes all zeros, so
// scripts then read 0 in the four gOrgFrame values.
PMRect_ origin_box(IDataLinkDataTagTextAttr* tag)
{
	const PMRect_ o = tag->GetOriginBBox();
	if (o.Width() < 0.0 || o.Height() < 0.0 || o.left > 100000.0 || o.top > 100000.0 || o.right > 100000.0 ||
		o.bottom > 100000.0)
		return PMRect_(0, 0, 0, 0);
	return o;
}

// One script-space entry holding a parameter text and its terminator in a
// buffer of the Part's size; released with the object.
struct param_buffer {
	int64_t handle = 0;
	explicit param_buffer(const std::string& text)
	{
		script::scriptspace& sp = script::process_space();
		handle = sp.alloc(kParamBuffer);
		if (unsigned char* p = sp.resolve(handle, kParamBuffer))
			std::memcpy(p, text.data(), std::min(text.size(), kParamBuffer - 1));
	}
	~param_buffer() { script::process_space().release(handle); }
	param_buffer(const param_buffer&) = delete;
	param_buffer& operator=(const param_buffer&) = delete;
};

// Release callback that frees nothing: the tracked objects are locals of script_outcome() and end
// with it.
void keep_object(void*) {}

// A host object handed to a script for one run.
struct tracked_object {
	int64_t handle = 0;
	// Only the pointer is handed over, so the object must outlive this wrapper.
	tracked_object(int kind, void* object) { handle = script::process_space().track(kind, object, &keep_object); }
	~tracked_object() { script::process_space().hand_over(handle); }
	tracked_object(const tracked_object&) = delete;
	tracked_object& operator=(const tracked_object&) = delete;
};

}  // namespace

// Bit b of what selects name b: 5 has bits 0 and 2 and gives "OnCreate|OnReorganize". Higher bits
// are ignored, and 0 gives an empty text.
cstring trigger_text(int32 what)
{
	static const char* const kNames[] = {"OnCreate", "OnUpdate", "OnReorganize", "OnGeometryChanged",
		"AfterInsertPageItem", "OnBuild"};
	cstring r;
	for (int b = 0; b < 6; ++b) {
		if (!(what & (1 << b)))
			continue;
		if (!r.empty())
			r += "|";
		r += kNames[b];
	}
	return r;
}

// Turns a zero-based list index into a one-based position for the log: 0 gives "1st", 2 gives
// "3.".
cstring position_text(int32 index)
{
	if (index == 0)
		return "1st";
	if (index == 1)
		return "2nd";
	return cstring(nullptr, "%d.", static_cast<int>(index + 1));
}

// Conditions and rules have separate caches, so the same id can stand for one of each. The cache
// is built on the first call and lives until the program ends.
statements1* get_layout_conditions()
{
	static statements1 stConditions;
	return &stConditions;
}

statements1* get_layout_rules()
{
	static statements1 stRules;
	return &stRules;
}

std::string fit_param(const std::string& value, bool& cut)
{
	constexpr size_t kMax = kParamBuffer - 1;
	cut = value.size() > kMax;
	if (!cut)
		return value;
	// value[n] is the first byte to be dropped. If it continues a UTF-8 character, n moves back to
	// that character's first byte, so the whole character goes: with a two-byte character at 4999
	// and 5000 the result is 4999 bytes long.
	size_t n = kMax;
	// Step back over continuation bytes so that no character is split.
	while (n > 0 && (static_cast<unsigned char>(value[n]) & 0xC0) == 0x80)
		--n;
	return value.substr(0, n);
}

// Writes the declarations that script_outcome() puts in front of each script body. Text values
// become quoted, escaped literals, while gParam1 to gParam4, gSyncChanged, gFrames and gSender are
// written as script-space handles in decimal, so they hold only as long as script_outcome() keeps
// those entries alive.
std::string globals_block(const rule_globals& g)
{
	std::string s;
	const cstring& sid = g.recordID.s1;
	number_line(s, "int \tgRecordID \t\t\t= ", num(g.recordID.l1));
	number_line(s, "int \tgRecordID2 \t\t\t= ", num(g.recordID.l2));
	number_line(s, "int \tgRecordID3 \t\t\t= ", num(g.recordID.l3));
	text_line(s, "char \tgRecordStringID[] \t= ", lit(sid));
	text_line(s, "char \tgRecordStringID1[] \t= ", lit(sid.get_stringid_token(1)));
	text_line(s, "char \tgRecordStringID2[] \t= ", lit(sid.get_stringid_token(2)));
	text_line(s, "char \tgRecordStringID3[] \t= ", lit(sid.get_stringid_token(3)));
	cstring ps[8];
	sid.get_pubid_tokens(ps[0], ps[1], ps[2], ps[3], ps[4], ps[5], ps[6], ps[7]);
	static const char* const kPubNames[] = {"char\t\tgPSRecordId[] = ", "char\t\tgPSGroupId[] = ",
		"char\t\tgPSEntityId[] = ", "char\t\tgPSEntityClass[] = ", "char\t\tgPSParentRecordId[] = ",
		"char\t\tgPSParentGroupId[] = ", "char\t\tgPSParentEntityId[] = ", "char\t\tgPSParentEntityClass[] = "};
	for (int k = 0; k < 8; ++k)
		text_line(s, kPubNames[k], lit(ps[k]));
	number_line(s, "int \tgPlaceholderID \t\t= ", num(g.placeholderID));
	const std::string path(g.linkPath.c_str(), g.linkPath.size());
	// Splits at the last slash: "a/b/c.jpg" gives folder "a/b" and name "c.jpg". Without a slash
	// the whole path is the name and the folder is empty.
	const size_t slash = path.find_last_of('/');
	const std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash);
	const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
	text_line(s, "char \tgLink [] \t\t\t= ", script::literal_escape(path));
	text_line(s, "char \tgLinkName [] \t\t= ", script::literal_escape(name));
	text_line(s, "char \tgLinkFolder [] \t\t= ", script::literal_escape(folder));
	text_line(s, "char\tgCreated []\t\t\t= ", lit(g.created));
	text_line(s, "char\tgModified []\t\t= ", lit(g.modified));
	number_line(s, "int *\tgSyncChanged\t\t= ", num(g.syncChanged));
	number_line(s, "char *\tgNewValue\t\t\t= ", "0");
	number_line(s, "char *\tgOldValue\t\t\t= ", "0");
	number_line(s, "float \tgOrgFrameLeft\t \t= ", real(ToDouble(g.origin.left)));
	number_line(s, "float \tgOrgFrameTop\t \t= ", real(ToDouble(g.origin.top)));
	number_line(s, "float \tgOrgFrameRight\t \t= ", real(ToDouble(g.origin.right)));
	number_line(s, "float \tgOrgFrameBottom\t= ", real(ToDouble(g.origin.bottom)));
	number_line(s, "float \tgFrameLeftBefore\t= ", real(ToDouble(g.before.left)));
	number_line(s, "float \tgFrameTopBefore\t= ", real(ToDouble(g.before.top)));
	number_line(s, "float \tgFrameRightBefore\t= ", real(ToDouble(g.before.right)));
	number_line(s, "float \tgFrameBottomBefore\t= ", real(ToDouble(g.before.bottom)));
	number_line(s, "char *\tgParam1 \t\t\t= ", num(g.params[0]));
	number_line(s, "char *\tgParam2 \t\t\t= ", num(g.params[1]));
	number_line(s, "char *\tgParam3 \t\t\t= ", num(g.params[2]));
	number_line(s, "char *\tgParam4\t \t\t\t= ", num(g.params[3]));
	number_line(s, "int gWhen \t\t\t\t\t= ", num(g.when));
	number_line(s, "ItemList\tgFrames\t\t\t= ", num(g.frames));
	number_line(s, "ItemRef gSender\t\t\t= ", num(g.sender));
	text_line(s, "char gKey []\t\t\t\t= ", lit(g.key));
	text_line(s, "char gSenderData1 [] \t\t= ", lit(g.data1));
	text_line(s, "char gSenderData2 [] \t\t= ", lit(g.data2));
	number_line(s, "int gIsInBuild \t\t\t= ", g.inBuild ? "1" : "0");
	number_line(s, "int gCurrentPageTemplate \t= ", num(g.pageTemplate));
	number_line(s, "int gCurrentSeq \t\t\t= ", num(g.sequence));
	s += "int gTimestamp \t\t\t= 0;\n\n";
	return s;
}

ErrorCode apply_layout_rules(const UIDList&, int32, bool, long* counter, const idtype&)
{
	if (counter)
		*counter = 0;
	return 0;
}

// --- one run ---

run::run(const UIDRef& frameRef, int32 iwhat, bool holdFrame3, long* counter, const idtype& iobjID,
	const UIDRef& callerRef, const cstring& key, const cstring& callData1, const cstring& callData2,
	const UIDList& siblings, bool needsAutoUndo)
	: fFrame(frameRef), fWhat(iwhat), fHoldFrame3(holdFrame3), fCounter(counter), fObjID(iobjID),
	  fCaller(callerRef), fKey(key), fData1(callData1), fData2(callData2), fSiblings(siblings),
	  fAutoUndo(needsAutoUndo)
{
}

void run::log_end(bool isCondition, const cstring& name, bool outcome, ErrorCode result) const
{
	const char* kind = isCondition ? "condition" : "rule";
	const int uid = static_cast<int>(fFrame.fUID.Get());
	if (isCondition)
		wlog("# Executing layout %s %s for frame %d on '%s' done successfully, condition %s.\n\n", kind,
			name.c_str(), uid, fTriggers.c_str(), outcome ? "TRUE" : "FALSE");
	else if (result != 0)
		wlog("# Executing layout %s %s for frame %d on '%s' done with error %d.\n\n", kind, name.c_str(), uid,
			fTriggers.c_str(), static_cast<int>(result));
	else
		wlog("# Executing layout %s %s for frame %d on '%s' done successfully.\n\n", kind, name.c_str(), uid,
			fTriggers.c_str());
}

// Condition -5 is logged with its caller and the key it waits for; other entries get their
// built-in name or, if there is none, their number.
cstring run::log_name(const tag_rule& r, bool isCondition) const
{
	if (r.id == -5 && isCondition)
		return cstring(nullptr, "'Event Received from %d : '%s'", static_cast<int>(fCaller.fUID.Get()), r.v1.c_str());
	const cstring n = builtin_name(r.id, isCondition);
	return n.empty() ? cstring(nullptr, "%d", static_cast<int>(r.id)) : n;
}

// Runs one script body with all it may read: globals as source text, parameters as script-space
// buffers, frames and sender as tracked objects. For a condition the answer is the script's exit
// value, nonzero being true. For a rule the return value is always true and a failed run is
// reported through result.
bool run::script_outcome(const std::string& body, tag_rule& r, bool isCondition, ErrorCode& result)
{
	rule_globals g;
	g.recordID = fRecordID;
	// Placeholder ID and dates keep their defaults when the tag has no ID of its own, even if
	// record_id() found a record elsewhere.
	if (fTag->GetID().l1 > 0) {
		g.placeholderID = fTag->GetPlaceholderID();
		g.created = fTag->GetCreated().write(yyyymmddhhmmss);
		g.modified = fTag->GetModified().write(yyyymmddhhmmss);
	}
	if (chierarchy* item = frame::page_item(fFrame))
		g.linkPath = image_link_path(item);
	g.origin = fOrigin;
	g.before = fTag->GetOldFrame3();
	script::scriptspace& sp = script::process_space();
	const int64_t sync = sp.alloc(sizeof(int32));
	g.syncChanged = sync;
	const cstring* values[4] = {&r.v1, &r.v2, &r.v3, &r.v4};
	std::string texts[4];
	std::unique_ptr<param_buffer> buffers[4];
	for (int k = 0; k < 4; ++k) {
		bool cut = false;
		// Escaping comes before cutting, so added backslashes count towards the limit: 3000 quotes
		// grow to 6000 bytes and are cut.
		texts[k] = fit_param(quote_escaped(*values[k]), cut);
		if (cut)
			wlog("# Parameter %d of layout rule %d is longer than %d bytes and was cut.\n", k + 1,
				static_cast<int>(r.id), static_cast<int>(kParamBuffer - 1));
		buffers[k] = std::make_unique<param_buffer>(texts[k]);
		g.params[k] = buffers[k]->handle;
	}
	// Declared before the tracked objects on purpose: locals are destroyed in reverse order, so
	// the handles are given back before frames and sender go away.
	UIDList frames = fSiblings;
	UIDRef sender = fCaller;
	const tracked_object framesObject(script::kItemlist, &frames);
	const tracked_object senderObject(script::kUIDRef, &sender);
	g.when = fWhat;
	g.frames = framesObject.handle;
	g.sender = senderObject.handle;
	g.key = fKey;
	g.data1 = fData1;
	g.data2 = fData2;

	script::script_outdata out;
	out.fRules = &fRules;
	out.fRule = &r;
	// These point into texts, which must not change before exec_script_frame returns; the gParam
	// values of the script are separate copies in the buffers.
	out.fString1 = texts[0].data();
	out.fString2 = texts[1].data();
	out.fString3 = texts[2].data();
	out.fString4 = texts[3].data();
	const std::string text = globals_block(g) + "#pragma _start_\n" + body;
	const bool ok = script::exec_script_frame(text, -2, std::string(), static_cast<int32_t>(r.id), nullptr, nullptr,
		fFrame, &out);
	// sync is a bare handle and has to be released by hand; the buffers and tracked objects
	// release theirs at the end of the scope.
	sp.release(sync);
	if (isCondition)
		return script::cinterpreter::stExitValue != 0;
	if (!ok)
		result = kScriptExecErr;
	return true;
}

// Steps through a flat list in which conditions, ELSE and END form blocks by position. With
// condition 0, rule 1, ELSE 2, rule 3 and END 4, a true condition goes on to 1 and the ELSE then
// jumps to 5, while a false one goes straight to 3. An error code in result ends the walk and is
// returned; a missing END ends it too, without setting a code.
ErrorCode run::walk()
{
	ErrorCode result = 0;
	bool keyOk = false;
	int32 keyOffIndex = -1;
	const int32 length = fRules.length();
	for (int32 i = 0; i <= length;) {
		// keyOffIndex is the ELSE or END that closes a matched event block; entries from there on
		// no longer belong to the event.
		if (i == keyOffIndex)
			keyOk = false;
		tag_rule* r = i < length ? fRules.get_object(i) : nullptr;
		if (!r) {
			++i;
			continue;
		}
		const std::int32_t when = r->when32();
		// The sign tells the kinds apart: 4 is a rule on OnReorganize, -4 a condition on the same
		// trigger.
		const bool isCondition = when < 0;
		const cstring name = log_name(*r, isCondition);
		if (when == tag_rule::kElseMarker || when == tag_rule::kEndMarker || when == kIfMarker) {
			if (when == tag_rule::kEndMarker) {
				++i;
				continue;
			}
			// An ELSE reached by stepping means that the true branch is finished, so the walk goes
			// on behind the END. A kIfMarker entry skips its whole block in the same way.
			const int32 open = when == tag_rule::kElseMarker ? fRules.find_if(i) : i;
			const int32 end = open < 0 ? -1 : fRules.find_end(open);
			if (end < 0) {
				wlog("# ELSE/END not found for condition %s (list entry %d)\n", name.c_str(), static_cast<int>(i));
				break;
			}
			i = end + 1;
			continue;
		}
		// Stays true for a condition whose triggers do not match, so the walk enters its block and
		// each entry inside is judged by its own triggers.
		bool outcome = true;
		const int32 triggers = isCondition ? -when : when;
		const bool runs = (triggers & fWhat) != 0;
		// In an event call, one with a caller, entries are passed over until a condition -5 has
		// matched the key. A condition passed over is not evaluated and does not jump, so a
		// condition -5 inside its block is still found.
		if (runs && fCaller.fDB && !keyOk && !(isCondition && r->id == -5)) {
			++i;
			continue;
		}
		if (runs) {
			wlog("\n# Executing layout %s %s (%s in list) for frame %d on '%s'.\n", isCondition ? "condition" : "rule",
				name.c_str(), position_text(i).c_str(), static_cast<int>(fFrame.fUID.Get()), fTriggers.c_str());
			bool done = false;
			std::string body;
			// Must live until the script has run, because its destructor resets the locals of the
			// statement.
			std::unique_ptr<statement1_holder> stored;
			// Ids from 0 up are stored statements looked up through the data pool. Negative ids
			// are built in: they are handled natively or, failing that, turned into script text by
			// builtin_script().
			if (r->id >= 0) {
				statements1* cache = isCondition ? get_layout_conditions() : get_layout_rules();
				stored = std::make_unique<statement1_holder>(cache, *fPool, r->id, fFrame);
				if (!stored->fStatement) {
					result = cache ? kStmtNotFoundErr : kPanelNotFoundErr;
					log_end(isCondition, name, outcome, result);
					break;
				}
				body = stored->text();
			} else if (isCondition) {
				done = native_condition(*r, i, outcome, keyOk, keyOffIndex);
			} else {
				done = native_action(*r, result);
			}
			if (!done && body.empty() && r->id < 0) {
				ErrorCode prepError = 0;
				body = builtin_script(*r, isCondition, fFrame, prepError);
				if (prepError) {
					result = prepError;
					log_end(isCondition, name, outcome, result);
					break;
				}
			}
			// An empty script lets the walk go on to the next entry and is not added to fCounter.
			if (!done && body.empty()) {
				wlog(isCondition ? "# Script is empty, assuming condition is true ... \n"
								 : "# Script is empty, continuing ...\n");
				++i;
				continue;
			}
			if (fCounter)
				++*fCounter;
			if (!done)
				outcome = script_outcome(body, *r, isCondition, result);
			log_end(isCondition, name, outcome, result);
			if (result != 0)
				break;
		}
		if (!isCondition || outcome) {
			++i;
			continue;
		}
		bool isElse = false;
		const int32 next = fRules.find_else_end(i, isElse);
		if (next < 0) {
			wlog("# ELSE/END not found for condition %s (list entry %d)\n", name.c_str(), static_cast<int>(i));
			break;
		}
		i = next + 1;
	}
	return result;
}

// Returns true when the condition was decided here, and false to make walk() fetch a script for
// it. keyOk and keyOffIndex belong to walk() and last from entry to entry.
bool run::native_condition(tag_rule& r, int32 index, bool& outcome, bool& keyOk, int32& keyOffIndex)
{
	switch (r.id) {
	case -2: outcome = is_last_text_frame(fFrame); return true;
	case -5: {
		outcome = !fKey.empty() && fKey == r.v1;
		// Noted only while no event block is open, so a nested match leaves the end of the outer
		// block in force.
		if (outcome && !keyOk) {
			bool isElse = false;
			keyOffIndex = fRules.find_else_end(index, isElse);
		}
		// A timer event matches only on the frame that sent it.
		if (outcome && std::strncmp(fKey.c_str(), "TIMER:", 6) == 0 && fFrame != fCaller)
			outcome = false;
		keyOk = outcome;
		return true;
	}
	default: return false;
	}
}

// Each return before push_back leaves the shared list untouched; after it there is one path to the
// end, which takes the frame off again.
ErrorCode run::execute(IDataLinkDataTagTextAttr* tag)
{
	fTag = tag;
	// Without a key no condition -5 could match, and walk() would pass over every entry.
	if (fCaller.fDB && fKey.empty())
		return 0;
	const cstring text = tag->GetLayoutRules();
	if (text.empty() || (tag->GetWatchGeometry() & fWhat) == 0 || in_progress(fFrame))
		return 0;
	// What the rules read is looked up once they are known to run.
	fRecordID = record_id(tag, fObjID);
	fTriggers = trigger_text(fWhat);
	PMRect_ linkRect;
	bool linkHeight = false;
	// The height is kept here and put back after the walk, together with the new width: a frame of
	// 100 by 40 that the rules make 120 by 90 ends as 120 by 40.
	if ((fWhat & kOnBuild) && smart_type(fFrame) == 1) {
		linkRect = frame::get_bbox(fFrame, 1);
		linkHeight = true;
	}
	stFramesApplying.push_back(fFrame);
	// Held until execute() returns, so that the rules and the height correction after them fall
	// within one sequence.
	std::unique_ptr<ICommandSequence> seq;
	if (fAutoUndo)
		seq.reset(CmdUtils::BeginCommandSequence());
	read_rules(text, fRules);
	fPool.emplace(ICoreServiceUtils::get_datapool());
	if (fHoldFrame3)
		tag->HoldFrame3();
	fOrigin = origin_box(tag);
	const ErrorCode result = walk();
	if (linkHeight && linkRect.Height() > 0.0) {
		const PMRect_ now = frame::get_bbox(fFrame, 1);
		frame::resize(fFrame, PMPoint(now.Width(), linkRect.Height()), 0);
	}
	leave_progress(fFrame);
	fRules.clear(true);
	return result;
}

// Entry point for one frame; the members of a group get their rules before the group itself. 0
// also covers the cases where no rules ran, and -1 means that the frame has no page item or no
// tag.
ErrorCode apply_layout_rules(const UIDRef& frameRef, int32 iwhat, bool needsOwnCmdSeq, bool holdFrame3,
	long* counter, const idtype& iobjID, const UIDRef& callerRef, const cstring& key, const cstring& callData1,
	const cstring& callData2, const UIDList& siblings, bool canDive, bool needsAutoUndo)
{
	if (counter)
		*counter = 0;
	// Going through uint32_t keeps a negative iwhat from extending its sign into the upper half of
	// the 64-bit value.
	if ((static_cast<uint64_t>(static_cast<uint32_t>(iwhat)) & script::active_layout_rules()) == 0)
		return 0;
	chierarchy* item = frame::page_item(frameRef);
	if (canDive && iwhat != kOnUpdate && item && item->fGroupData) {
		std::vector<UIDRef> members;
		// Collected last to first and later walked from the back, which cancels out for members
		// that the stable sort treats as equal: A, B, C are collected as C, B, A and run as A, B,
		// C.
		for (int32 n = item->GetChildCount() - 1; n >= 0; --n) {
			const UIDRef child(frameRef.fDB, item->GetChildUID(n));
			if (std::find(members.begin(), members.end(), child) == members.end())
				members.push_back(child);
		}
		std::stable_sort(members.begin(), members.end(), &document::sort_by_kennung);
		for (auto it = members.rbegin(); it != members.rend(); ++it)
			apply_layout_rules(*it, iwhat, needsOwnCmdSeq, holdFrame3, counter, iobjID, callerRef, key, callData1,
				callData2, siblings, canDive, needsAutoUndo);
	}
	// Each call puts back the state it found, so a nested call made while rules run leaves the
	// observer off for the outer run.
	const bool observer = IFramePolicyUIServiceUtils::get_docobserver_state_for_geometry();
	IFramePolicyUIServiceUtils::set_docobserver_state_for_geometry(false);
	ErrorCode result = -1;
	if (item && item->fTag) {
		run r(frameRef, iwhat, holdFrame3, counter, iobjID, callerRef, key, callData1, callData2, siblings,
			needsAutoUndo);
		result = r.execute(item->fTag);
	}
	IFramePolicyUIServiceUtils::set_docobserver_state_for_geometry(observer);
	return result;
}

statement1_holder::statement1_holder(statements1* cache, const datapool& pool, int32 id, const UIDRef& frame)
{
	if (!cache)
		return;
	fStatement = cache->insert(pool, id, "actions", "Statement", define_type_cstr, ICoreServiceUtils::get_treebuffer(),
		ICoreServiceUtils::get_xmlindex(), ICoreServiceUtils::get_xmlentities(), ICoreServiceUtils::get_xmldatafiles());
	// Only a statement1 is bound to the frame; another statement type, or a null result, passes
	// through unchanged.
	if (auto* s = dynamic_cast<statement1*>(fStatement))
		s->Init(frame);
}

// Clears what the run left in the locals; the statement itself is not deleted here.
statement1_holder::~statement1_holder()
{
	if (fStatement)
		fStatement->reset_locals();
}

std::string statement1_holder::text() const
{
	return fStatement ? std::string(fStatement->fCommand.c_str(), fStatement->fCommand.size()) : std::string();
}

// Takes the frame off the shared list so that an event can run rules on this same frame.
// enter_after_event() has to follow, or the frame stays unguarded for the rest of the run.
void run::leave_for_event() { leave_progress(fFrame); }
void run::enter_after_event() { stFramesApplying.push_back(fFrame); }

}  // namespace layoutrules

/*
 * Gives scripts access to the placeholders of frames and texts: linking them to records, loading,
 * storing, and reading or changing their tag values. kScriptRows ties each script name to an SI_
 * function, which unpacks the arguments, settles on a frame or a text and calls the plain
 * functions in the lower half. Those divide the work between ITagLinkServiceUtils for tags inside
 * text and IFrameLinkServiceUtils for the tag of the frame itself. In load, store and link on a
 * frame, the start index steers this: from 0 up it means a text range, -2 the frame's tag alone,
 * and other negative values both.
 */
#include "placeholders/placeholderrows.h"

#include <algorithm>
#include <memory>

#include "base/idtype.h"
#include "base/typedlists.h"
#include "edit/frame/frameref.h"
#include "edit/frame/frametext.h"
#include "edit/textmodel.h"
#include "items/chierarchy.h"
#include "items/cimg.h"
#include "items/placeholdertag.h"
#include "items/tagslots.h"
#include "layoutrules/layoutrules.h"
#include "placeholders/framelinkservice.h"
#include "placeholders/funcvars.h"
#include "placeholders/placeholderservice.h"
#include "placeholders/taglinkservice.h"
#include "script/interpreter/alloctypes.h"
#include "script/interpreter/cscript.h"
#include "script/runtime/framequery.h"
#include "script/runtime/idtypes.h"
#include "script/runtime/intlists.h"
#include "script/text/textcontext.h"
#include "sdk/calert.h"
#include "services/datapanelservice.h"
#include "text/ctextmodel.h"

namespace placeholder {

namespace {

using script::callargs;
using script::cinterpreter;
using script::cscript;

constexpr int64_t kParameterMissingErr = 1115;
constexpr int64_t kItemEmptyErr = 1116;
constexpr ErrorCode kTextModelErr = 200;
constexpr ErrorCode kBeginTagNotFoundErr = 800;

// A live frame of argument i; the null reference otherwise.
UIDRef frame_arg(callargs& a, int i)
{
	const UIDRef* ref = a.object<UIDRef>(i, script::kUIDRef);
	return ref && frame::page_item(*ref) ? *ref : UIDRef();
}

// What a row works on: the frame argument, else the script's text, else the
// script's frame.
struct target {
	UIDRef frame;
	ctextmodel* text = nullptr;
	IDataLinkDataTagTextAttr* currentTag = nullptr;
	bool found() const { return frame || text; }
};

// A frame argument that is missing or no longer live counts as not given, so the script's own text
// or frame takes over. currentTag comes from the script whichever target wins, and is null when
// the interpreter is no cscript.
target pick_target(cinterpreter& ip, callargs& a)
{
	target t;
	cscript* host = dynamic_cast<cscript*>(&ip);
	t.currentTag = host ? host->fCurrentTag : nullptr;
	t.frame = frame_arg(a, 0);
	if (t.frame)
		return t;
	if (host && host->fTextModel)
		t.text = host->fTextModel;
	else if (host && frame::page_item(host->fFrameUID))
		t.frame = host->fFrameUID;
	return t;
}

// The ids of an IDTypeList argument as a filter (null for none).
std::unique_ptr<idlist> id_filter(callargs& a, int i)
{
	auto* li = a.object<scidlist_t>(i, script::kIdTypeList);
	if (!li)
		return nullptr;
	// An empty list argument still gives a filter object, which the services can tell from null,
	// the sign for no filter at all.
	auto out = std::make_unique<idlist>();
	for (scvalues::held<idtype>* o = li->first(); o; o = li->next())
		*out += static_cast<const idtype&>(*o);
	return out;
}

// The text model at textIndex (cells included) and the index in it.
ctextmodel* text_at(const UIDRef& ref, long& textIndex)
{
	ctextmodel* text = frame::scriptable::get_textmodel(ref, false);
	if (!text)
		return nullptr;
	// Indexes from the primary story's length upwards belong to table cells. With a length of 100,
	// index 120 is looked up in the cells; when one is found, textIndex is rewritten to the
	// position inside that cell's text. Callers must go on with the changed index and the returned
	// model together, as either alone points to a different place.
	if (textIndex >= text->GetPrimaryStoryThreadSpan()) {
		ctextmodel* cell = nullptr;
		const int32 at = text->id_index_2_pdf_index(static_cast<int32>(textIndex), cell, nullptr);
		if (cell) {
			textIndex = at;
			return cell;
		}
	}
	return text;
}

// The OnUpdate layout rules after a successful load: of a frame target when
// a text range was given; of the first frame of the script's text at start
// when applyRules is set.
void run_update_rules(const target& t, long start, bool applyRules)
{
	UIDRef frame;
	if (t.frame) {
		if (start < 0)
			return;
		frame = t.frame;
	} else {
		if (!applyRules)
			return;
		frame = textmodel::text_query_frame(t.text, static_cast<int32>(start));
		if (!frame)
			return;
	}
	layoutrules::apply_layout_rules(frame, layoutrules::kOnUpdate, false, true, nullptr, idtype(), UIDRef(), cstring(),
		cstring(), cstring(), UIDList(frame), true, true);
}

// Serves two argument layouts. Arguments 0 to 4 are the frame, the class and three id numbers, and
// 8 to 10 are load, apply rules and statics in both. In between, link has start, length and string
// id at 5, 6 and 7, while link2 has the string id at 5 and start and length at 6 and 7.
int64_t do_link(cinterpreter& ip, callargs& a, bool stringSixth)
{
	const target t = pick_target(ip, a);
	if (!t.found())
		return kItemEmptyErr;
	const int sidArg = stringSixth ? 5 : 7;
	const int startArg = stringSixth ? 6 : 5;
	const idtype id(static_cast<int32>(a.integer(2)), static_cast<int32>(a.integer(3, 0)),
		static_cast<int32>(a.integer(4, 0)), cstring(a.str(sidArg)));
	const long start = static_cast<long>(a.integer(startArg, -1));
	const long len = static_cast<long>(a.integer(startArg + 1, -1));
	const bool doLoad = a.integer(8, 0) != 0;
	const bool applyRules = a.integer(9, 0) != 0;
	// Only the exact value 1 switches this on; other nonzero values count as 0, unlike the two
	// flags above.
	const short statics = a.integer(10, 0) == 1 ? 1 : 0;
	const long classid = static_cast<long>(a.integer(1));
	// The tables relinking shrinks, expanded again before the load.
	std::unique_ptr<UIDList> reduced(doLoad ? new UIDList() : nullptr);
	ErrorCode r = t.frame ? link(classid, id, t.frame, start, len, statics, reduced.get())
	                      : link(classid, id, t.text, start, len, statics, reduced.get());
	// Past this line doLoad holds, so reduced is not null and can be dereferenced. Without a load,
	// link got a null list and the tables are not expanded here.
	if (r != 0 || !doLoad)
		return r;
	for (int32 i = 0; i < reduced->size(); ++i)
		IDataPanelServiceUtils::expand_table(reduced->GetRef(i), -1, -1);
	r = t.frame ? load(classid, t.frame, start, len, t.currentTag, nullptr, nullptr)
	            : load(classid, t.text, start, len, t.currentTag, nullptr, nullptr);
	// The rules work on freshly loaded content, so a failed load skips them and its error is
	// returned.
	if (r == 0)
		run_update_rules(t, start, applyRules);
	return r;
}

int64_t SI_link(cinterpreter& ip, callargs& a) { return do_link(ip, a, false); }
int64_t SI_link2(cinterpreter& ip, callargs& a) { return do_link(ip, a, true); }

// load and store: frame, classid [0], textStart [-1], textLen [-1].
template <class Op>
int64_t range_call(cinterpreter& ip, callargs& a, Op op)
{
	// Shared by load and store so that both pick the target and the defaults alike. Leaving out
	// start gives -1, which for a frame covers its text and its own tag.
	const target t = pick_target(ip, a);
	if (!t.found())
		return kItemEmptyErr;
	return op(t, static_cast<long>(a.integer(1, 0)), static_cast<long>(a.integer(2, -1)),
		static_cast<long>(a.integer(3, -1)));
}

int64_t SI_load(cinterpreter& ip, callargs& a)
{
	auto* ids = a.object<LongintListCl>(5, script::kCLList);
	// The filter is owned here and lent to load as a raw pointer, so it must live until range_call
	// has returned. The lambda may capture by reference for the same reason: it runs inside that
	// call.
	std::unique_ptr<idlist> records = id_filter(a, 6);
	const bool applyRules = a.integer(4, 0) != 0;
	return range_call(ip, a, [&](const target& t, long classid, long start, long len) {
		const ErrorCode r = t.frame ? load(classid, t.frame, start, len, t.currentTag, ids, records.get())
		                            : load(classid, t.text, start, len, t.currentTag, ids, records.get());
		if (r == 0)
			run_update_rules(t, start, applyRules);
		return r;
	});
}

int64_t SI_store(cinterpreter& ip, callargs& a)
{
	return range_call(ip, a, [](const target& t, long classid, long start, long len) {
		return t.frame ? store(classid, t.frame, start, len, t.currentTag)
		               : store(classid, t.text, start, len, t.currentTag);
	});
}

// The slot of a name argument and the value read there; false when nothing
// could be read.
bool read_slot(callargs& a, long& slot, long& v, cstring& sv)
{
	const UIDRef ref = frame_arg(a, 0);
	if (!ref)
		return false;
	// An unknown name gives slot 0 and returns before arguments 3 and 4 are written. Once
	// get_value has been called they are written even on failure, and then hold -1 and 0.
	slot = StdAttributesEnum::GetId(cstring(a.str(1)));
	if (slot == 0)
		return false;
	long start = -1, len = 0;
	const ErrorCode r = get_value(ref, slot, v, sv, static_cast<long>(a.integer(2, -1)), &start, &len);
	a.put_int(3, start);
	a.put_int(4, len);
	return r == 0;
}

// The page-break fields of a frame's tag by their attribute names
// ("PAGEBREAKID", "PAGEBREAKTEMPLATEID", "PAGEBREAKTYPE", "PAGEBREAKLAYERS").
struct pagebreak {
	int32 id = 0, templ = 0, type = 0;
	cstring layers;
	static bool is_name(const cstring& upper)
	{
		// The names are compared in upper case, so callers convert the script's name first.
		return upper == "PAGEBREAKID" || upper == "PAGEBREAKTEMPLATEID" || upper == "PAGEBREAKTYPE" ||
			upper == "PAGEBREAKLAYERS";
	}
	// Read from the frame's tag; false (all empty) without one.
	bool read(const UIDRef& frame)
	{
		// Without a tag the fields keep their initial zeros and empty text, so callers that ignore
		// the result still return defined values.
		DataLinkDataTagTextAttr* t = IFrameLinkServiceUtils::tag_of(frame);
		if (t)
			t->GetPageBreakData(id, templ, type, layers);
		return t != nullptr;
	}
	int32 number(const cstring& upper) const
	{
		return upper == "PAGEBREAKID" ? id : upper == "PAGEBREAKTEMPLATEID" ? templ : upper == "PAGEBREAKTYPE" ? type : 0;
	}
};

int64_t SI_get_value(cinterpreter&, callargs& a)
{
	long slot = 0, v = 0;
	cstring sv;
	const UIDRef ref = frame_arg(a, 0);
	if (!ref)
		return -1;
	const cstring upper = cstring(a.str(1)).toupper();
	// The page-break numbers are answered from the frame's tag without a slot lookup; the text
	// index is ignored and the start and length arguments are not written.
	if (pagebreak::is_name(upper) && upper != "PAGEBREAKLAYERS") {
		pagebreak pb;
		pb.read(ref);
		return pb.number(upper);
	}
	// -1 stands for a missing frame, an unknown name or a slot that holds text, which is read with
	// SI_sget_value instead. A number slot that could not be read gives 0 below, the same as a
	// stored 0.
	if (StdAttributesEnum::GetId(upper) == 0 || slottype(StdAttributesEnum::GetId(upper)) == 259)
		return -1;
	return read_slot(a, slot, v, sv) ? v : 0;
}

int64_t SI_sget_value(cinterpreter&, callargs& a)
{
	long slot = 0, v = 0;
	cstring sv;
	const UIDRef ref = frame_arg(a, 0);
	const cstring upper = cstring(a.str(1)).toupper();
	if (!ref || upper.empty())
		return 0;
	if (upper == "PAGEBREAKLAYERS") {
		pagebreak pb;
		pb.read(ref);
		return a.text_result(pb.layers);
	}
	// An unknown name has slot 0, which slottype does not count as text, so this test turns it
	// away too.
	if (slottype(StdAttributesEnum::GetId(upper)) != 259 || !read_slot(a, slot, v, sv))
		return 0;
	return a.text_result(sv);
}

int64_t SI_defined(cinterpreter&, callargs& a)
{
	const UIDRef ref = frame_arg(a, 0);
	if (!ref)
		return 0;
	long v = 0, start = -1, len = 0;
	cstring sv;
	// Only the success of the read counts, not the id found. There is no name argument here, so
	// the text index, start and length sit at 1, 2 and 3, one place lower than in the get_value
	// rows.
	const ErrorCode r = get_value(ref, StdAttributesEnum::slotID, v, sv, static_cast<long>(a.integer(1, -1)), &start,
		&len);
	a.put_int(2, start);
	a.put_int(3, len);
	return r == 0 ? 1 : 0;
}

// The text of the tag's function variables for the funcvar rows: the frame
// tag (textIndex < 0) or the tag at textIndex of the frame's text; 0, 200 (no
// text), 800 (no tag there) or -1 (no frame tag).
ErrorCode funcvar_text(cinterpreter& ip, callargs& a, UIDRef& frame, cstring& text)
{
	// frame is set before the tag is read and stays set when that fails; SI_set_funcvar_val uses
	// this to tell a missing frame from a missing tag.
	frame = frame::scriptable::query_frame(ip, a, 0);
	long v = 0;
	return get_value(frame, StdAttributesEnum::slotFuncVars, v, text, static_cast<long>(a.integer(1, -1)), nullptr,
		nullptr);
}

// The first stored variable of that name and action; null for none.
PlaceHolderFunctionVariable* find_var(FuncVars& vars, const std::string& name, int64_t actionType)
{
	// Name and action must both match, so one name can exist once per action. The pointer leads
	// into vars: it is good only while that list lives and is not extended.
	for (PlaceHolderFunctionVariable& v : vars)
		if (v.fDefinedBy == actionType && std::string(v.fName) == name)
			return &v;
	return nullptr;
}

int64_t SI_is_valid_funcvar(cinterpreter& ip, callargs& a)
{
	UIDRef frame;
	cstring text;
	if (funcvar_text(ip, a, frame, text) != 0)
		return 0;
	FuncVars vars = PlaceHolderFunctionVariableUtils::stringToFuncVars(text);
	return find_var(vars, a.str(2), a.integer(3, 1)) ? 1 : 0;
}

int64_t SI_get_funcvar_val(cinterpreter& ip, callargs& a)
{
	UIDRef frame;
	cstring text;
	if (funcvar_text(ip, a, frame, text) != 0)
		return a.text_result(std::string());
	FuncVars vars = PlaceHolderFunctionVariableUtils::stringToFuncVars(text);
	const PlaceHolderFunctionVariable* v = find_var(vars, a.str(2), a.integer(3, 1));
	// A variable that does not exist and one with an empty value both give empty text;
	// SI_is_valid_funcvar tells them apart.
	return a.text_result(v ? std::string(v->fValue.fActualValue) : std::string());
}

int64_t SI_set_funcvar_val(cinterpreter& ip, callargs& a)
{
	const std::string name = a.str(2);
	UIDRef frame;
	cstring text;
	const ErrorCode r = funcvar_text(ip, a, frame, text);
	// Tested before r, so a missing name or frame is reported as 1115 and not as the read error it
	// also causes.
	if (name.empty() || !frame)
		return kParameterMissingErr;
	if (r != 0)
		return r;
	const int64_t actionType = a.integer(3, 1);
	// The slot holds all variables of the tag in one string. The string is taken apart, one entry
	// is replaced or appended, and the whole is written back, so the other variables are kept.
	FuncVars vars = PlaceHolderFunctionVariableUtils::stringToFuncVars(text);
	const auto value = PlaceHolderFunctionVariableUtils::splitToken(cstring(a.str(4)));
	if (PlaceHolderFunctionVariable* v = find_var(vars, name, actionType)) {
		v->fValue = value;
	} else {
		PlaceHolderFunctionVariable n(cstring(name), cstring(), value,
			static_cast<PlaceHolderFunctionVariable::ActionType>(actionType), {});
		vars.push_back(n);
	}
	const long textIndex = static_cast<long>(a.integer(1, -1));
	// The change goes back to the place the text was read from. Index -1 gives destination 1, the
	// frame's tag; index 5 gives destination 2, the text, with position 5 and length 1.
	return change_tags(frame, 0, StdAttributesEnum::slotFuncVars, 0,
		PlaceHolderFunctionVariableUtils::funcVarsToString(vars, true), textIndex < 0 ? 1 : 2, textIndex, 1);
}

int64_t SI_change_tags(cinterpreter& ip, callargs& a)
{
	const UIDRef frame = frame_arg(a, 0);
	const cstring name(a.str(2));
	if (!frame || name.empty())
		return kItemEmptyErr;
	// The page-break data of the frame's tag, field by field.
	const cstring upper = name.toupper();
	if (pagebreak::is_name(upper)) {
		pagebreak pb;
		// SetPageBreakData takes all four fields at once, so the stored ones are read first and
		// one is exchanged; without the read, changing the type would clear the id. A frame
		// without a tag is left alone and the answer is still 0.
		if (pb.read(frame)) {
			const int32 v = static_cast<int32>(a.integer(3));
			if (upper == "PAGEBREAKID")
				pb.id = v;
			else if (upper == "PAGEBREAKTEMPLATEID")
				pb.templ = v;
			else if (upper == "PAGEBREAKTYPE")
				pb.type = v;
			else
				pb.layers = cstring(a.str(3));
			IFrameLinkServiceUtils::tag_of(frame)->SetPageBreakData(pb.id, pb.templ, pb.type, pb.layers);
		}
		return 0;
	}
	const int slot = StdAttributesEnum::GetId(name);
	if (slot == 0)
		return kItemEmptyErr;
	// The slot decides whether argument 3 is taken as text or as a number; the other form is
	// passed on as empty or 0.
	const bool text = slottype(slot) == 259;
	const long classid = static_cast<long>(a.integer(1));
	const long value = text ? 0 : static_cast<long>(a.integer(3));
	const long dest = static_cast<long>(a.integer(4, 3)), ipos = static_cast<long>(a.integer(5, -1)),
			   ilen = static_cast<long>(a.integer(6, -1));
	const bool autoChange = a.integer(7, 0) != 0, watch = a.integer(8, 0) != 0;
	cscript* host = dynamic_cast<cscript*>(&ip);
	cstring tmpID;
	// tmpID joins this call to update_script_tag below, so the preparation has to come before the
	// tags change. The update is left out when the change fails.
	if (watch)
		textmodel::scriptable::prepare_script_tag(tmpID, host, host ? host->fTextModel : nullptr);
	const ErrorCode r = change_tags(frame, classid, slot, value, text ? cstring(a.str(3)) : cstring(), dest, ipos, ilen);
	if (autoChange && r == 0 && slot == StdAttributesEnum::slotPlaceholder) {
		// The action ids of the new placeholder into the same tags.
		const std::pair<int32, int> actions[] = {{1, StdAttributesEnum::slotSelect}, {2, StdAttributesEnum::slotUpdate},
			{3, StdAttributesEnum::slotLov}, {4, StdAttributesEnum::slotSync}, {5, StdAttributesEnum::slotColor}};
		// After setting placeholder 42, the select slot gets the id for action 1 of placeholder
		// 42, the update slot the one for action 2, and so on. Class, destination and range are
		// the same as above, so the same tags are addressed. The results of these calls do not
		// affect the returned code.
		for (const auto& [action, actionSlot] : actions)
			change_tags(frame, classid, actionSlot,
				IPlaceHolderServiceUtils::get_actionID(static_cast<int32>(value), action), cstring(), dest, ipos, ilen);
	}
	if (watch && r == 0)
		textmodel::scriptable::update_script_tag(tmpID, host, host ? host->fTextModel : nullptr);
	return r;
}

// The path of the frame's image as it is used, with forward slashes, in
// the second argument (its kind decides the result's); "" when the frame
// holds no image (none placed, or a file that was not found); the argument
// unchanged for a null frame.
int64_t SI_path(cinterpreter& ip, callargs& a)
{
	// The result type follows the kind of the second argument. This is settled before the first
	// return, so that the unchanged argument handed back for a null frame has the matching type
	// too.
	if (a.type(1) == script::cstring_)
		ip.override_return_type(script::cstring_);
	const UIDRef ref = frame_arg(a, 0);
	if (!ref)
		return a.value(1);
	const chierarchy* item = frame::page_item(ref);
	std::string path = item && item->fImageData && item->fImageData->has_image()
		? std::string(item->fImageData->get_path())
		: std::string();
	std::replace(path.begin(), path.end(), '\\', '/');
	a.write_text(1, path);
	return a.value(1);
}

// The sync state of the script's frame placeholder, else of its text tag.
int64_t SI_get_sync(cinterpreter& ip, callargs&)
{
	const cscript* host = dynamic_cast<cscript*>(&ip);
	// The frame is asked first here, whereas SI_set_sync prefers the current text tag. For a
	// script that has both, the two rows address different tags.
	if (host && frame::page_item(host->fFrameUID))
		return ITagLinkServiceUtils::get_sync(IFrameLinkServiceUtils::tag_of(host->fFrameUID));
	return ITagLinkServiceUtils::get_sync(host ? host->fCurrentTag : nullptr);
}

// Sets the sync state of the script's text placeholder for its range; a
// frame placeholder's tag takes the state, and the answer stays -1199.
int64_t SI_set_sync(cinterpreter& ip, callargs& a)
{
	const cscript* host = dynamic_cast<cscript*>(&ip);
	if (!host)
		return -1199;
	const int32 state = static_cast<int32>(a.integer(0));
	// A text tag needs its model and range, which come from the script and not from the arguments.
	// The frame branch below passes no text and a zero range.
	if (host->fCurrentTag)
		return ITagLinkServiceUtils::set_sync(host->fCurrentTag, state, host->fTextModel, host->fStart, host->fLen);
	if (DataLinkDataTagTextAttr* tag = frame::page_item(host->fFrameUID)
			? IFrameLinkServiceUtils::tag_of(host->fFrameUID)
			: nullptr)
		ITagLinkServiceUtils::set_sync(tag, state, nullptr, 0, 0);
	return -1199;
}

// Rows that answer with text are declared string_ and the others int_; SI_path can change its
// declared type during the call.
const script::INTRINSIC kRows[] = {
	{"placeholder::link", SI_link, script::int_, 3, kParameterMissingErr},
	{"placeholder::link2", SI_link2, script::int_, 3, kParameterMissingErr},
	{"placeholder::load", SI_load, script::int_},
	{"placeholder::store", SI_store, script::int_},
	{"placeholder::get_value", SI_get_value, script::int_, 2, -1},
	{"placeholder::sget_value", SI_sget_value, script::string_, 2, 0},
	{"placeholder::defined", SI_defined, script::int_},
	{"placeholder::change_tags", SI_change_tags, script::int_, 4, kParameterMissingErr},
	{"placeholder::is_valid_funcvar", SI_is_valid_funcvar, script::int_, 3, 0},
	{"placeholder::get_funcvar_val", SI_get_funcvar_val, script::string_, 3, 0},
	{"placeholder::set_funcvar_val", SI_set_funcvar_val, script::int_, 3, kParameterMissingErr},
	{"placeholder::path", SI_path, script::string_, 2, 0},
	{"placeholder::get_sync", SI_get_sync, script::int_},
	{"placeholder::set_sync", SI_set_sync, script::int_, 1, -1199},
};

}  // namespace

const script::rowtable kScriptRows = {kRows, std::size(kRows)};

ErrorCode load(long classid, const UIDRef& ref, long start, long len, IDataLinkDataTagTextAttr* currentTag,
	LongintList* placeHolders, idlist* recordIDs)
{
	// A range concerns the text alone, so the frame's own tag is not loaded. A frame without text
	// passes a null model on and gets error 200 from the text overload.
	if (start >= 0)
		return load(classid, frame::scriptable::get_textmodel(ref, false), start, len, currentTag, placeHolders, recordIDs);
	// defs must outlive the load call that borrows it. It and recordIDs restrict the text pass
	// only; the frame pass below receives neither.
	std::unique_ptr<PlaceholderDefinitions> defs(placeHolders ? new PlaceholderDefinitions(placeHolders) : nullptr);
	UIDList frames(ref);
	UIDList skip(ref.fDB);
	ErrorCode r = 0;
	if (start != -2)
		r = ITagLinkServiceUtils::load(static_cast<int32>(classid), IDesignate::kUndef, defs.get(), recordIDs, &frames,
			0, nullptr, nullptr, &skip, false);
	// The frame's tag follows only after the text pass succeeded, or right away for start -2,
	// where r is still 0.
	if (r == 0)
		r = IFrameLinkServiceUtils::load(&frames);
	return r;
}

// The class is not used for a text: the tags are chosen by range, placeholder list and record
// filter.
ErrorCode load(long, ctextmodel* textModel, long start, long len, IDataLinkDataTagTextAttr* currentTag,
	LongintList* placeHolders, idlist* recordIDs)
{
	if (!textModel)
		return kTextModelErr;
	std::unique_ptr<PlaceholderDefinitions> defs(placeHolders ? new PlaceholderDefinitions(placeHolders) : nullptr);
	return ITagLinkServiceUtils::load(textModel, static_cast<int32>(start), static_cast<int32>(len), currentTag,
		defs.get(), recordIDs, 0, 0, nullptr, nullptr, false);
}

// Follows the same start rule as load: from 0 up the text range, -2 the frame's tag, otherwise the
// text and, if that succeeded, the frame.
ErrorCode store(long classid, const UIDRef& ref, long start, long len, IDataLinkDataTagTextAttr* currentTag)
{
	if (start >= 0)
		return store(classid, frame::scriptable::get_textmodel(ref, false), start, len, currentTag);
	UIDList frames(ref);
	ErrorCode r = 0;
	if (start != -2)
		r = ITagLinkServiceUtils::store(static_cast<int32>(classid), IDesignate::kUndef, nullptr, nullptr, &frames);
	if (r == 0)
		r = IFrameLinkServiceUtils::store(&frames);
	return r;
}

ErrorCode store(long, ctextmodel* textModel, long start, long len, IDataLinkDataTagTextAttr* currentTag)
{
	if (!textModel)
		return kTextModelErr;
	return ITagLinkServiceUtils::store(textModel, static_cast<int32>(start), static_cast<int32>(len), currentTag,
		nullptr, nullptr, 0);
}

ErrorCode link(long classid, const idtype& id, const UIDRef& ref, long start, long len, short canChangeStatics,
	UIDList* reducedTables)
{
	UIDList frames(ref);
	// With a range only tags in the text are relinked and the frame's own tag keeps its record.
	// Otherwise the frame's tag is relinked, and for a start other than -2 the text before it. The
	// answer is 0 in each case; the services' results are not passed on, unlike in the text
	// overload.
	if (start >= 0) {
		ITagLinkServiceUtils::set_recordID(id, static_cast<int32>(classid), IDesignate::kUndef, &frames,
			static_cast<int32>(start), static_cast<int32>(len), reducedTables, canChangeStatics);
		return 0;
	}
	if (start != -2)
		ITagLinkServiceUtils::set_recordID(id, static_cast<int32>(classid), IDesignate::kUndef, &frames, -1, -1,
			reducedTables, canChangeStatics);
	IFrameLinkServiceUtils::set_recordID(id, static_cast<int32>(classid), &frames, reducedTables, canChangeStatics);
	return 0;
}

ErrorCode link(long classid, const idtype& id, ctextmodel* textModel, long start, long len, short canChangeStatics,
	UIDList* reducedTables)
{
	if (!textModel)
		return kTextModelErr;
	return ITagLinkServiceUtils::set_recordID(textModel, static_cast<int32>(classid), id, static_cast<int32>(start),
		static_cast<int32>(len), reducedTables, canChangeStatics);
}

ErrorCode get_value(const UIDRef& ref, long slot, long& v, cstring& sv, long textIndex, long* start_out, long* len_out)
{
	// All outputs are reset before anything can fail, so an error leaves -1, 0, 0 and empty text
	// instead of old values. The two pointers may be null.
	if (start_out)
		*start_out = -1;
	if (len_out)
		*len_out = 0;
	v = 0;
	sv = cstring();
	const bool placeholderedOnly = slot <= 15 || slot == StdAttributesEnum::slotStringID;
	// A negative index reads the frame's tag, and the start and length outputs keep their reset
	// values. placeholderedOnly matters on this path alone; in text the slot is read from
	// whichever tag is found.
	if (textIndex < 0)
		return IFrameLinkServiceUtils::get_tag_value(ref, static_cast<int32>(slot), v, sv, placeholderedOnly);
	// May rewrite textIndex to a position inside a table cell, so the start reported below counts
	// within that cell's text and not within the whole story.
	ctextmodel* text = text_at(ref, textIndex);
	if (!text)
		return kTextModelErr;
	int32 start = static_cast<int32>(textIndex), length = 0;
	IDataLinkDataTagTextAttr* tag = ITagLinkServiceUtils::get_tag(text, start, length);
	if (!tag)
		return kBeginTagNotFoundErr;
	tag->GetValue(static_cast<int>(slot), v, sv);
	if (start_out)
		*start_out = start;
	if (len_out)
		*len_out = length;
	return 0;
}

ErrorCode change_tags(const UIDRef& ref, long classid, long slot, long value, const cstring& svalue, long dest,
	long ipos, long ilen)
{
	if (!ref.fDB || ref.fUID.uid == 0)
		return 1217;
	UIDList frames(ref);
	// Destination 1 is the frame's tag, 2 the tags in its text, and 0 and 3 are both. Other values
	// change nothing and still return 0; the range applies to the text part alone.
	if (dest == 0 || dest == 2 || dest == 3)
		ITagLinkServiceUtils::change_tags(static_cast<int32>(classid), static_cast<int>(slot), static_cast<int32>(value),
			svalue, IDesignate::kUndef, &frames, static_cast<int32>(ipos), static_cast<int32>(ilen), false);
	if (dest == 0 || dest == 1 || dest == 3)
		IFrameLinkServiceUtils::change_tags(static_cast<int32>(classid), static_cast<int>(slot), value, svalue, &frames);
	return 0;
}

ErrorCode define_(const UIDRef& placed_item, long plid, long id, long id2, long id3, const cstring& s1)
{
	if (!placed_item.fDB || placed_item.fUID.uid == 0)
		return 1217;
	if (plid == -2) {
		chierarchy* item = frame::page_item(placed_item);
		if (!item)
			return 1244;
		// Replaces the tag by a fresh one and destroys the old one, so a pointer obtained earlier
		// through tag_of must not be used afterwards.
		item->fTag.reset(new DataLinkDataTagTextAttr(item));
		return 0;
	}
	// Of the negative ids only -2 has an effect; the rest leave the tag as it is and report
	// success.
	if (plid < 0)
		return 0;
	DataLinkDataTagTextAttr* tag = IFrameLinkServiceUtils::tag_of(placed_item);
	if (!tag)
		return 808;
	const idtype rid(static_cast<SInt32>(id), static_cast<SInt32>(id2), static_cast<SInt32>(id3), s1);
	const ErrorCode r =
		IPlaceHolderServiceUtils::define_tag(tag, nullptr, 0, static_cast<int32>(plid), rid, 2);
	// A failed definition is reported to the user with the frame, placeholder and record; the
	// caller still receives 0.
	if (r != 0)
		CAlert::WarningAlert(cstring("# Frame ") + cstring(static_cast<SInt64>(placed_item.fUID.uid)) +
			" : Cannot set place holder " + cstring(static_cast<SInt64>(plid)) + " with record id [" +
			cstring(static_cast<SInt64>(id)) + " " + cstring(static_cast<SInt64>(id2)) + " " +
			cstring(static_cast<SInt64>(id3)) + " '" + s1 + "'], error " + cstring(static_cast<SInt64>(r)) + ".");
	return 0;
}

ErrorCode reload_panel(long, bool) { return 0; }

// 259 marks slots whose value is text, 257 those that hold a number, including slot 0 of an
// unknown name. A new text slot has to be listed here, or SI_change_tags would pass an empty
// string for it and SI_sget_value would refuse to read it.
long slottype(long slot)
{
	switch (slot) {
	case 15: case 16: case 17: case 18: case 23: case 24: case 26: case 27: case 28: case 29: case 37: case 42:
	case 49: case 54: case 61: case 62: case 63: case 64: case 65: case 66: case 71: case 72:
		return 259;
	default:
		return 257;
	}
}

}  // namespace placeholder

// Script tags, object styles, locks, opacity and blending, strokes, text
// wraps and corners of frames, with their name tables and script rows.

#include <array>
#include <vector>

#include "document/cdocument.h"
#include "edit/item/itemscript.h"
#include "facades/cmdutils.h"
#include "facades/graphicattributeutils.h"
#include "facades/itemref.h"
#include "facades/textwrapfacade.h"
#include "script/frame/framerows.h"
#include "script/frame/framescript.h"
#include "script/runtime/strings.h"
#include "script/runtime/valueargs.h"
#include "sdk/calert.h"
#include "sdk/iids.h"
#include "styles/cstyle.h"

using namespace script;

namespace frame {

namespace {

// Keys hidden from count_script_tags and get_nth_script_tag. Reading, setting and removing a tag
// by its key does not consult this table, so such tags stay reachable by name. Adding a key here
// changes the numbering scripts see for the tags after it.
const char* const kReservedKeys[] = {"kAdobeDPSInteractivity_Type", "Hyperlink", "kAdobeDPSInteractivity_OpenInApp",
	"kAdobeDPSInteractivity_AskFirst", "SlideShow", "kAdobeDPSInteractivity_AutoStart",
	"kAdobeDPSInteractivity_TapEnabled", "kAdobeDPSInteractivity_AutoStartDelay",
	"kAdobeDPSInteractivity_IntervalDuration", "kAdobeDPSInteractivity_LoopCount",
	"kAdobeDPSInteractivity_AutoPlayStopAtLast", "kAdobeDPSInteractivity_CrossFadeImages",
	"kAdobeDPSInteractivity_CrossFadeImagesDelay", "kAdobeDPSInteractivity_SwipeEnabled",
	"kAdobeDPSInteractivity_SwipeStop", "kAdobeDPSInteractivity_HideBeforePlaying",
	"kAdobeDPSInteractivity_ReverseImageOrder", "360", "kAdobeDPSInteractivity_AssetList",
	"kAdobeDPSInteractivity_FramesPerSecond", "kAdobeDPSInteractivity_CircularViewEnabled", "Video",
	"kAdobeDPSInteractivity_PlayInline", "kAdobeDPSInteractivity_ControlsByDefault", "Audio", "Panorama",
	"kAdobeDPSInteractivity_InitialFOV", "kAdobeDPSInteractivity_RotateX", "kAdobeDPSInteractivity_RotateY",
	"kAdobeDPSInteractivity_MinimumFOV", "kAdobeDPSInteractivity_MaximumFOV", "kAdobeDPSInteractivity_UPLimit",
	"kAdobeDPSInteractivity_DownLimit", "kAdobeDPSInteractivity_LeftLimit", "kAdobeDPSInteractivity_RightLimit",
	"WebView", "kAdobeDPSInteractivity_URL", "kAdobeDPSInteractivity_UseTransparentBackground",
	"kAdobeDPSInteractivity_UserInteractionEnabled", "kAdobeDPSInteractivity_ScaleContentToFit", "ImagePan",
	"kAdobeDPSInteractivity_WebViewOverlayContainer", "kAdobeDPSInteractivity_ShowScrollIndicators",
	"kAdobeDPSInteractivity_UseInitialDesignView", "kAdobeDPSInteractivity_ScrollDirection",
	"kAdobeDPSInteractivity_ContainerAssetFormat", "kAdobeDPSInteractivity_IsTrustedContent", "kAreaBuildChainID",
	"kAreaBuildOrder", "kAreaBuildElementOrder", "kAreaFrameMode", "kAreaStripFirstInternalAlignment",
	"kAreaStripBetweenInternalAlignment", "kAreaStripLastInternalAlignment", "kAreaStripFirstAlignment",
	"kAreaStripBetweenAlignment", "kAreaStripLastAlignment", "kAreaStripDistribution", "kAreaXOffset",
	"kAreaYOffset", "kAreaMakeFrameInvisible", "kAreaPlacedInto", "kAreaHDirection", "kAreaVDirection",
	"dovant_Link", "dovant_URLPlacement", "dovant_URLHead"};

// The position in this table is the line type number, so entries must not be reordered.
// linestyle_str turns a number into a name, linestyle and linestyle_pdf turn a name into a number.
const char* const kLineStyles[] = {"SOLID", "DASHED", "DASH4X4", "DASH3X2", "DOT", "WAVY", "STRAIGTHASH",
	"RIGHTSLANT", "LEFTSLANT", "DIAMOND", "JAPANESEDOTS", "THINTHIN", "THINTHICK", "THICKTHIN", "THICKTHICK",
	"THINTHICKTHIN", "THICKTHINTHICK", "TRIPLE", "TABLESTRIP"};
// Runs parallel to kLineStyles: the same index must mean the same line. The names are not all
// plain translations, for example TRIPLE at 17 becomes "thin-thin-thin" and TABLESTRIP at 18
// becomes "solid".
const char* const kLineStylesHtml[] = {"solid", "dashed", "dash4x4", "dash3x3", "dot", "wavy", "straigth-hash",
	"right-slant", "left-slant", "diamond", "japanese-dots", "thin-thin", "thin-thick", "thick-thin", "thick-thick",
	"thin-thick-thin", "thick-thin-thick", "thin-thin-thin", "solid"};
// Bounds the name searches over kLineStyles, so it must match that table's length. A larger value
// would read past its end, a smaller one would hide the last names.
constexpr int32 kLineStyleCount = 19;


// The table entry for value v, or def when v lies outside the table.
template <size_t N>
const char* entry(const char* const (&table)[N], int32 v, const char* def)
{
	// With the 19 line styles, -1 and 19 both give def, and 18 gives the last entry.
	return v >= 0 && static_cast<size_t>(v) < N ? table[v] : def;
}

// The three property ids that belong to one part of a frame.
struct effect_ids {
	PMIID opacity, blend, overprint;
};
// Indexed by the "what" argument of the opacity calls: 0 the frame as a whole, 1 its stroke, 2 its
// fill, 3 its text. Callers must check the range before indexing.
const effect_ids kEffects[4] = {
	{IID_IFRAMEOPACITY, IID_IBLENDMODE, IID_IOVERPRINT},
	{IID_ISTROKEOPACITY, IID_IBLENDMODE_STROKE, IID_IOVERPRINT_STROKE},
	{IID_IFACEOPACITY, IID_IBLENDMODE_FACE, IID_IOVERPRINT_FILL},
	{IID_ITEXTOPACITY, IID_IBLENDMODE_TEXT, IID_IOVERPRINT_TEXT},
};

template <class T>
T* prop(chierarchy* item, PMIID iid)
{
	// Null both when the property is absent and when it is stored as another type, so callers need
	// one test. item itself must not be null.
	return dynamic_cast<T*>(item->fProperties.find(iid));
}

}  // namespace

bool is_reserved_tag_key(const cstring& key)
{
	for (const char* k : kReservedKeys)
		if (key == k)
			return true;
	return false;
}

namespace {
// The first script tag of item named key; null when there is none.
chierarchy::ScriptLabel* script_label(chierarchy& item, const cstring& key)
{
	clist_iterator<chierarchy::ScriptLabel> it(&item.fScriptLabels);
	for (chierarchy::ScriptLabel* l = it.first(); l; l = it.next())
		if (l->fKey == key)
			return l;
	return nullptr;
}
}  // namespace

cstring get_script_tag(const UIDRef& frameRef, const cstring& key)
{
	chierarchy* item = frame::page_item(frameRef);
	chierarchy::ScriptLabel* l = item ? script_label(*item, key) : nullptr;
	// No page item, no such tag and a tag with an empty value all give the empty text; callers
	// cannot tell them apart.
	return l ? l->fValue : cstring();
}

ErrorCode set_script_tag(const UIDRef& frameRef, const cstring& value, const cstring& key)
{
	chierarchy* item = frame::page_item(frameRef);
	if (!item)
		return -1;
	// An existing tag is overwritten in place, which keeps its position in the list and avoids a
	// second tag with the same key.
	if (chierarchy::ScriptLabel* l = script_label(*item, key))
		l->fValue = value;
	else
		item->fScriptLabels.insert(new chierarchy::ScriptLabel(key, value));
	return 0;
}

ErrorCode remove_script_tag(const UIDRef& frameRef, const cstring& key)
{
	chierarchy* item = frame::page_item(frameRef);
	if (!item)
		return -1;
	if (chierarchy::ScriptLabel* l = script_label(*item, key)) {
		// Taken out of the list before it is deleted, otherwise the list would keep a dangling
		// pointer. A key that is not there is no error and also answers 0.
		item->fScriptLabels.remove_object(l);
		delete l;
	}
	return 0;
}

UIDRef get_objectstyle(const UIDRef& frameRef, cstring& stylename, bool)
{
	// Cleared first, so every path that finds no style leaves an empty name and not the caller's
	// old text.
	stylename = cstring();
	// fDB is followed only once a page item has been found, so a null reference never reaches it.
	chierarchy* item = frameRef ? frame::page_item(frameRef) : nullptr;
	cdocument* doc = item ? frameRef.fDB->get_document() : nullptr;
	if (!doc)
		return UIDRef::gNull;
	if (cstyle* style = doc->find_style(item->fObjectStyleUID, IID_IOBJECTSTYLE))
		stylename = style->fName;
	// The reference is returned even if no style was found for the UID. An empty name can
	// therefore come with a non-null reference.
	return UIDRef(frameRef.fDB, item->fObjectStyleUID);
}

ErrorCode set_objectstyle(const UIDRef& frameRef, const cstring& stylename, bool applyEmptyCatWithRoot,
	bool clearOverrides)
{
	// 1244 stands for a null reference. No page item, no document and an unknown style name share
	// the answer -1.
	if (!frameRef)
		return 1244;
	chierarchy* item = frame::page_item(frameRef);
	cdocument* doc = item ? frameRef.fDB->get_document() : nullptr;
	cstyle* style = doc ? doc->find_style(stylename, IID_IOBJECTSTYLE) : nullptr;
	if (!style)
		return -1;
	// apply_style takes the two flags in the opposite order to this function. Both are bool, so
	// the compiler would not notice a swap.
	return item->apply_style(style, clearOverrides, applyEmptyCatWithRoot);
}

namespace {
// The listed (not reserved) tags; 1244 for an invalid reference, -1 for no
// page item.
int32 list_tags(const UIDRef& frameRef, std::vector<chierarchy::ScriptLabel*>& out)
{
	out.clear();
	if (!frameRef)
		return 1244;
	chierarchy* item = frame::page_item(frameRef);
	if (!item)
		return -1;
	clist_iterator<chierarchy::ScriptLabel> it(&item->fScriptLabels);
	// out receives pointers to the item's own labels, not copies. They must not be deleted, and
	// they are good only until a tag is removed.
	for (chierarchy::ScriptLabel* l = it.first(); l; l = it.next())
		if (!is_reserved_tag_key(l->fKey))
			out.push_back(l);
	return 0;
}
}  // namespace

int32 count_script_tags(const UIDRef& frameRef)
{
	std::vector<chierarchy::ScriptLabel*> tags;
	// Errors are folded into 0, so a count of 0 does not show whether the frame exists.
	return list_tags(frameRef, tags) == 0 ? static_cast<int32>(tags.size()) : 0;
}

int32 get_nth_script_tag(const UIDRef& frameRef, int32 nth, cstring& key, cstring& value)
{
	std::vector<chierarchy::ScriptLabel*> tags;
	const int32 e = list_tags(frameRef, tags);
	if (e != 0)
		return e;
	// nth counts from 0 over the listed tags only. With the keys "Label", "Video" and "Note" in
	// that order, "Video" is reserved, so nth 1 gives "Note" and nth 2 answers 302.
	if (nth < 0 || static_cast<size_t>(nth) >= tags.size())
		return 302;
	// The outputs are set only on success; on an error the caller's key and value stay as they
	// were.
	key = tags[static_cast<size_t>(nth)]->fKey;
	value = tags[static_cast<size_t>(nth)]->fValue;
	return 0;
}

cstring linestyle_str(int32 lineType)
{
	// 2 gives "dash4x4", and a number outside the table, such as 19, gives "solid".
	return cstring(entry(kLineStyles, lineType, "SOLID")).lower();
}
cstring linestyle_str_html(int32 lineType) { return entry(kLineStylesHtml, lineType, "solid"); }
int32 linestyle(const cstring& upperName)
{
	// An empty name answers -1, while an unknown name answers 0, the same as "SOLID". The
	// comparison is with upper-case entries, so callers must convert the name first.
	if (upperName.empty())
		return -1;
	for (int32 i = 0; i < kLineStyleCount; ++i)
		if (upperName == kLineStyles[i])
			return i;
	return 0;
}
int32 linestyle_pdf(const cstring& upperName)
{
	// Counts from 1 so that 0 can mean "no match": "SOLID" gives 1, "DASHED" gives 2, and an empty
	// or unknown name gives 0. linestyle cannot make that distinction.
	for (int32 i = 0; i < kLineStyleCount; ++i)
		if (!upperName.empty() && upperName == kLineStyles[i])
			return i + 1;
	return 0;
}
cstring joinType_str(int32 join)
{
	static const char* const names[] = {"miter", "round", "bevel"};
	// Values outside 0 to 2 fall back to "miter".
	return entry(names, join, "miter");
}
cstring capType_str(int32 cap)
{
	static const char* const names[] = {"butt", "round", "projecting"};
	return entry(names, cap, "butt");
}
ErrorCode opacity(const UIDRef& frameRef, int32 what, const PMReal& opac, int32 blendmode, int32 overprint)
{
	if (!frameRef)
		return 115;
	chierarchy* item = frame::page_item(frameRef);
	if (!item)
		return -1;
	// Any value outside 1 to 3 selects entry 0, so writing with 7 changes the frame as a whole.
	// get_opacity does not do this and answers 100 for such a value.
	const effect_ids& ids = kEffects[what >= 1 && what <= 3 ? what : 0];
	double o = ToDouble(opac);
	// A negative opacity leaves the stored one alone, which lets callers change just the blend
	// mode or overprint. Values up to 1 count as fractions and larger ones as percent: 50 and 0.5
	// both store 0.5, while 1 stores 1.0, which is fully opaque.
	if (o >= 0) {
		// Stored as given (percent turned into a fraction); the output
		// writes at most 1.
		if (o > 1.0)
			o /= 100.0;
		item->fProperties.set_property<crealval>(ids.opacity, o);
	}
	// 0x40000000 is the marker for "leave the blend mode alone". A negative number would not do,
	// because every other value is stored as given.
	if (blendmode != 0x40000000)
		item->fProperties.set_property<cint32val>(ids.blend, static_cast<long>(blendmode));
	// Here a negative value means "leave alone"; 0 is stored and so can switch overprint off.
	if (overprint >= 0)
		item->fProperties.set_property<cint32val>(ids.overprint, static_cast<long>(overprint));
	return 0;
}

PMReal get_opacity(const UIDRef& frameRef, int32 what)
{
	chierarchy* item = frame::page_item(frameRef);
	// Without a page item, or for an unknown part, the answer is the same as for a frame that has
	// no opacity set.
	if (!item || what < 0 || what > 3)
		return 100.0;
	crealval* v = prop<crealval>(item, kEffects[what].opacity);
	// Turns the stored fraction back into percent, so 0.5 reads as 50. No property, or a negative
	// one, reads as 100.
	return v && v->fValue >= 0 ? v->fValue * 100.0 : 100.0;
}

namespace {
// These flags are never reset, so each message appears at most once while the program runs,
// however many frames ask for the effect.
bool stFrameShadowWarn = false;
bool stFrameVignetteWarn = false;

Facade::ITextWrapFacade& wraps()
{
	// Created on first use and then shared by the frame functions and the script rows below.
	static Facade::ITextWrapFacade facade;
	return facade;
}
}  // namespace

ErrorCode shadow(const UIDRef&, UID, double, int32, double, double, double)
{
	if (!stFrameShadowWarn) {
		// Set before the alert is shown, so a call made while it is up does not show it again.
		stFrameShadowWarn = true;
		CAlert::ErrorAlert("frame::shadow not available in vomra_pdf.");
	}
	return 0;
}

ErrorCode vignette(const UIDRef&, int32, double, int32, double, double)
{
	if (!stFrameVignetteWarn) {
		stFrameVignetteWarn = true;
		CAlert::ErrorAlert("frame::vignette not available in vomra_pdf.");
	}
	return 0;
}

ErrorCode wrap(const UIDRef& frameRef, int32 mode, double left, double top, double right, double bottom)
{
	PMReal t, l, b, r;
	bool8 single = false;
	// The current margins are read first because SetMargins takes all four sides; those not given
	// must be written back as they were. A failed read returns before the mode is touched.
	if (!frame::page_item(frameRef) || wraps().GetMargins(frameRef, &t, &l, &b, &r, &single) != 0)
		return -1;
	const UIDList items(frameRef);
	// A negative mode keeps the current one. If setting the mode fails, the margins are left
	// unchanged.
	if (mode >= 0)
		if (const ErrorCode e = wraps().SetMode(items, static_cast<IStandOff::mode>(mode)); e != 0)
			return e;
	const double given[4] = {left, top, right, bottom};
	// Pairs each given value with its side. The arguments come as left, top, right, bottom, but
	// the facade wants top, left, bottom, right, so the pointers do the reordering.
	PMReal* sides[4] = {&l, &t, &r, &b};
	// -1000 or less means "not given". With all margins at 1 and the arguments 5, -1000, -1000,
	// -1000, the left side becomes 5 and the others stay 1. Small negative margins such as -3 are
	// still accepted.
	for (int i = 0; i < 4; ++i)
		if (given[i] > -1000.0)
			*sides[i] = given[i];
	return wraps().SetMargins(items, t, l, b, r);
}

ErrorCode wrap_ignore(const UIDRef& frameRef, bool ignore) { return wraps().SetIgnoreWrap(UIDList(frameRef), ignore); }
ErrorCode wrap_invert(const UIDRef& frameRef, bool invert) { return wraps().SetInvert(UIDList(frameRef), invert); }

}  // namespace frame

namespace framerows {

using frame::scriptable::query_frame;
using frame::scriptable::required_frame;
using frame::prop;
using frame::wraps;

namespace {
scvalues::text_holder stTagText, stInfoText, stStyleText;
// Separate from the flag of frame::shadow, so each of the two calls shows its own message once.
bool stFrameNoShadowWarn = false;

// The page item argument 0 resolves to; null for none.
chierarchy* resolved_item(cinterpreter& ip, const callargs& a) { return frame::page_item(query_frame(ip, a, 0)); }
}  // namespace

// --- script tags, object styles, locks ---

int64_t SI_set_script_tag(cinterpreter& ip, callargs& a)
{
	const UIDRef ref = query_frame(ip, a, 0);
	if (!ref)
		return 1119;
	// The value comes first and the key second, whereas the get and remove rows take the key as
	// argument 1. Without a key all three use "Label".
	return frame::set_script_tag(ref, a.str(1), a.str(2, "Label"));
}

int64_t SI_get_script_tag(cinterpreter& ip, callargs& a)
{
	// No check of the frame is needed here: when no page item is found, get_script_tag answers the
	// empty text.
	return scvalues::hold_text(ip, stTagText, frame::get_script_tag(query_frame(ip, a, 0), a.str(1, "Label")));
}

int64_t SI_remove_script_tag(cinterpreter& ip, callargs& a)
{
	const UIDRef ref = query_frame(ip, a, 0);
	if (!ref)
		return 1119;
	return frame::remove_script_tag(ref, a.str(1, "Label"));
}

int64_t SI_count_script_tags(cinterpreter& ip, callargs& a) { return frame::count_script_tags(query_frame(ip, a, 0)); }

int64_t SI_get_nth_script_tag(cinterpreter& ip, callargs& a)
{
	const UIDRef ref = query_frame(ip, a, 0);
	if (!ref)
		return kFrameNotFound;
	cstring key, value;
	const int32 e = frame::get_nth_script_tag(ref, static_cast<int32>(a.integer(1)), key, value);
	// The buffers are written on success only. Either one may be left out or passed as 0, so a
	// script can ask for just the key or just the value.
	if (e == 0) {
		if (a.count() > 2 && a.value(2))
			a.write_text(2, key);
		if (a.count() > 3 && a.value(3))
			a.write_text(3, value);
	}
	return e;
}

int64_t SI_set_frameinfoid(cinterpreter& ip, callargs& a)
{
	UIDRef ref;
	if (const int64_t e = required_frame(ip, a, 1119, ref))
		return e;
	// The id is kept as an ordinary script tag. Its key is not among the reserved ones, so it
	// appears in the tag count and the tag listing.
	return frame::set_script_tag(ref, a.str(1), "frameInfoId");
}

int64_t SI_get_frameinfoid(cinterpreter& ip, callargs& a)
{
	// A call without arguments answers the empty text at once and does not go through query_frame.
	const cstring id = a.count() ? frame::get_script_tag(query_frame(ip, a, 0), "frameInfoId") : cstring();
	return scvalues::hold_text(ip, stInfoText, id);
}

int64_t SI_set_objectstyle(cinterpreter& ip, callargs& a)
{
	const UIDRef ref = query_frame(ip, a, 0);
	if (!ref)
		return kInvalidObjectErr;
	// Argument 2 is applyEmptyCatWithRoot and argument 3 is clearOverrides. For both, 0 and
	// negative numbers mean false.
	return frame::set_objectstyle(ref, a.str(1), a.integer(2, 0) >= 1, a.integer(3, 0) > 0);
}

int64_t SI_get_objectstyle(cinterpreter& ip, callargs& a)
{
	cstring name;
	if (a.count())
		frame::get_objectstyle(query_frame(ip, a, 0), name, a.integer(1, 0) > 0);
	return scvalues::hold_text(ip, stStyleText, name);
}

int64_t SI_set_creationdate(cinterpreter&, callargs& a)
{
	if (a.count() == 0)
		return kParameterMissingErr;
	// The reference is read directly from argument 0 and not through query_frame, so the frame has
	// to be named in the call.
	const UIDRef* ref = a.object<UIDRef>(0, kUIDRef);
	chierarchy* item = ref && *ref ? frame::page_item(*ref) : nullptr;
	// A non-null item also proves that ref is not null, which the dereference below relies on.
	if (!item || !item->fTag)
		return kInvalidObjectErr;
	return itemlist::set_creationdate(UIDList(*ref));
}

int64_t SI_lock(cinterpreter& ip, callargs& a)
{
	const UIDRef ref = query_frame(ip, a, 0);
	return ref ? frame::lock(ref) : kFrameNotFound;
}
int64_t SI_unlock(cinterpreter& ip, callargs& a)
{
	const UIDRef ref = query_frame(ip, a, 0);
	return ref ? frame::unlock(ref) : kFrameNotFound;
}
int64_t SI_is_locked(cinterpreter& ip, callargs& a) { return frame::is_locked(query_frame(ip, a, 0)) ? 1 : 0; }

// --- opacity, blending, overprint ---

int64_t SI_opacity(cinterpreter&, callargs& a)
{
	return on_frame_object(a, [&](const UIDRef& r) {
		// Argument 1 is the opacity, 2 the blend mode, 3 the overprint and 4 the part. The
		// fallbacks for 2 and 3 are the "leave alone" values of frame::opacity, so a short call
		// changes the opacity only.
		return frame::opacity(r, static_cast<int32>(a.integer(4, 0)), a.number(1),
			static_cast<int32>(a.integer(2, 0x40000000)), static_cast<int32>(a.integer(3, -1)));
	}, 2);
}

int64_t SI_set_blending(cinterpreter&, callargs& a)
{
	return on_frame_object(a, [&](const UIDRef& r) {
		// Here the part comes first, as argument 1, and moves the opacity to 2 and the blend mode
		// to 3. The fixed -1 keeps the overprint setting.
		return frame::opacity(r, static_cast<int32>(a.integer(1)), a.number(2),
			static_cast<int32>(a.integer(3, 0x40000000)), -1);
	}, 3);
}

int64_t SI_set_overprint(cinterpreter&, callargs& a)
{
	return on_frame_object(a, [&](const UIDRef& r) {
		// -1.0 and 0x40000000 leave opacity and blend mode untouched. A negative argument 2
		// therefore changes nothing at all.
		return frame::opacity(r, static_cast<int32>(a.integer(1)), -1.0, 0x40000000, static_cast<int32>(a.integer(2)));
	}, 3);
}

int64_t SI_get_opacity(cinterpreter& ip, callargs& a)
{
	chierarchy* item = resolved_item(ip, a);
	// -1.0 tells a script that there is no frame, which get_opacity alone would hide behind its
	// 100.
	if (!item)
		return callargs::real_result(-1.0);
	const int32 what = static_cast<int32>(a.integer(1, 0));
	// Guards the table access below. For an unknown part the blend mode is written as 0 and the
	// opacity comes back as 100.
	const bool known = what >= 0 && what <= 3;
	int64_t blend = 0;
	if (known)
		if (cint32val* v = prop<cint32val>(item, frame::kEffects[what].blend))
			blend = v->fValue;
	a.put_int(2, blend);
	a.put_int(3, 0);
	a.put_int(4, 0);
	return callargs::real_result(ToDouble(frame::get_opacity(item->fUIDRef, what)));
}

int64_t SI_get_overprint(cinterpreter& ip, callargs& a)
{
	chierarchy* item = resolved_item(ip, a);
	const int64_t what = a.integer(1);
	// The range is checked on the 64-bit value before it is used as an index into kEffects. An
	// unknown part and an unset overprint both answer 0.
	if (!item || what < 0 || what > 3)
		return 0;
	cint32val* v = prop<cint32val>(item, frame::kEffects[what].overprint);
	return v ? v->fValue : 0;
}

int64_t SI_get_blendmode(cinterpreter& ip, callargs& a)
{
	chierarchy* item = resolved_item(ip, a);
	// Reads the blend mode of the frame as a whole, not of a single part. No item and no stored
	// mode both give -1, where SI_get_opacity writes 0 for an unset mode.
	cint32val* v = item ? prop<cint32val>(item, IID_IBLENDMODE) : nullptr;
	return v ? v->fValue : -1;
}

// --- strokes ---

int64_t SI_get_stroke(cinterpreter& ip, callargs& a)
{
	const UIDRef ref = query_frame(ip, a, 0);
	if (!ref)
		return -1;
	chierarchy* item = frame::page_item(ref);
	if (!item)
		return 115;
	// A property that is not set reads as 0, so a frame without any stroke still fills all
	// outputs.
	auto real = [&](PMIID iid) {
		crealval* v = prop<crealval>(item, iid);
		return v ? v->fValue : 0.0;
	};
	auto flag = [&](PMIID iid) -> int64_t {
		cint32val* v = prop<cint32val>(item, iid);
		return v && v->fValue != 0 ? 1 : 0;
	};
	cstringval* type = prop<cstringval>(item, IID_ISTROKETYPE);
	cstring upper = type ? type->fValue : cstring();
	// The line style table is upper case, so the stored name is converted before the search. The
	// cast to unsigned char is required because toupper is undefined for negative char values.
	for (char& c : upper)
		c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
	const int32 cls = frame::linestyle_pdf(upper);
	cint32val* align = prop<cint32val>(item, IID_ISTROKE_ALIGNMENT);
	// linestyle_pdf counts from 1 and the script from 0. "DASHED" gives 2 and is written as 1; an
	// unknown or absent type gives 0 and is written as 0, the number of SOLID.
	a.put_int(1, cls > 0 ? cls - 1 : 0);
	// The stroke width fills both argument 2 and argument 3, which is why the flags start at 4.
	put_floats(a, 2, {real(IID_ISTROKEWIDTH), real(IID_ISTROKEWIDTH)});
	a.put_int(4, flag(IID_STROKEOVERPRINT));
	a.put_int(5, flag(IID_STROKEGAPOVERPRINT));
	a.put_int(6, align ? align->fValue : 0);
	put_floats(a, 7, {real(IID_ISTROKEMITER)});
	return 0;
}

namespace {
// Shadows are not drawn: the first call of a run shows the message once
// (flag), every call answers 0; 1217 without frame.
int64_t not_drawn(callargs& a, bool& flag, const char* message)
{
	if (!a.object<UIDRef>(0, kUIDRef))
		return kInvalidObjectErr;
	if (!flag) {
		flag = true;
		CAlert::ErrorAlert(message);
	}
	return 0;
}
}  // namespace

int64_t SI_shadow(cinterpreter&, callargs& a)
{
	return on_frame_object(a, [](const UIDRef& r) { return frame::shadow(r, UID(), -1, -1, 0, 0, 0); });
}

int64_t SI_noshadow(cinterpreter&, callargs& a)
{
	return not_drawn(a, stFrameNoShadowWarn, "frame::noshadow not available in vomra_pdf.");
}

// --- text wrap ---

int64_t SI_wrap(cinterpreter& ip, callargs& a)
{
	const UIDRef ref = query_frame(ip, a, 0);
	if (!ref)
		return -1;
	// The sign is tested before narrowing to 32 bits, so every negative mode becomes -1 and keeps
	// the current mode.
	const int64_t mode = a.integer(1);
	// The fallback of -1000 is exactly the limit that frame::wrap treats as "not given", so
	// omitted sides keep their margins.
	return frame::wrap(ref, mode >= 0 ? static_cast<int32>(mode) : -1, a.number(2, -1000.0f),
		a.number(3, -1000.0f), a.number(4, -1000.0f), a.number(5, -1000.0f));
}

int64_t SI_getwrap(cinterpreter& ip, callargs& a)
{
	if (a.count() == 0)
		return -1;
	const UIDRef ref = query_frame(ip, a, 0);
	if (!ref || !frame::page_item(ref))
		return -1;
	PMReal top, left, bottom, right;
	bool8 single = false;
	if (wraps().GetMargins(ref, &top, &left, &bottom, &right, &single) != 0)
		return -1;
	// Written as left, top, right, bottom, the order SI_wrap takes them in, but starting at
	// argument 1 because the mode is the return value.
	put_floats(a, 1, {left, top, right, bottom});
	return wraps().GetMode(ref);
}

namespace {
// A flag setter of the wrap facade.
template <class Set>
int64_t set_wrap_flag(cinterpreter& ip, callargs& a, Set set)
{
	const UIDRef ref = query_frame(ip, a, 0);
	if (!ref)
		return -1;
	// The raw number is handed on, because SI_wrap_side needs the value itself while the other
	// setters reduce it to true or false.
	return set(ref, a.integer(1));
}

// A wrap flag of the frame: 1 or 0; failed without a frame argument or when
// the read fails (v, the flag's start value, is what the read leaves alone).
template <class T, class Get>
int64_t get_wrap_flag(cinterpreter& ip, callargs& a, T v, int64_t failed, Get get)
{
	// The argument count is tested first, so without arguments neither query_frame nor the facade
	// is called.
	if (a.count() == 0 || get(query_frame(ip, a, 0), &v) != 0)
		return failed;
	return v ? 1 : 0;
}
}  // namespace

int64_t SI_wrap_ignore(cinterpreter& ip, callargs& a)
{
	return set_wrap_flag(ip, a, [](const UIDRef& r, int64_t v) { return frame::wrap_ignore(r, v != 0); });
}
int64_t SI_wrap_invert(cinterpreter& ip, callargs& a)
{
	return set_wrap_flag(ip, a, [](const UIDRef& r, int64_t v) { return frame::wrap_invert(r, v != 0); });
}
int64_t SI_wrap_zorderbased(cinterpreter& ip, callargs& a)
{
	return set_wrap_flag(ip, a, [](const UIDRef& r, int64_t v) { return wraps().SetZOrderBasedTextWrap(r, v != 0); });
}
int64_t SI_wrap_side(cinterpreter& ip, callargs& a)
{
	// Stored as given; the name tables and outputs check the range.
	return set_wrap_flag(ip, a, [](const UIDRef& r, int64_t v) {
		return wraps().SetSide(UIDList(r), static_cast<IStandOff::side>(v));
	});
}

int64_t SI_getwrap_ignore(cinterpreter& ip, callargs& a)
{
	// The one flag that reads as 1 when it cannot be read; the invert and z-order rows answer 0.
	return get_wrap_flag(ip, a, bool8(true), 1, [](const UIDRef& r, bool8* v) { return wraps().GetIgnoreWrap(r, v); });
}
int64_t SI_getwrap_invert(cinterpreter& ip, callargs& a)
{
	return get_wrap_flag(ip, a, bool8(false), 0, [](const UIDRef& r, bool8* v) { return wraps().GetInvert(r, v); });
}
int64_t SI_getwrap_zorderbased(cinterpreter& ip, callargs& a)
{
	return get_wrap_flag(ip, a, bool16(false), 0,
		[](const UIDRef& r, bool16* v) { return wraps().GetZOrderBasedTextWrap(r, v); });
}
int64_t SI_getwrap_side(cinterpreter& ip, callargs& a)
{
	if (a.count() == 0)
		return -1;
	IStandOff::side s = IStandOff::kBoth;
	// -1 means no argument was given and 0 that the read failed. s starts as kBoth, so that is the
	// answer if a successful read leaves it untouched.
	if (wraps().GetSide(query_frame(ip, a, 0), &s) != 0)
		return 0;
	return s;
}

// Contour wraps. provisional: the image module's path lookups
// (image::pathindex, image::pathname) replace the kept indexes and the empty
// names.
int64_t SI_wrap_contour(cinterpreter& ip, callargs& a)
{
	const UIDRef ref = query_frame(ip, a, 0);
	if (!ref)
		return -1;
	// Arguments 3 and 5 are not read; they are the places where SI_getwrap_contour writes its
	// names, which keeps both calls in the same layout. The threshold keeps its low eight bits, so
	// 255 stays 255 and 256 becomes 0.
	return wraps().SetContourWrapSettings(UIDList(ref),
		static_cast<IStandOffContourWrapSettings::ContourWrapType>(a.integer(1)), static_cast<int16>(a.integer(2, 0)),
		static_cast<int16>(a.integer(4, 0)), a.number(6, 5.0f), static_cast<uint8>(a.integer(7, 255) & 0xFF),
		a.integer(8, 0) != 0);
}

int64_t SI_getwrap_contour(cinterpreter& ip, callargs& a)
{
	if (a.count() == 0)
		return 0;
	const UIDRef ref = query_frame(ip, a, 0);
	if (!ref)
		return -1;
	IStandOffContourWrapSettings::ContourWrapType type = IStandOffContourWrapSettings::kInvalid;
	int16 path = 0, alpha = 0;
	PMReal tolerance;
	uint8 threshold = 0;
	bool8 holes = false;
	const ErrorCode e = wraps().GetContourWrapSettings(ref, &type, &path, &alpha, &tolerance, &threshold, &holes);
	// Returns before any output is written, so a failed read leaves the script's variables alone.
	if (e != 0)
		return e;
	a.put_int(1, type);
	a.put_int(2, path);
	// The name buffers are optional. When one is passed it is emptied, so no old text remains in
	// it.
	if (a.count() > 3 && a.value(3))
		a.write_text(3, "");
	a.put_int(4, alpha);
	if (a.count() > 5 && a.value(5))
		a.write_text(5, "");
	put_floats(a, 6, {tolerance});
	a.put_int(7, threshold);
	a.put_int(8, holes ? 1 : 0);
	return 0;
}

// --- corners ---

namespace {

// Script shapes 1 to 5 are the corner classes from kRoundedCornerBoss on.
constexpr int64_t kCornerShapes = 5;

// A corner record without any name or radius (the reader gives every
// item one) counts as no corners.
bool is_empty(ccorner* c)
{
	// Covers the entries 0 to 4, the same range the corner rows accept. One name or one non-zero
	// radius is enough to make the record count.
	for (int32 i = 0; i < 5; ++i)
		if (!c->get_value()->get_type(i).empty() || c->get_value()->get_radius(i) != 0.0)
			return false;
	return true;
}

// Runs a command of the graphic attribute facade.
void process(ICommand* command)
{
	CmdUtils::ProcessCommand(InterfacePtr<ICommand>(command, IID_ICOMMAND));
}
}  // namespace

int64_t SI_set_corner(cinterpreter& ip, callargs& a)
{
	const UIDRef ref = query_frame(ip, a, 0);
	if (!ref)
		return -1;
	const int64_t entry = a.integer(1, 0), shape = a.integer(2, 0);
	const float radius = a.number(3, 0.0f);
	// Shape 1 gives kRoundedCornerBoss itself and shape 5 the class four above it. Shapes outside
	// 1 to 5 give 0, which means "keep the shape".
	const ClassID cls = shape >= 1 && shape <= kCornerShapes ? kRoundedCornerBoss + static_cast<ClassID>(shape) - 1 : 0;
	// At least one of shape and radius has to be usable. Shape 0 with radius 4 goes on and changes
	// the radius only; shape 0 with radius 0 is refused.
	if (cls == 0 && radius <= 0)
		return -1;
	// Must come before the cast to CornerType below, which does not check the value.
	if (entry < 0 || entry > 4)
		return -1;
	if (!frame::page_item(ref))
		return 0;
	Utils<IGraphicAttributeUtils> attributes;
	const auto corner = static_cast<IGraphicAttributeUtils::CornerType>(entry);
	// Shape and radius are separate commands, each run only if its value was given. A shape
	// without a radius leaves the stored radius as it is.
	if (cls != 0)
		process(attributes->CreateCornerImplementationCommand(cls, new UIDList(ref), true, false, corner));
	if (radius > 0)
		process(attributes->CreateCornerRadiusCommand(static_cast<double>(radius), new UIDList(ref), true, false,
			corner));
	return 0;
}

int64_t SI_get_corner(cinterpreter& ip, callargs& a)
{
	chierarchy* item = resolved_item(ip, a);
	const int64_t entry = a.integer(1, 0);
	ccorner* c = item ? prop<ccorner>(item, IID_ICORNERS) : nullptr;
	// An empty corner record is answered like none at all, so scripts see -1 for frames that
	// merely carry the default record.
	if (!c || is_empty(c) || entry < 0 || entry > 4)
		return -1;
	Utils<IGraphicAttributeUtils> attributes;
	const InterfacePtr<chierarchy> handle(item, IID_IHIERARCHY);
	const auto corner = static_cast<IGraphicAttributeUtils::CornerType>(entry);
	ClassID cls = 0;
	PMReal radius;
	// Both reads must succeed before anything is written, so a script never gets a shape without
	// its radius.
	if (attributes->GetCornerImplementation(cls, handle, corner) != 0 ||
		attributes->GetCornerRadius(radius, handle, corner) != 0)
		return -1;
	// The reverse of the mapping in SI_set_corner: kRoundedCornerBoss + 2 reads as shape 3. Any
	// class outside the five reads as 0, while the radius is still reported.
	const int64_t shape = cls >= kRoundedCornerBoss && cls < kRoundedCornerBoss + kCornerShapes
		? cls - kRoundedCornerBoss + 1
		: 0;
	a.put_int(2, shape);
	put_floats(a, 3, {radius});
	return 0;
}

}  // namespace framerows

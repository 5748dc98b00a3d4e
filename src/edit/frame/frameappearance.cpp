// Script tags, object styles, locks, opacity and blending, strokes, text
// wraps and corners of frames, with their name tables (framescript.h).

#include <array>
#include <vector>

#include "document/cdocument.h"
#include "edit/frame/frameprops.h"
#include "edit/frame/framescript.h"
#include "facades/cmdutils.h"
#include "facades/graphicattributeutils.h"
#include "facades/itemref.h"
#include "facades/textwrapfacade.h"
#include "sdk/calert.h"
#include "sdk/iids.h"
#include "styles/cstyle.h"


namespace frame {

namespace {

// Keys that list_tags leaves out, so they neither count in count_script_tags nor take a number in
// get_nth_script_tag. Reading, setting or removing a tag by its key does not consult this table.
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

// The position is the line type number, so 4 is "DOT". linestyle and linestyle_pdf turn names back
// into numbers with this table, and kLineStylesHtml is indexed by the same numbers, so an entry
// added or moved here has to be added or moved there too.
const char* const kLineStyles[] = {"SOLID", "DASHED", "DASH4X4", "DASH3X2", "DOT", "WAVY", "STRAIGTHASH",
	"RIGHTSLANT", "LEFTSLANT", "DIAMOND", "JAPANESEDOTS", "THINTHIN", "THINTHICK", "THICKTHIN", "THICKTHICK",
	"THINTHICKTHIN", "THICKTHINTHICK", "TRIPLE", "TABLESTRIP"};
// Two numbers, 0 and 18, share the name "solid", so an HTML name does not always lead back to one
// line type.
const char* const kLineStylesHtml[] = {"solid", "dashed", "dash4x4", "dash3x3", "dot", "wavy", "straigth-hash",
	"right-slant", "left-slant", "diamond", "japanese-dots", "thin-thin", "thin-thick", "thick-thin", "thick-thick",
	"thin-thick-thin", "thick-thin-thick", "thin-thin-thin", "solid"};
// Loop bound for the searches through kLineStyles. It must not exceed the number of entries there,
// or the searches read past the end of the table.
constexpr int32 kLineStyleCount = 19;


// The table entry for value v, or def when v lies outside the table.
template <size_t N>
const char* entry(const char* const (&table)[N], int32 v, const char* def)
{
	// The size N is taken from the array's type, so each table is checked against its own length.
	return v >= 0 && static_cast<size_t>(v) < N ? table[v] : def;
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
	// The search stops at the first match. set_script_tag looks here before it inserts, so it adds
	// no second label for a key that is already present.
	clist_iterator<chierarchy::ScriptLabel> it(&item.fScriptLabels);
	for (chierarchy::ScriptLabel* l = it.first(); l; l = it.next())
		if (l->fKey == key)
			return l;
	return nullptr;
}
}  // namespace

// A missing page item, a missing key and a tag with an empty value all give the empty text; a
// caller cannot tell them apart.
cstring get_script_tag(const UIDRef& frameRef, const cstring& key)
{
	chierarchy* item = frame::page_item(frameRef);
	chierarchy::ScriptLabel* l = item ? script_label(*item, key) : nullptr;
	return l ? l->fValue : cstring();
}

ErrorCode set_script_tag(const UIDRef& frameRef, const cstring& value, const cstring& key)
{
	chierarchy* item = frame::page_item(frameRef);
	if (!item)
		return -1;
	// An existing label keeps its place in the list and changes its value, so the numbering seen
	// by get_nth_script_tag stays the same.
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
		// The label is taken out of the list before it is freed, so the list is not left with a
		// pointer to deleted memory. A key that is not there still gives 0.
		item->fScriptLabels.remove_object(l);
		delete l;
	}
	return 0;
}

UIDRef get_objectstyle(const UIDRef& frameRef, cstring& stylename, bool)
{
	// Cleared first, so that every early return leaves an empty name and not the caller's old
	// text.
	stylename = cstring();
	chierarchy* item = frameRef ? frame::page_item(frameRef) : nullptr;
	cdocument* doc = item ? frameRef.fDB->get_document() : nullptr;
	if (!doc)
		return UIDRef::gNull;
	if (cstyle* style = doc->find_style(item->fObjectStyleUID, IID_IOBJECTSTYLE))
		stylename = style->fName;
	// The reference is built from the UID stored in the item even when the document has no such
	// style; stylename is then empty.
	return UIDRef(frameRef.fDB, item->fObjectStyleUID);
}

ErrorCode set_objectstyle(const UIDRef& frameRef, const cstring& stylename, bool applyEmptyCatWithRoot,
	bool clearOverrides)
{
	if (!frameRef)
		return 1244;
	// A missing item, a missing document and an unknown style name each end as a null style, so
	// all three give -1.
	chierarchy* item = frame::page_item(frameRef);
	cdocument* doc = item ? frameRef.fDB->get_document() : nullptr;
	cstyle* style = doc ? doc->find_style(stylename, IID_IOBJECTSTYLE) : nullptr;
	if (!style)
		return -1;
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
	// The collected pointers still belong to the item's list. They are good until a label is
	// removed, so callers copy what they need at once.
	clist_iterator<chierarchy::ScriptLabel> it(&item->fScriptLabels);
	for (chierarchy::ScriptLabel* l = it.first(); l; l = it.next())
		if (!is_reserved_tag_key(l->fKey))
			out.push_back(l);
	return 0;
}
}  // namespace

// Errors from list_tags are turned into 0, the same answer as for an item whose tags are all
// reserved.
int32 count_script_tags(const UIDRef& frameRef)
{
	std::vector<chierarchy::ScriptLabel*> tags;
	return list_tags(frameRef, tags) == 0 ? static_cast<int32>(tags.size()) : 0;
}

int32 get_nth_script_tag(const UIDRef& frameRef, int32 nth, cstring& key, cstring& value)
{
	std::vector<chierarchy::ScriptLabel*> tags;
	const int32 e = list_tags(frameRef, tags);
	if (e != 0)
		return e;
	// nth counts from 0 over the listed tags. With the labels "360", "a" and "b", the first is
	// reserved, so nth 1 gives "b" and nth 2 gives 302.
	if (nth < 0 || static_cast<size_t>(nth) >= tags.size())
		return 302;
	key = tags[static_cast<size_t>(nth)]->fKey;
	value = tags[static_cast<size_t>(nth)]->fValue;
	return 0;
}

cstring linestyle_str(int32 lineType)
{
	// The lower-case form is what frame::stroke stores: 4 gives "dot", and a number outside the
	// table gives "solid".
	return cstring(entry(kLineStyles, lineType, "SOLID")).lower();
}
cstring linestyle_str_html(int32 lineType) { return entry(kLineStylesHtml, lineType, "solid"); }
// Only an empty name gives -1. An unknown name gives 0, which is also the number of "SOLID".
int32 linestyle(const cstring& upperName)
{
	if (upperName.empty())
		return -1;
	for (int32 i = 0; i < kLineStyleCount; ++i)
		if (upperName == kLineStyles[i])
			return i;
	return 0;
}
// Results are one higher than the line type, which frees 0 to mean empty or unknown: "SOLID" gives
// 1 and "DOT" gives 5. get_stroke takes the one off again.
int32 linestyle_pdf(const cstring& upperName)
{
	for (int32 i = 0; i < kLineStyleCount; ++i)
		if (!upperName.empty() && upperName == kLineStyles[i])
			return i + 1;
	return 0;
}
cstring joinType_str(int32 join)
{
	static const char* const names[] = {"miter", "round", "bevel"};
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
	// A part outside 1 to 3 writes to entry 0. The getters below are stricter: they answer with
	// their default for a part outside 0 to 3.
	const effect_ids& ids = kEffects[what >= 1 && what <= 3 ? what : 0];
	// Values up to 1 are taken as fractions and larger ones as percent: 0.5 and 50 both store 0.5,
	// while 1 means fully opaque and not one percent. A negative value leaves the stored opacity
	// alone.
	double o = ToDouble(opac);
	if (o >= 0) {
		// Stored as given (percent turned into a fraction); the output
		// writes at most 1.
		if (o > 1.0)
			o /= 100.0;
		item->fProperties.set_property<crealval>(ids.opacity, o);
	}
	// This one value means "leave the blend mode as it is"; every other number is stored, 0 and
	// negative ones included.
	if (blendmode != 0x40000000)
		item->fProperties.set_property<cint32val>(ids.blend, static_cast<long>(blendmode));
	if (overprint >= 0)
		item->fProperties.set_property<cint32val>(ids.overprint, static_cast<long>(overprint));
	return 0;
}

PMReal get_opacity(const UIDRef& frameRef, int32 what)
{
	chierarchy* item = frame::page_item(frameRef);
	if (!item || what < 0 || what > 3)
		return 100.0;
	crealval* v = prop<crealval>(item, kEffects[what].opacity);
	// The stored fraction goes back as percent, 0.5 as 50. The answer 100 also covers no item, an
	// unknown part, nothing stored and a negative stored value.
	return v && v->fValue >= 0 ? v->fValue * 100.0 : 100.0;
}

namespace {

// The stored setting of an effect part (0 to 3); 0 for no page item,
// another part or none stored.
int32 effect_setting(const UIDRef& frameRef, int32 what, PMIID effect_ids::*setting)
{
	chierarchy* item = page_item(frameRef);
	if (!item || what < 0 || what > 3)
		return 0;
	// The member pointer picks which id of the part's kEffects entry is read, so blend and
	// overprint share the same range check and default.
	cint32val* v = prop<cint32val>(item, kEffects[what].*setting);
	return v ? static_cast<int32>(v->fValue) : 0;
}

}  // namespace

int32 get_effect_blend(const UIDRef& frameRef, int32 what) { return effect_setting(frameRef, what, &effect_ids::blend); }
int32 get_effect_overprint(const UIDRef& frameRef, int32 what)
{
	return effect_setting(frameRef, what, &effect_ids::overprint);
}

// Unlike get_effect_blend, this gives -1 when nothing is stored, so a stored 0 can be told from no
// setting.
int32 get_blendmode(const UIDRef& frameRef)
{
	chierarchy* item = page_item(frameRef);
	cint32val* v = item ? prop<cint32val>(item, IID_IBLENDMODE) : nullptr;
	return v ? static_cast<int32>(v->fValue) : -1;
}

ErrorCode get_stroke(const UIDRef& frameRef, stroke_reading& out)
{
	chierarchy* item = page_item(frameRef);
	if (!item)
		return 115;
	// A property that is not stored reads as 0.0, so a weight of 0 may also mean that none was
	// set.
	auto real = [&](PMIID iid) {
		crealval* v = prop<crealval>(item, iid);
		return v ? v->fValue : 0.0;
	};
	// Any stored value other than 0 is reported as 1.
	auto flag = [&](PMIID iid) -> int32 {
		cint32val* v = prop<cint32val>(item, iid);
		return v && v->fValue != 0 ? 1 : 0;
	};
	cstringval* type = prop<cstringval>(item, IID_ISTROKETYPE);
	cstring upper = type ? type->fValue : cstring();
	// frame::stroke stores the type name in lower case while kLineStyles is in upper case, so the
	// name is raised before the search. The cast to unsigned char is needed because toupper is
	// undefined for negative values other than EOF.
	for (char& c : upper)
		c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
	const int32 cls = linestyle_pdf(upper);
	cint32val* align = prop<cint32val>(item, IID_ISTROKE_ALIGNMENT);
	// A stored "dot" becomes "DOT", class 5 and line type 4. A missing or unknown name gives class
	// 0 and so line type 0, solid.
	out.lineType = cls > 0 ? cls - 1 : 0;
	out.weight = real(IID_ISTROKEWIDTH);
	out.overprint = flag(IID_STROKEOVERPRINT);
	out.gapOverprint = flag(IID_STROKEGAPOVERPRINT);
	out.align = align ? static_cast<int32>(align->fValue) : 0;
	out.miter = real(IID_ISTROKEMITER);
	return 0;
}

namespace {
// One flag per function, so that the shadow alert does not suppress the one for vignette. Nothing
// here sets them back, so each alert shows once per run.
bool stFrameShadowWarn = false;
bool stFrameVignetteWarn = false;
}  // namespace

// The facade is built on the first call and shared by all the wrap functions.
Facade::ITextWrapFacade& wraps()
{
	static Facade::ITextWrapFacade facade;
	return facade;
}

// Ignores its arguments and returns 0, so a caller cannot see from the code that no shadow was
// made.
ErrorCode shadow(const UIDRef&, UID, double, int32, double, double, double)
{
	if (!stFrameShadowWarn) {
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
	// The present margins are read before anything is changed, because the sides the caller leaves
	// out are written back from them.
	if (!frame::page_item(frameRef) || wraps().GetMargins(frameRef, &t, &l, &b, &r, &single) != 0)
		return -1;
	const UIDList items(frameRef);
	// A negative mode keeps the present one. If setting the mode fails, the margins are not
	// touched.
	if (mode >= 0)
		if (const ErrorCode e = wraps().SetMode(items, static_cast<IStandOff::mode>(mode)); e != 0)
			return e;
	// Both arrays run left, top, right, bottom, so one index pairs a given value with its side. A
	// value of -1000 or less keeps that side: with left 5 and the others -1000, only l changes.
	const double given[4] = {left, top, right, bottom};
	PMReal* sides[4] = {&l, &t, &r, &b};
	for (int i = 0; i < 4; ++i)
		if (given[i] > -1000.0)
			*sides[i] = given[i];
	// The facade takes the sides as top, left, bottom, right, unlike this function's own
	// parameters.
	return wraps().SetMargins(items, t, l, b, r);
}

ErrorCode wrap_ignore(const UIDRef& frameRef, bool ignore) { return wraps().SetIgnoreWrap(UIDList(frameRef), ignore); }
ErrorCode wrap_invert(const UIDRef& frameRef, bool invert) { return wraps().SetInvert(UIDList(frameRef), invert); }

namespace {

// Script shapes 1 to 5 are the corner classes from kRoundedCornerBoss on.
constexpr int64_t kCornerShapes = 5;

// A corner record without any name or radius (the reader gives every
// item one) counts as no corners.
bool is_empty(ccorner* c)
{
	// The five slots are the same 0 to 4 that set_corner and get_corner accept as entry.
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

ErrorCode set_corner(const UIDRef& ref, int64_t entry, int64_t shape, float radius)
{
	// Shape 1 gives kRoundedCornerBoss itself and shape 5 the class four above it. Any other shape
	// gives 0, which stands for "leave the shape alone".
	const ClassID cls = shape >= 1 && shape <= kCornerShapes ? kRoundedCornerBoss + static_cast<ClassID>(shape) - 1 : 0;
	// With neither a usable shape nor a positive radius there is nothing to set. Shape 0 with
	// radius 6 passes and changes only the radius.
	if (cls == 0 && radius <= 0)
		return -1;
	if (entry < 0 || entry > 4)
		return -1;
	// Bad arguments are reported before this point, so a missing page item gives 0 only when the
	// arguments are valid.
	if (!frame::page_item(ref))
		return 0;
	Utils<IGraphicAttributeUtils> attributes;
	const auto corner = static_cast<IGraphicAttributeUtils::CornerType>(entry);
	// Shape and radius are separate commands, each run only when its value was given, so one can
	// be changed without the other.
	if (cls != 0)
		process(attributes->CreateCornerImplementationCommand(cls, new UIDList(ref), true, false, corner));
	if (radius > 0)
		process(attributes->CreateCornerRadiusCommand(static_cast<double>(radius), new UIDList(ref), true, false,
			corner));
	return 0;
}

ErrorCode get_corner(const UIDRef& frameRef, int64_t entry, int64_t& shape, PMReal& radius)
{
	chierarchy* item = page_item(frameRef);
	ccorner* c = item ? prop<ccorner>(item, IID_ICORNERS) : nullptr;
	// The range of entry is checked here, before it is cast to a corner type further down.
	if (!c || is_empty(c) || entry < 0 || entry > 4)
		return -1;
	Utils<IGraphicAttributeUtils> attributes;
	const InterfacePtr<chierarchy> handle(item, IID_IHIERARCHY);
	const auto corner = static_cast<IGraphicAttributeUtils::CornerType>(entry);
	ClassID cls = 0;
	// The radius is asked for only if the class could be read, and shape is written only once both
	// have succeeded.
	if (attributes->GetCornerImplementation(cls, handle, corner) != 0 ||
		attributes->GetCornerRadius(radius, handle, corner) != 0)
		return -1;
	// The reverse of the mapping in set_corner: kRoundedCornerBoss + 2 gives shape 3. A class
	// outside the five gives shape 0, still with return code 0.
	shape = cls >= kRoundedCornerBoss && cls < kRoundedCornerBoss + kCornerShapes
		? cls - kRoundedCornerBoss + 1
		: 0;
	return 0;
}

}  // namespace frame

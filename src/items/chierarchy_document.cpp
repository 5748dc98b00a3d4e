// The page item in its document: object styles, the layer and the default
// name (chierarchy.h).

#include "base/cfile.h"
#include "base/corestate.h"
#include "document/cdocument.h"
#include "document/clayer.h"
#include "document/idatabase.h"
#include "items/chierarchy.h"
#include "styles/ccolor.h"
#include "styles/cstyle.h"
#include "text/ctextmodel.h"
#include "text/vjustnames.h"

namespace {

// What an object style attribute does to the item.
enum class StyleAction {
	kColor,     // a colour property naming the same swatch
	kReal,      // a real property
	kInt,       // an integer property
	kString,    // a string property
	kOpacity,   // a real property, values above 1 read as percentages
	kParaStyle, // the item's paragraph style name
	kInset,     // one side of the item's text insets
	kVerticalJustification,  // a string property and the story's justification
	// type and radius of the four corners, copied one by one
	kCorners
};

// One row ties an interface ID to the way its value is carried over. A kInset row must name its
// side, since apply_style dereferences fSide there without a null test; the other rows leave it
// null.
struct StyleRow {
	PMIID fIID;
	StyleAction fAction;
	PMReal PMRect_::*fSide = nullptr;  // kInset: the side
};

// In the order they are applied.
constexpr StyleRow kStyleRows[] = {
	{IID_ISTROKECOLOR, StyleAction::kColor},
	{IID_ISTROKEGAPCOLOR, StyleAction::kColor},
	{IID_ISTROKEWIDTH, StyleAction::kReal},
	{IID_ISTROKETYPE, StyleAction::kString},
	{IID_ISTROKECAP, StyleAction::kString},
	{IID_ISTROKEJOIN, StyleAction::kString},
	{IID_ISTROKEMITER, StyleAction::kReal},
	{IID_ISTROKETINT, StyleAction::kReal},
	{IID_ISTROKEGAPTINT, StyleAction::kReal},
	{IID_ISTROKE_ALIGNMENT, StyleAction::kInt},
	{IID_IFILLCOLOR, StyleAction::kColor},
	{IID_ICOLORTINT, StyleAction::kReal},
	{IID_IOVERPRINT, StyleAction::kInt},
	{IID_IPARASTYLE, StyleAction::kParaStyle},
	{IID_ITEXTINSET_LEFT, StyleAction::kInset, &PMRect_::left},
	{IID_ITEXTINSET_TOP, StyleAction::kInset, &PMRect_::top},
	{IID_ITEXTINSET_RIGHT, StyleAction::kInset, &PMRect_::right},
	{IID_ITEXTINSET_BOTTOM, StyleAction::kInset, &PMRect_::bottom},
	{IID_ITEXTVERITCALALIGN, StyleAction::kVerticalJustification},
	{IID_IFRAMEOPACITY, StyleAction::kOpacity},
	{IID_IBLENDMODE, StyleAction::kInt},
	{IID_IISOLATION, StyleAction::kInt},
	{IID_IKNOCKOUT, StyleAction::kInt},
	{IID_IFACEOPACITY, StyleAction::kOpacity},
	{IID_IBLENDMODE_FACE, StyleAction::kInt},
	{IID_ISTROKEOPACITY, StyleAction::kOpacity},
	{IID_IBLENDMODE_STROKE, StyleAction::kInt},
	{IID_ITEXTOPACITY, StyleAction::kOpacity},
	{IID_IBLENDMODE_TEXT, StyleAction::kInt},
	{IID_ICORNERS, StyleAction::kCorners},
};

// The real value of a property of the real kind; false for another kind.
bool real_of(cproperty* p, double& v)
{
	// A null or differently typed property fails the cast and leaves v as it was.
	auto* r = dynamic_cast<crealval*>(p);
	if (r)
		v = r->fValue;
	return r != nullptr;
}

}  // namespace

// Copies the style's attributes onto the item row by row. A value of an unexpected kind is skipped
// silently, so the item keeps what it had. The -1 exits come before the first change to the item.
ErrorCode chierarchy::apply_style(cstyle* style, bool clearOverrides, bool applyEmptyCategoriesWithRoot)
{
	if (!style)
		return -1;
	IDataBase* styleDB = style->fUIDRef.fDB;
	cdocument* doc = styleDB ? styleDB->get_document() : nullptr;
	if (!doc)
		return -1;
	// Either flag is enough to bring in the root style, which only fills gaps: a value found
	// through the style itself wins. Without a root the loop runs on the style alone.
	cstyle* root = clearOverrides || applyEmptyCategoriesWithRoot ? doc->find_root_style(IID_IOBJECTSTYLE) : nullptr;

	for (const StyleRow& row : kStyleRows) {
		cproperty* value = style->FindProperty(row.fIID, IID_IOBJECTSTYLE);
		if (!value && root)
			value = root->fProperties.find(row.fIID);
		// Nothing is removed from the item here: an attribute found in neither style keeps its
		// present value.
		if (!value)
			continue;
		double real = 0.0;
		switch (row.fAction) {
		case StyleAction::kColor:
			// The swatch UID is paired with the style's database, because a UID identifies an
			// object only within its own database.
			if (auto* c = dynamic_cast<ccolor*>(value))
				fProperties.set_property<ccolor>(row.fIID, UIDRef(styleDB, c->fSwatchUID));
			break;
		case StyleAction::kReal:
			if (real_of(value, real))
				fProperties.set_property<crealval>(row.fIID, real);
			break;
		case StyleAction::kOpacity:
			// 50 is stored as 0.5 and 0.5 stays 0.5; exactly 1 is not divided and stays fully
			// opaque.
			if (real_of(value, real))
				fProperties.set_property<crealval>(row.fIID, real > 1.0 ? real / 100.0 : real);
			break;
		case StyleAction::kInt:
			if (auto* i = dynamic_cast<cint32val*>(value))
				fProperties.set_property<cint32val>(row.fIID, i->fValue);
			break;
		case StyleAction::kString:
			if (auto* s = dynamic_cast<cstringval*>(value))
				fProperties.set_property<cstringval>(row.fIID, s->fValue);
			break;
		case StyleAction::kParaStyle:
			if (auto* s = dynamic_cast<cstringval*>(value))
				fTextStyle = s->fValue;
			break;
		case StyleAction::kInset:
			if (real_of(value, real))
				fInsets.*row.fSide = real;
			break;
		case StyleAction::kVerticalJustification:
			if (auto* s = dynamic_cast<cstringval*>(value)) {
				fProperties.set_property<cstringval>(row.fIID, s->fValue);
				// A frame without its own story, such as a linked one, gets the property alone.
				if (fTextData)
					fTextData->fVerticalJustification = vjust_of_name(s->fValue);
			}
			break;
		case StyleAction::kCorners:
			if (auto* from = dynamic_cast<ccorner*>(value)) {
				// An existing corner property is updated in place; a new one is inserted only when
				// the item has none, so no second IID_ICORNERS entry arises here.
				auto* into = dynamic_cast<ccorner*>(fProperties.find(IID_ICORNERS));
				if (!into) {
					into = new ccorner();
					fProperties.insert(into, kNoPosition, false);
				}
				for (int32 corner : {CornerEntries::kLiveTopLeftCorner,
						 CornerEntries::kLiveTopRightCorner, CornerEntries::kLiveBottomLeftCorner,
						 CornerEntries::kLiveBottomRightCorner}) {
					into->get_value()->set_type(corner, from->data()->get_type(corner));
					into->get_value()->set_radius(corner, from->data()->get_radius(corner));
				}
			}
			break;
		}
	}
	// Recorded last and as a bare UID, without the style's database.
	fObjectStyleUID = style->fUIDRef.fUID;
	return 0;
}

// Falls back to the standard layer name when the item has no layer UID, has no database, or the
// UID does not lead to a clayer.
cstring chierarchy::get_layer() const
{
	if (fLayerUID.uid != 0 && fUIDRef.fDB) {
		if (auto* layer = dynamic_cast<clayer*>(UIDRef(fUIDRef.fDB, fLayerUID).get_data()))
			return layer->GetName();
	}
	return corestate::get_std_layer();
}

ErrorCode chierarchy::set_layer(const cstring& layerName)
{
	cdocument* doc = fUIDRef.fDB ? fUIDRef.fDB->get_document() : nullptr;
	if (!doc)
		return -1;
	// An empty name detaches the item, so get_layer answers the standard layer afterwards,
	// although the call returns -1.
	if (layerName.empty()) {
		fLayerUID = UID();
		return -1;
	}
	// The old UID is overwritten even when the lookup yields 0, so a failed call does not keep the
	// former layer.
	fLayerUID = doc->find_layer(layerName, true);
	return fLayerUID.uid != 0 ? 0 : -1;
}

// An image takes precedence over a story, and a story over the plain frame name. The "#" names
// stand in when the file name or the text is empty.
cstring chierarchy::GetDefaultPageItemName()
{
	constexpr int32 kMaxBytes = 32;
	cstring name;
	if (fImageData) {
		name = cfile(fImageData->get_path()).name();
		if (name.empty())
			name = "#GraphicFrameName";
	} else if (fTextData) {
		// Enough characters to tell whether the name is cut.
		name = fTextData->get_text(0, kMaxBytes + 1, ctextmodel::kPlain);
		if (name.empty())
			name = "#TextFrameName";
	} else {
		name = "#RectangleFrameName";
	}
	// The limit counts bytes, not characters: 20 two-byte characters make 40 bytes and are cut to
	// 16 characters.
	if (name.size() > static_cast<size_t>(kMaxBytes)) {
		// Never inside a UTF-8 sequence.
		size_t cut = kMaxBytes;
		// name[cut] is the first byte dropped; while it is a continuation byte (10xxxxxx) the cut
		// moves back to the lead byte. With a three-byte character at bytes 31 to 33, cut goes
		// from 32 to 31 and the whole character is dropped.
		while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80)
			--cut;
		// The dots come on top of the limit, so a name can reach 35 bytes.
		name = cstring(name.substr(0, cut)) + "...";
	}
	return name;
}

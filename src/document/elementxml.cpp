// The frame properties a page element describes as XML children: text
// columns and gutter, opacity and blend mode from the document model, every
// other property with its fixed neutral value (see pagetemplates.h).

#include "document/pagetemplates.h"

#include "items/chierarchy.h"
#include "sdk/iids.h"
#include "styles/cproperty.h"
#include "xml/xmlnode.h"

namespace {

// The value is narrowed to single precision before it is printed with six decimals, so 16777217
// comes out as "16777216.000000".
cstring real_text(double v) { return cstring(nullptr, "%f", static_cast<double>(static_cast<float>(v))); }

// The reference is tested before its object is fetched; an object that is not a chierarchy gives
// null, which callers treat as a frame without properties.
chierarchy* page_item_of(const UIDRef& ref) { return ref ? dynamic_cast<chierarchy*>(ref.get_data()) : nullptr; }

// The wrap of a frame: mode 0 (none); r stays as it is. -1 for the null
// reference.
ErrorCode getwrap(const UIDRef& frameRef, int32& mode, PMRect_&)
{
	if (!frameRef)
		return -1;
	mode = 0;
	return 0;
}

}  // namespace

// The property must be present under its IID and be a crealval. Otherwise -1 says that no opacity
// is set, which keeps it apart from a real opacity of 0.
PMReal get_opacity(const UIDRef& frameRef)
{
	chierarchy* item = page_item_of(frameRef);
	const auto* p = item ? dynamic_cast<crealval*>(item->fProperties.find(IID_IFRAMEOPACITY)) : nullptr;
	return p ? PMReal(p->fValue) : PMReal(-1);
}

int32 get_blendmode(const UIDRef& frameRef)
{
	chierarchy* item = page_item_of(frameRef);
	const auto* p = item ? dynamic_cast<cint32val*>(item->fProperties.find(IID_IBLENDMODE)) : nullptr;
	return p ? p->fValue : -1;
}

ErrorCode PageTemplatesTagData::TextProperties(const UIDRef& frameRef, XMLNode* parent)
{
	if (!frameRef || !parent)
		return -1;
	// These values are written when the reference leads to no page item, so both children exist in
	// either case and Columns is then "0".
	long columns = 0;
	PMReal gutter;
	if (chierarchy* item = page_item_of(frameRef)) {
		columns = item->fColumns;
		gutter = item->fGutter;
	}
	parent->add_child("Columns", cstring(static_cast<SInt64>(columns)));
	parent->add_child("Gutter", real_text(gutter.fRealValue));
	return 0;
}

// For "fill" this adds fillColor and fillColorspace, both empty, and fillColorArray_0 to
// fillColorArray_3, each holding the text of -1.0. The result is -1 even after the children were
// added, so it must not be read as nothing written.
ErrorCode PageTemplatesTagData::AddColorData(UIDRef, const cstring& what, XMLNode* node)
{
	if (!node)
		return -1;
	const cstring entry(-1.0);
	node->add_child(cstring(nullptr, "%sColor", what.c_str()), "");
	node->add_child(cstring(nullptr, "%sColorspace", what.c_str()), "");
	for (int i = 0; i < 4; ++i)
		node->add_child(cstring(nullptr, "%sColorArray_%d", what.c_str(), i), entry);
	return -1;
}

ErrorCode PageTemplatesTagData::FrameProperties(const UIDRef& itemRef, XMLNode* node)
{
	if (!itemRef || !node || !itemRef.fDB)
		return -1;
	AddColorData(itemRef, "fill", node);
	int32 mode = 0;
	PMRect_ wrap;
	// The result can be ignored because itemRef was tested above. The rectangle is not touched, so
	// the four wrap distances below are those of a newly constructed PMRect_.
	getwrap(itemRef, mode, wrap);
	node->add_child("wrapIgnore", "0");
	node->add_child("wrapInvert", "0");
	node->add_child("wrapMode", cstring(nullptr, "%d", static_cast<int>(mode)));
	node->add_child("wrapLeft", real_text(wrap.left.fRealValue));
	node->add_child("wrapTop", real_text(wrap.top.fRealValue));
	node->add_child("wrapRight", real_text(wrap.right.fRealValue));
	node->add_child("wrapBottom", real_text(wrap.bottom.fRealValue));
	// A frame without these properties gets "-1.000000" as opacity and "-1" as blend mode.
	node->add_child("opacity", real_text(get_opacity(itemRef).fRealValue));
	node->add_child("blendMode", cstring(nullptr, "%d", static_cast<int>(get_blendmode(itemRef))));
	node->add_child("skew", real_text(0));
	node->add_child("rotation", real_text(0));
	// The neutral scale is 1, unlike the neutral 0 of skew and rotation.
	node->add_child("scaleX", real_text(1));
	node->add_child("scaleY", real_text(1));
	AddColorData(itemRef, "stroke", node);
	AddColorData(itemRef, "gap", node);
	node->add_child("strokeWeight", real_text(0));
	node->add_child("cornerClass", "0x0");
	node->add_child("cornerRadius", real_text(0));
	node->add_child("strokeClass", "0x0");
	node->add_child("strokeEndClass", "0x0");
	node->add_child("joinType", "0");
	node->add_child("lineCap", "0");
	return 0;
}

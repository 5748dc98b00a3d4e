#include "facades/layoutfacades.h"

#include "facades/itemref.h"
#include "items/chierarchy.h"
#include "items/cimg.h"
#include "text/ctextmodel.h"
#include "xml/xmlnode.h"

namespace {

// The item's type number. A frame that continues a story holds no story
// pointer of its own (the story lives on the chain's first frame), so it is
// recognised by its place in the chain.
chierarchy::Type type_of(chierarchy* item)
{
	chierarchy::Type t = item->get_type();
	if (t == chierarchy::kTypeUndef && item->fPrev)
		return chierarchy::kTypeLink;
	return t;
}

// The story of the item's text chain; null.
ctextmodel* story_of(chierarchy* item)
{
	chierarchy* first = item;
	// Chains are finite; the bound guards against a broken link loop.
	for (int guard = 0; first && first->fPrev && guard < 1000000; guard++)
		first = first->fPrev;
	InterfacePtr<ctextmodel> story(first, IID_ITEXTMODEL);
	return story.get();
}

// The texts a boolean parameter takes as true (compared upper-cased).
bool true_word(const cstring& upper)
{
	for (const char* w : {"1", "ON", "TRUE", "YES", "JA"}) {
		if (upper == cstring(w))
			return true;
	}
	return false;
}

}  // namespace

// --- ILayoutUtils ---

UID ILayoutUtils::GetOwnerPageUID(const UIDRef& ref)
{
	if (!ref)
		return UID();
	InterfacePtr<chierarchy> item(ref, UseDefaultIID());
	if (!item)
		return UID();
	return GetOwnerPageUID(item);
}

UID ILayoutUtils::GetOwnerPageUID(InterfacePtr<chierarchy> item)
{
	if (!item)
		return UID();
	cpage* page = item->get_drawing_page();
	if (!page)
		page = item->get_page();
	return page ? page->fUIDRef.fUID : UID();
}

PageType ILayoutUtils::GetPageType(const UIDRef& ref)
{
	if (!ref)
		return kLeftPage;
	InterfacePtr<cpage> page(ref, UseDefaultIID());
	return page ? page->get_pagetype() : kLeftPage;
}

// --- IPageItemTypeUtils ---

bool16 IPageItemTypeUtils::IsInline(const UIDRef& ref)
{
	chierarchy* item = item_of(ref);
	cdocobject* parent = item ? item->get_parent() : nullptr;
	return parent && parent->fInterfaceID == IID_ITEXTMODEL;
}

bool16 IPageItemTypeUtils::IsGroup(const UIDRef& ref)
{
	chierarchy* item = item_of(ref);
	return item && item->get_type() == chierarchy::kTypeGroup;
}

bool16 IPageItemTypeUtils::IsTextFrame(const UIDRef& ref)
{
	chierarchy* item = item_of(ref);
	if (!item)
		return false;
	chierarchy::Type t = type_of(item);
	return t == chierarchy::kTypeText || t == chierarchy::kTypeLink;
}

bool16 IPageItemTypeUtils::IsGraphicFrame(const UIDRef& ref)
{
	chierarchy* item = item_of(ref);
	return item && item->get_type() == chierarchy::kTypeImage;
}

bool16 IPageItemTypeUtils::IsTextOnAPath(const UIDRef& ref)
{
	if (!IsTextFrame(ref))
		return false;
	ctextmodel* story = story_of(item_of(ref));
	return story && story->fTextOnPath;
}

bool16 IPageItemTypeUtils::IsGraphic(const UIDRef& ref)
{
	chierarchy* item = item_of(ref);
	if (!item)
		return false;
	InterfacePtr<cimg> image(item, IID_IIMAGE);
	return image ? true : false;
}

// --- IPathUtils ---

PMPageItemType IPathUtils::WhichKindOfPageItem(InterfacePtr<chierarchy> item)
{
	if (!item)
		return kPMUnknownType;
	static const struct {
		const char* name;
		PMPageItemType kind;
	} kKinds[] = {{"Point", kIsPoint}, {"Line", kIsLine}, {"Square", kIsSquare}, {"Rectangle", kIsRectangle},
		{"Circle", kIsCircle}, {"Oval", kIsOval}, {"Poly", kIsPoly}, {"Path", kIsPath},
		{"Compound Path", kIsCompoundPath}};
	for (const auto& k : kKinds) {
		if (item->fShapeType == cstring(k.name))
			return k.kind;
	}
	return kPMUnknownType;
}

// --- ScriptData and IScriptRequestData ---

ErrorCode ScriptData::GetInt32(int32* out) const
{
	if (!out)
		return -1;
	*out = fInt32;
	return 0;
}

namespace {

// The first element named name below node, depth-first in document order.
// Attributes are held among the children of this tree; they are no
// parameters, and nothing below them is searched.
XMLNode* find_parameter(XMLNode* node, const cstring& name)
{
	if (!node->fChildren)
		return nullptr;
	clist_iterator<XMLNode> it(node->fChildren);
	for (XMLNode* c = it.first(); c; c = it.next()) {
		if (c->write_as_attribute)
			continue;
		if (c->fName == name)
			return c;
		if (XMLNode* found = find_parameter(c, name))
			return found;
	}
	return nullptr;
}

}  // namespace

ErrorCode IScriptRequestData::ExtractRequestData(const cstring& name, ScriptData& value)
{
	if (!fNode || name.empty())
		return -1;
	XMLNode* param = find_parameter(fNode, name);
	if (!param)
		return -1;
	const cstring text = param->content;
	switch (value.GetType()) {
	case ScriptData::s_boolean:
		value.SetBoolean(true_word(text.upper()));
		break;
	case ScriptData::s_string:
		value.SetPMString(text);
		break;
	case ScriptData::s_longint:
		value.SetInt32(static_cast<SInt32>(text));
		break;
	case ScriptData::s_double:
		value.SetPMReal(static_cast<double>(text));
		break;
	case ScriptData::s_list: {
		clist_iterator<XMLNode> it(param->fChildren);
		for (XMLNode* child = it.first(); child; child = it.next()) {
			if (child->type != XMLNode::kContent || child->write_as_attribute)
				continue;
			ScriptData item;
			item.SetPMString(child->content);
			item.SetInt32(static_cast<SInt32>(child->content));
			value.GetList()->push_back(item);
		}
		break;
	}
	default: {
		value.SetPMString(text);
		value.SetInt32(static_cast<SInt32>(text));
		value.SetPMReal(static_cast<double>(text));
		value.SetType(cstring(value.fInt32) == text ? ScriptData::s_longint : ScriptData::s_string);
		break;
	}
	}
	return 0;
}

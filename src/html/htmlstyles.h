#pragma once
// The style sheet of the HTML export: the fixed default rules, then one CSS
// rule per paragraph, character, table and cell style. A rule's selector
// names the style's class (style_class_name, stylename_css.h) and the classes
// of every style based on it, so descendants inherit through the selector;
// parents are written before their descendants, so a descendant's own rule
// comes later and wins.
//
// Styles whose based-on style never enters the ordered list (missing, of
// another kind, or in a based-on cycle) follow the others in list order.
// Ordering the styles and finding those based on one take time near-linear
// in the number of styles (styleorder.h).

#include <map>
#include <memory>

#include "base/cstring.h"
#include "sdk/uid.h"
#include "styles/cproperty.h"
#include "styles/cstyle.h"

class cdocument;

namespace html {

class htmlout;
class based_on_index;

// The last property of an interface ID (and of class T) in a list; null.
template <class T>
T* last_property(cproperties& props, PMIID iid)
{
	T* found = nullptr;
	clist_iterator<cproperty> it(&props);
	for (cproperty* p = it.first(); p; p = it.next())
		if (p->get_interfaceID() == iid)
			if (T* t = dynamic_cast<T*>(p))
				found = t;
	return found;
}

// The four sides of a cell: their names and the interface IDs of their
// stroke colour, tint and weight, and of their inset; left, top, right,
// bottom.
struct cell_side {
	PMIID color, tint, width, inset;
	const char* name;
};
extern const cell_side kCellSides[4];

// The styles based on styles of doc (get_styles_based_on), answered from
// one index per kind made at its first question: for use while the styles
// stay as they are.
class based_on_styles {
public:
	explicit based_on_styles(cdocument& doc);
	~based_on_styles();
	based_on_styles(const based_on_styles&) = delete;
	based_on_styles& operator=(const based_on_styles&) = delete;
	UIDList of(const UID& styleUID);

private:
	cdocument& fDoc;
	std::map<cstyle::StyleType, std::unique_ptr<based_on_index>> fIndexes;
};

// The style sheet block (default rules, then the four kinds).
ErrorCode export_styles(htmlout& out, cdocument& doc);
// The rule of every style of the list; a style whose rule fails ends it.
// Always 0. (basedOn: as the styles are.)
ErrorCode export_style_list(htmlout& out, cdocument& doc, const UIDList& styles);
ErrorCode export_style_list(htmlout& out, cdocument& doc, const UIDList& styles, based_on_styles& basedOn);
// The CSS rule of one style; nothing for a style of no kind with a tag. 0.
ErrorCode export_to_css(htmlout& out, cdocument& doc, cstyle& style);
ErrorCode export_to_css(htmlout& out, cdocument& doc, cstyle& style, based_on_styles& basedOn);

// All styles of a kind, parents before their based-on children.
UIDList get_all_styles(cdocument& doc, cstyle::StyleType type);
// Every style of the same kind based on the style, directly or not, each
// once: the direct children in list order, then the children of the last
// child taken, and so on.
UIDList get_styles_based_on(cdocument& doc, const UID& styleUID);

// The CSS class name of a style name, in the escape mode of the parser's
// options (TextToHTMLParser).
cstring class_name(const cstring& styleName);

// The CSS text-align and text-align-last values of an alignment value.
void alignment_to_html(const cstring& align, cstring& justy, cstring& justyLast);

// The CSS stretch word of a stretch step -4..4; empty for another value.
const char* stretch_word(int32 stretch);

// The weight, stretch and style bits of a family and face from the font
// database: both given, the family's face; else the face over all families.
bool styled_font_info(const cstring& family, const cstring& face, int32& style, int32& weight, int32& stretch);

}  // namespace html

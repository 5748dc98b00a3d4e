#include "services/docutils.h"

#include <cstdint>

#include "base/cscanner.h"
#include "db/datapool.h"
#include "document/cdocument.h"
#include "document/cpage.h"
#include "document/cspread.h"
#include "document/idatabase.h"
#include "facades/cmdutils.h"
#include "facades/masterspreadutils.h"
#include "items/cimg.h"
#include "sdk/calert.h"
#include "sdk/iids.h"
#include "services/coreservices.h"
#include "text/ctextmodel.h"
#include "xmldb/cxmltree.h"

namespace {
namespace doc_utils {

// Set by the first measure_text of a run.
bool stMeasureTextAlerted = false;

// The undo mode of the layout program's commands; nothing is undone here.
const int32 kAutoUndo = 2;

// The object of a set reference with a database; null.
cdocobject* object_of(const UIDRef& ref) { return ref && ref.fDB ? ref.get_data() : nullptr; }

}  // namespace doc_utils
}  // namespace

using namespace doc_utils;

PlainString::PlainString(const char* theString) : PMString(theString) { SetTranslatable(false); }

TranslatedString::TranslatedString(const char* theString) : PMString(theString) { Translate(); }

TranslatedString& TranslatedString::operator=(const PMString& other)
{
	PMString::operator=(other);
	return *this;
}

TranslatedString& TranslatedString::operator=(const TranslatedString& other)
{
	PMString::operator=(other);
	return *this;
}

TranslatedString& TranslatedString::operator=(const char* text)
{
	PMString::operator=(PMString(text));
	return *this;
}

cstring IDFile2Path(const cfile& file) { return cfile(file).fullpath(); }

cfile Path2IDFile(const cstring& path) { return cfile(path); }

UIDRef get_docref(IDataBase* db)
{
	cdocument* doc = db ? db->get_document() : nullptr;
	return doc ? GetUIDRef(doc) : UIDRef();
}

UIDRef get_docref(const UIDRef& ref) { return ref && ref.fDB ? get_docref(ref.fDB) : UIDRef(); }

InterfacePtr<ctextmodel> get_TOP_textmodel(const UIDRef& frameRef)
{
	return InterfacePtr<ctextmodel>(object_of(frameRef), UseDefaultIID());
}

UIDRef get_TOP_textmodel_ref(const UIDRef& frameRef)
{
	const InterfacePtr<ctextmodel> story = get_TOP_textmodel(frameRef);
	return story ? GetUIDRef(story.get()) : UIDRef();
}

int32 get_spread_index(const UIDRef& pageRef)
{
	cdocobject* page = object_of(pageRef);
	if (!page)
		return -1;
	cdocobject* spread = page->get_parent();
	cdocument* doc = spread ? dynamic_cast<cdocument*>(spread->get_parent()) : nullptr;
	if (!doc)
		return -1;
	for (int32 i = 0; i < doc->count_spreads(); ++i) {
		cspread* s = doc->get_spread(static_cast<uint32>(i));
		if (!s)
			return -1;
		if (s == spread)
			return i;
	}
	return -1;
}

PMPoint GetStdRefPoint(const UIDRef&) { return PMPoint(0, 0); }

bool16 OverrideMasterPageItem(const UIDRef& frameRef, const UIDRef& pageRef, UIDRef& newItem)
{
	return Utils<IMasterSpreadUtils>()->OverrideMasterPageItem(frameRef, pageRef, kAutoUndo, &newItem);
}

cxmltree* create_tree(const cstring& in_path)
{
	cstring path = in_path;
	replace_alias(path);
	datapool pool = ICoreServiceUtils::get_datapool(false, true);
	return new cxmltree(path, pool, false, ICoreServiceUtils::get_treebuffer(), ICoreServiceUtils::get_xmlindex(),
		ICoreServiceUtils::get_xmlentities(), ICoreServiceUtils::get_xmldatafiles(), cxml::kParserDefault);
}

PMString pm_replace_all(const PMString& sourceStr, const PMString& findStr, const PMString& replaceWith)
{
	PMString result{cstring(sourceStr)};
	if (!findStr.empty())
		result.replace_all(findStr, replaceWith);
	return result;
}

PMString internal_style_path(const PMString& styleName) { return PMString{cstring(styleName)}; }

void scan_placement_info(const cstring& infostr, int32& alig, PMReal& sz, PMRect_& bb, clipinfo& ci)
{
	alig = 5;
	sz = 0;
	bb = PMRect_(0, 0, 0, 0);
	ci.pathindex = -2;
	cscanner sc(infostr, nullptr, true, cscanner::cplus, true, false, true, false);
	enum kind { kInt, kReal, kString };
	double left = 0, top = 0, right = 0, bottom = 0;
	const kind kinds[] = {kInt, kReal, kReal, kReal, kReal, kReal, kString, kInt, kInt, kInt, kReal, kReal, kReal,
		kString, kInt, kInt};
	for (int row = 0; row < 16; ++row) {
		const int token = sc.yylex(true, true);
		const int wanted = kinds[row] == kInt ? cscanner::integer_ : kinds[row] == kReal ? cscanner::real_ : cscanner::string_;
		if (token != wanted)
			break;
		const int64_t n = static_cast<int64_t>(sc.yylong);
		const double r = sc.yydouble;
		switch (row) {
		case 0: alig = static_cast<int32>(n); break;
		case 1: sz = r; break;
		case 2: left = r; break;
		case 3: top = r; break;
		case 4: right = r; break;
		case 5: bottom = r; break;
		case 6: ci.pathname = sc.yytext; break;
		case 7: ci.pathindex = static_cast<int32>(n); break;
		case 8: ci.flags = static_cast<int32>(n); break;
		case 9: ci.cliptoFrame = static_cast<int32>(n); break;
		case 10: ci.tolerance = r; break;
		case 11: ci.minPathSize = r; break;
		case 12: ci.inset = r; break;
		case 13: ci.alphaPath = sc.yytext; break;
		case 14: ci.alphaIndex = static_cast<int32>(n); break;
		case 15: ci.alphaTreshold = static_cast<UInt32>(n); break;
		}
		if (row >= 2 && row <= 5)
			bb = PMRect_(left, top, right, bottom);
	}
}

PMPoint measure_text(const PMString&, const PMReal&, const cstring&, int32)
{
	if (!stMeasureTextAlerted) {
		stMeasureTextAlerted = true;
		CAlert::ErrorAlert("measure_text is not implmented for vomra_pdf for now");
	}
	return PMPoint(0, 0);
}

ErrorCode register_shortcuts(const int64_t&) { return 0; }

UIDRef get_front_page() { return UIDRef(); }

int32 get_front_pageNum() { return 0; }

void get_selection_font_color(RealAGMColor&) {}

namespace cs2stuff {

bool sortNumber(void* pa, void* pb)
{
	return reinterpret_cast<intptr_t>(pa) < reinterpret_cast<intptr_t>(pb);
}

bool sortNumber_desc(void* pa, void* pb)
{
	return reinterpret_cast<intptr_t>(pa) > reinterpret_cast<intptr_t>(pb);
}

}  // namespace cs2stuff

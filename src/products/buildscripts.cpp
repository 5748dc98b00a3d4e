// The preambles of build scripts: fixed entry texts in their order, the
// values of the build, handles of the script space.

#include "products/buildscripts.h"

#include <cstdio>

#include "placeholders/placeholderaction.h"
#include "products/importfocus.h"
#include "products/pageitemlist.h"
#include "products/pagetemplatelist.h"
#include "script/host/execscript.h"
#include "services/documentservice.h"

namespace buildscripts {

namespace {

std::string long_text(long v)
{
	// 32 bytes hold any long: a 64-bit value needs at most 19 digits, a sign and the terminating
	// zero.
	char buf[32];
	std::snprintf(buf, sizeof buf, "%ld", v);
	return buf;
}

// Handles go into the script as plain decimal numbers. The text keeps nothing alive, so whatever a
// handle stands for has its lifetime managed elsewhere. A zero handle is still written, as 0.
std::string handle_text(int64_t h) { return long_text(static_cast<long>(h)); }

std::string real_text(double v)
{
	// The largest double has 309 digits before the point; with a sign, the point, six decimals and
	// the terminating zero that makes 318 bytes.
	char buf[400];  // room for any double in fixed notation
	// Always six decimals, so 12.5 becomes 12.500000 and finer differences are rounded away.
	std::snprintf(buf, sizeof buf, "%lf", v);
	return buf;
}

// Only the value is escaped; the enclosing quotes are added afterwards and so stay the delimiters
// of the literal.
std::string quoted(const cstring& v) { return "\"" + script::literal_escape(v) + "\""; }

// The entry forms: a value ending in a semicolon and a line feed (E1) or a
// semicolon (E2), a text value the same way (E3, E4).
std::string e1(const char* before, const std::string& v) { return before + v + ";\n"; }
// As no line feed follows, the next entry continues on the same line unless its own name text
// starts with one. That is why most names passed to e2 and e4 begin with a line feed.
std::string e2(const char* before, const std::string& v) { return before + v + ";"; }
std::string e3(const char* before, const cstring& v) { return before + quoted(v) + ";\n"; }
std::string e4(const char* before, const cstring& v) { return before + quoted(v) + ";"; }

// The record ids with the parts of the string id, split from the id as it
// is (escaping comes with the entries).
struct record_values {
	long l1 = 0, l2 = 0, l3 = 0;
	cstring sid;
	// token[0] to token[2] hold the string id's parts 1 to 3.
	cstring token[3];
	cstring pub[8];

	explicit record_values(const idtype& id) : l1(id.l1), l2(id.l2), l3(id.l3), sid(id.s1)
	{
		// get_stringid_token counts its parts from 1, the array from 0.
		for (int i = 0; i < 3; i++)
			token[i] = sid.get_stringid_token(i + 1);
		// The order of the eight outputs must match kNames in pub_entries, which pairs name and
		// value by index alone.
		sid.get_pubid_tokens(pub[0], pub[1], pub[2], pub[3], pub[4], pub[5], pub[6], pub[7]);
	}

	// The three record ids and the string id under the first four names,
	// then the string id's three parts under the other three when given;
	// each ends in a line feed (lineEnds) or not.
	std::string ids(const char* const* names, int count, bool lineEnds) const
	{
		const long nums[3] = {l1, l2, l3};
		// Index 0 is the whole string id, 1 to 3 are its parts. With names[3] as the first text
		// name, names[i] belongs to texts[i - 3]; names[5], for instance, gets token[1].
		const cstring* texts[4] = {&sid, &token[0], &token[1], &token[2]};
		std::string s;
		for (int i = 0; i < 3; i++)
			s += lineEnds ? e1(names[i], long_text(nums[i])) : e2(names[i], long_text(nums[i]));
		// count may be at most 7, since texts has four entries. A count of 4 writes the whole
		// string id and stops before its parts.
		for (int i = 3; i < count; i++)
			s += lineEnds ? e3(names[i], *texts[i - 3]) : e4(names[i], *texts[i - 3]);
		return s;
	}

	// The seven record entries and the eight publication tokens.
	std::string entries(const char* const (&names)[7], bool lineEnds) const
	{
		// lineEnds governs the seven record entries only; the publication tokens end in a line
		// feed either way. Without line ends, the first token therefore follows the last record
		// entry on the same line.
		return ids(names, 7, lineEnds) + pub_entries();
	}

	std::string pub_entries() const
	{
		static const char* const kNames[8] = {"char\t\tgPSRecordId[] = ", "char\t\tgPSGroupId[] = ",
			"char\t\tgPSEntityId[] = ", "char\t\tgPSEntityClass[] = ", "char\t\tgPSParentRecordId[] = ",
			"char\t\tgPSParentGroupId[] = ", "char\t\tgPSParentEntityId[] = ", "char\t\tgPSParentEntityClass[] = "};
		std::string s;
		// An entry is written for an empty token too, so a script can refer to all eight names
		// whatever the id contains.
		for (int i = 0; i < 8; i++)
			s += e3(kNames[i], pub[i]);
		return s;
	}
};

// The element rectangle's four entries (E2) under names.
std::string element_entries(const PMRect_& r, const char* const (&names)[4])
{
	return e2(names[0], real_text(ToDouble(r.Left()))) + e2(names[1], real_text(ToDouble(r.Top()))) +
		   e2(names[2], real_text(ToDouble(r.Right()))) + e2(names[3], real_text(ToDouble(r.Bottom())));
}

}  // namespace

cstring action_statement(PlaceHolderActions& actions, int32 id)
{
	// The first action with a matching ID wins. The walk position is kept by the list, not here,
	// so don't call this from inside another first/next walk over the same actions.
	for (PlaceHolderAction* a = actions.first(); a; a = actions.next())
		if (a->ID == id)
			return a->statement;
	// An unknown id gives a default string, which the caller can't tell from an action whose
	// statement is empty.
	return cstring();
}

cstring page_template_name(int32 pageTemplate)
{
	cstring v;
	// No status is looked at; if the lookup writes nothing, the name stays a default string.
	IPageTemplatesUIServiceUtils::get_page_info(pageTemplate, "name", v);
	return v;
}

cstring element_name(int32 pageTemplate, int32 seq)
{
	cstring v;
	IPageTemplatesUIServiceUtils::get_element_info_by_sequ(pageTemplate, seq, "name", v);
	return v;
}

cstring document_id(const UIDRef& docRef)
{
	cstring v;
	DataPanelDocumentServices::get_api_document_id(v, docRef);
	return v;
}

build_state state_of(ImportFocus& f)
{
	build_state s;
	// Without a product the record keeps its default value, and the preambles still write all
	// their record entries from it.
	if (f.fProduct)
		s.record = f.fProduct->id;
	s.pageNum = f.fPageNum;
	s.layer = f.fLayer;
	s.pageItem = f.fPageItem;
	s.pageItemName = cstring(IPageItemsServiceUtils::get_name(f.fPageItem));
	s.pageTemplate = f.fPageTemplate;
	s.pageTemplateName = page_template_name(f.fPageTemplate);
	s.seq = f.fSeq;
	s.elementName = element_name(f.fPageTemplate, f.fSeq);
	// Two rectangles are kept apart: place supplies gPositionX and gPositionY, while element
	// supplies the gElementLeft to gElementBottom entries.
	s.place = f.GetElementBBox();
	s.gridPosition = f.fGridPosition;
	// With no current element the default rectangle is used, so the four element entries are still
	// written.
	s.element = f.fElement ? f.fElement->GetBBox(f.fPageRef) : PMRect_();
	s.counter = f.fCounter;
	s.documentID = document_id(f.fDocRef);
	return s;
}

std::string checksize_preamble(const build_state& s, int32 situation, const handles& h)
{
	const record_values r(s.record);
	std::string t;
	t += r.entries({"int \t\t\tgRecordID \t\t\t= ", "int \t\t\tgRecordID2 \t\t\t= ", "int \t\t\tgRecordID3 \t\t\t= ",
					   "char \t\t\tgRecordStringID[] \t= ", "char \t\t\tgRecordStringID1[] \t= ",
					   "char \t\t\tgRecordStringID2[] \t= ", "char \t\t\tgRecordStringID3[] \t= "},
		true);
	t += e1("int \t\t\tgPageNum\t\t \t= ", long_text(s.pageNum));
	// Mind the names: gTemplateID and gTemplateName carry the page item, whereas the page template
	// goes under gPageTemplateID and gPageTemplateName.
	t += e1("int \t\t\tgTemplateID \t\t= ", long_text(s.pageItem));
	t += e3("char \t\t\tgTemplateName[] \t= ", s.pageItemName);
	t += e1("int \t\t\tgPageTemplateID \t= ", long_text(s.pageTemplate));
	t += e3("char \t\t\tgPageTemplateName[] = ", s.pageTemplateName);
	t += e1("int \t\t\tgElement\t\t \t= ", long_text(s.seq));
	t += e3("char \t\t\tgElementName[] \t\t= ", s.elementName);
	t += e2("\nfloat\t\t\tgGridPosX\t\t\t= ", real_text(ToDouble(s.gridPosition.X())));
	t += e2("\nfloat\t\t\tgGridPosY\t\t\t= ", real_text(ToDouble(s.gridPosition.Y())));
	t += element_entries(s.element, {"\nfloat\t\t\tgElementLeft\t\t= ", "\nfloat\t\t\tgElementTop\t\t\t= ",
										"\nfloat\t\t\tgElementRight\t\t= ", "\nfloat\t\t\tgElementBottom\t\t= "});
	// The element entries end without a line feed, so gFrames follows gElementBottom on the same
	// line; the semicolon separates the two.
	t += e1("ItemList \t\tgFrames \t\t\t= ", handle_text(h.frames));
	t += e1("ItemList \t\tgPreviousFrames \t= ", handle_text(h.previousFrames));
	t += e2("\nProductList   gProducts \t\t\t= ", handle_text(h.products));
	t += e2("\nProductList   gProductsDirect \t= ", handle_text(h.productsDirect));
	t += e2("\nProduct   \tgProduct \t\t\t= ", handle_text(h.product));
	t += e2("\nProduct   \tgProductCounter \t= ", long_text(s.counter));
	// The importer handle is passed on in situation 1 only. In any other situation the entry
	// remains with 0, so the name stays declared and a script can test it.
	t += e2("\nint\t *\tgImporter \t\t\t= ", handle_text(situation == 1 ? h.importer : 0));
	t += e1("int \t\t\tgSituation\t \t\t= ", long_text(situation));
	// The closing line feed makes text appended to the preamble start on a line of its own.
	t += e3("\nchar\t\tgDocumentID[]   = ", s.documentID);
	return t;
}

std::string pageitem_preamble(const build_state& s, const handles& h)
{
	const record_values r(s.record);
	std::string t;
	t += e2("\nint\t\t\t\tgPage\t\t\t= ", long_text(s.pageNum));
	t += e4("\nchar\t\t\t\tgLayer []\t\t\t= ", s.layer);
	t += e2("\nfloat\t\t\t\tgPositionX\t\t\t= ", real_text(ToDouble(s.place.Left())));
	t += e2("\nfloat\t\t\t\tgPositionY\t\t\t= ", real_text(ToDouble(s.place.Top())));
	// Unlike gTemplateID in the size check, this is the cell handle, declared as a pointer, and
	// not the page item's number.
	t += e2("\nint \t\t\t*\tgPageitemID\t\t\t= ", handle_text(h.cell));
	t += e4("\nchar \t\t\t\tgPageitemName[] \t= ", s.pageItemName);
	t += e2("\nint \t\t\t\tgPageTemplateID \t= ", long_text(s.pageTemplate));
	t += e4("\nchar \t\t\t\tgPageTemplateName[] = ", s.pageTemplateName);
	t += e2("\nint \t\t\t\tgElement\t\t \t= ", long_text(s.seq));
	t += e4("\nchar \t\t\t\tgElementName[] \t\t= ", s.elementName);
	t += e2("\nfloat\t\t\t\tgGridPosX\t\t\t= ", real_text(ToDouble(s.gridPosition.X())));
	t += e2("\nfloat\t\t\t\tgGridPosY\t\t\t= ", real_text(ToDouble(s.gridPosition.Y())));
	t += element_entries(s.element, {"\nfloat\t\t\t\tgElementLeft\t\t= ", "\nfloat\t\t\t\tgElementTop\t\t\t= ",
										"\nfloat\t\t\t\tgElementRight\t\t= ", "\nfloat\t\t\t\tgElementBottom\t\t= "});
	// These names bring their own leading line feeds, hence false for the line ends; passing true
	// would put blank lines between the entries.
	t += r.entries({"\nint\t\t\t\tgRecordID\t\t\t= ", "\nint\t\t\t\tgRecordID2\t\t\t= ", "\nint\t\t\t\tgRecordID3\t\t\t= ",
					   "\nchar\t\t\t\tgRecordStringID[]\t= ", "\nchar\t\t\t\tgRecordStringID1[]\t= ",
					   "\nchar\t\t\t\tgRecordStringID2[]\t= ", "\nchar\t\t\t\tgRecordStringID3[]\t= "},
		false);
	t += e2("\nProductList   \tgProducts \t\t\t= ", handle_text(h.products));
	t += e2("\nProductList  \t \tgProductsDirect \t= ", handle_text(h.productsDirect));
	t += e2("\nProduct   \t\tgProduct \t\t\t= ", handle_text(h.product));
	t += e2("\nint\t\t\t\tgProductCounter \t= ", long_text(s.counter));
	t += e3("\nchar\t\tgDocumentID[]   = ", s.documentID);
	return t;
}

std::string seq_preamble(const build_state& s, const handles& h)
{
	const record_values r(s.record);
	std::string t;
	t += r.entries({"int \t\tgRecordID \t\t\t= ", "int \t\tgRecordID2 \t\t= ", "int \t\tgRecordID3 \t\t= ",
					   "char \t\tgRecordStringID[] \t= ", "char \t\tgRecordStringID1[] \t= ",
					   "char \t\tgRecordStringID2[] \t= ", "char \t\tgRecordStringID3[] \t= "},
		true);
	t += e1("int \t\tgPageNum\t\t \t= ", long_text(s.pageNum));
	t += e1("int \t\tgTemplateID \t\t= ", long_text(s.pageItem));
	t += e3("char \t\tgTemplateName[] \t= ", s.pageItemName);
	t += e1("int \t\tgPageTemplateID \t= ", long_text(s.pageTemplate));
	t += e3("char \t\tgPageTemplateName[] \t= ", s.pageTemplateName);
	t += e1("int \t\tgElement\t\t \t= ", long_text(s.seq));
	t += e3("char \t\tgElementName[] \t\t= ", s.elementName);
	// gSeq is the cell handle, declared as a pointer, while gElement above holds the sequence
	// number itself.
	t += e1("int \t*\tgSeq\t\t \t\t= ", handle_text(h.cell));
	t += e3("\nchar\t\tgDocumentID[]   = ", s.documentID);
	return t;
}

std::string placement_preamble(int32 scriptType, const placement_handles& h)
{
	std::string t;
	// The script type is the only plain value here; all other entries are handles. That includes
	// gPage, which is a page number in pageitem_preamble and template_applied_preamble.
	t += e2("\nint \t\t\tgScriptType\t= ", long_text(scriptType));
	t += e2("\nint \t\t*\tgPage\t\t\t= ", handle_text(h.page));
	// gMasterpage and gMasterpageL receive the same handle, so a script reaches the left master
	// page under either name.
	t += e2("\nchar\t*\tgMasterpage\t= ", handle_text(h.masterPageL));
	t += e2("\nchar\t*\tgMasterpageL\t= ", handle_text(h.masterPageL));
	t += e2("\nchar\t*\tgMasterpageR\t= ", handle_text(h.masterPageR));
	t += e2("\nProductList   \tgProducts \t\t= ", handle_text(h.products));
	t += e2("\nProduct   \t\tgProduct \t\t= ", handle_text(h.product));
	t += e2("\nint\t\t*\tgIndexOffset\t= ", handle_text(h.indexOffset));
	t += e2("\nchar\t*\tgErrMess\t\t= ", handle_text(h.errMess));
	t += e2("\nint\t\t*\tgPageTemplate\t= ", handle_text(h.pageTemplate));
	// This preamble ends in a semicolon without a line feed, unlike the others; text appended
	// directly continues on this line.
	t += e2("\nint\t\t*\tgPageTemplateSeq= ", handle_text(h.pageTemplateSeq));
	return t;
}

std::string template_applied_preamble(const idtype& record, int64_t products, int64_t product, int32 scriptType,
	int32 pageNum, const cstring& documentID)
{
	static const char* const kNames[4] = {"int\t\tgRecordID \t\t= ", "int\t\tgRecordID2 \t\t= ",
		"int\t\tgRecordID3 \t\t= ", "char\tgRecordStringID[] \t= "};
	const record_values r(record);
	// Four names make ids stop after the whole string id, so gRecordStringID1 to gRecordStringID3
	// are not declared for these scripts.
	std::string t = r.ids(kNames, 4, true);
	t += e1("ProductList\tgProducts\t= ", handle_text(products));
	t += e1("Product\tgProduct\t\t= ", handle_text(product));
	t += e1("int\t\tgScriptType\t\t= ", long_text(scriptType));
	t += e1("int\t\tgPage\t\t\t= ", long_text(pageNum));
	// The publication tokens are added separately because entries would require all seven record
	// names.
	t += r.pub_entries();
	// gTimestamp is a constant 0 that depends on no argument.
	t += "int\tgTimestamp \t\t= 0;\n\n";
	t += e3("\nchar\t\tgDocumentID[]   = ", documentID);
	return t;
}

}  // namespace buildscripts

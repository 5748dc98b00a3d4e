// The building engine: the page-item and sequence scripts of a build. Each
// run gets a preamble of globals describing the build; every pointer, list
// and product global is a handle of the script space (an 8-byte cell, a
// lent list or product), never a memory address, and values the script
// changed are read back from the cells after the run.

#include <cstdio>
#include <memory>
#include <string>

#include "db/database.h"
#include "db/datapool.h"
#include "db/query.h"
#include "placeholders/placeholderservice.h"
#include "placeholders/prologs.h"
#include "products/importfocus.h"
#include "products/pageitemlist.h"
#include "products/pagetemplatelist.h"
#include "script/interpreter/alloctypes.h"
#include "script/interpreter/execscript.h"
#include "services/coreservices.h"
#include "services/documentservice.h"
#include "xmldb/cxmltree.h"

namespace {

// The run counter build scripts see as gRun.
constexpr int kBuildScriptRun = -2;

std::string long_text(long v)
{
	char buf[32];
	std::snprintf(buf, sizeof buf, "%ld", v);
	return buf;
}

std::string real_text(double v)
{
	char buf[400];  // room for any double in fixed notation
	std::snprintf(buf, sizeof buf, "%lf", v);
	return buf;
}

std::string quoted(const cstring& v) { return "\"" + script::literal_escape(v) + "\""; }

// The entry forms: a value ending in a semicolon and a line feed (E1) or a
// semicolon (E2), a text value the same way (E3, E4).
std::string e1(const char* before, const std::string& v) { return before + v + ";\n"; }
std::string e2(const char* before, const std::string& v) { return before + v + ";"; }
std::string e3(const char* before, const cstring& v) { return before + quoted(v) + ";\n"; }
std::string e4(const char* before, const cstring& v) { return before + quoted(v) + ";"; }

// The record ids of the current product with the parts of its string id,
// split from the id as it is (escaping comes with the entries).
struct record_values {
	long l1 = 0, l2 = 0, l3 = 0;
	cstring sid;
	cstring token[3];
	cstring pub[8];

	explicit record_values(const IProductsServiceUtils::product* p)
	{
		if (p) {
			l1 = p->id.l1;
			l2 = p->id.l2;
			l3 = p->id.l3;
			sid = p->id.s1;
		}
		for (int i = 0; i < 3; i++)
			token[i] = sid.get_stringid_token(i + 1);
		sid.get_pubid_tokens(pub[0], pub[1], pub[2], pub[3], pub[4], pub[5], pub[6], pub[7]);
	}

	// The three record ids, the string id and its three parts under the
	// seven names given, each ending in a line feed (lineEnds) or not, then
	// the eight publication tokens.
	std::string entries(const char* const (&names)[7], bool lineEnds) const
	{
		const long ids[3] = {l1, l2, l3};
		const cstring* texts[4] = {&sid, &token[0], &token[1], &token[2]};
		std::string s;
		for (int i = 0; i < 3; i++)
			s += lineEnds ? e1(names[i], long_text(ids[i])) : e2(names[i], long_text(ids[i]));
		for (int i = 0; i < 4; i++)
			s += lineEnds ? e3(names[3 + i], *texts[i]) : e4(names[3 + i], *texts[i]);
		return s + pub_entries();
	}

	std::string pub_entries() const
	{
		static const char* const kNames[8] = {"char\t\tgPSRecordId[] = ", "char\t\tgPSGroupId[] = ",
			"char\t\tgPSEntityId[] = ", "char\t\tgPSEntityClass[] = ", "char\t\tgPSParentRecordId[] = ",
			"char\t\tgPSParentGroupId[] = ", "char\t\tgPSParentEntityId[] = ", "char\t\tgPSParentEntityClass[] = "};
		std::string s;
		for (int i = 0; i < 8; i++)
			s += e3(kNames[i], pub[i]);
		return s;
	}
};

cstring page_template_name(int32 pageTemplate)
{
	cstring v;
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

// The preamble, the start marker and the stored text, run on a copy of the
// build's document; true when the run succeeded.
bool run_build_script(const std::string& preamble, const cstring& text, const UIDRef& docRef, int32 scriptID)
{
	const std::string whole = preamble + "\n#pragma _start_\n" + std::string(text);
	UIDRef doc = docRef;
	return script::exec_script_frame(whole, kBuildScriptRun, std::string(), scriptID, nullptr, &doc, UIDRef());
}

// The script id of a page item in the pool; false when it cannot be read.
bool read_pageitem_scriptid(const datapool& pool, int32 pageItem, int32& scriptID)
{
	scriptID = 0;
	SInt32 id = 0;
	if (pool.dbased()) {
		std::unique_ptr<database::query> q(pool.dbc() ? pool.dbc()->new_query() : nullptr);
		if (!q)
			return false;
		q->send("select scriptid from pageitems where id = ?");
		*q << static_cast<SInt32>(pageItem);
		*q >> id;
		if (!q->execute())
			return false;
		bool first = true;
		while (q->fetch())
			if (first) {
				scriptID = id;
				first = false;
			}
		return true;
	}
	if (!pool.xmlbased())
		return true;
	cxmltree t("pageitems.xml", pool, false, ICoreServiceUtils::get_treebuffer(), ICoreServiceUtils::get_xmlindex(),
		ICoreServiceUtils::get_xmlentities(), ICoreServiceUtils::get_xmldatafiles(), cxml::kParserDefault);
	t.send("select spread.scriptid node pageitems.pageitem where id = ?");
	t << static_cast<SInt32>(pageItem);
	t >> id;
	if (!t.execute(false))
		return false;
	if (t.fetch())
		scriptID = id;
	return true;
}

}  // namespace

ErrorCode ImportFocus::ExecPageitemScript()
{
	fScriptPageItem = 0;
	datapool pool = ICoreServiceUtils::get_datapool(false, true);
	if (fPageItem <= 0 || !pool.defined())
		return 0;

	idtype* entry = nullptr;
	for (idtype* e = fPageitemIDScripts.first(); e; e = fPageitemIDScripts.next())
		if (e->l1 == fPageItem) {
			entry = e;
			break;
		}
	if (!entry) {
		int32 scriptID = 0;
		if (!read_pageitem_scriptid(pool, fPageItem, scriptID))
			return 0;
		entry = new idtype(fPageItem, scriptID, 0, cstring());
		fPageitemIDScripts.insert(entry);
		if (scriptID <= 0)
			return 0;
		entry->s1 = cstring(script::load_script(scriptID, pool));
	}
	const int32 scriptID = entry->l2;
	const cstring text = entry->s1;
	if (scriptID <= 0 || text.empty())
		return 0;

	placeholders::prolog_objects objects;
	const int64_t pageItemCell = objects.cell(fPageItem);
	IProductsServiceUtils::products copy;
	if (fProducts)
		copy = *fProducts;
	const record_values r(fProduct);
	const PMRect_ place = GetElementBBox();
	const PMRect_ box = fElement ? fElement->GetBBox(fPageRef) : PMRect_();
	const int32 pageTemplate = fPageTemplate;

	std::string s;
	s += e2("\nint\t\t\t\tgPage\t\t\t= ", long_text(fPageNum));
	s += e4("\nchar\t\t\t\tgLayer []\t\t\t= ", fLayer);
	s += e2("\nfloat\t\t\t\tgPositionX\t\t\t= ", real_text(ToDouble(place.Left())));
	s += e2("\nfloat\t\t\t\tgPositionY\t\t\t= ", real_text(ToDouble(place.Top())));
	s += e2("\nint \t\t\t*\tgPageitemID\t\t\t= ", long_text(static_cast<long>(pageItemCell)));
	s += e4("\nchar \t\t\t\tgPageitemName[] \t= ", cstring(IPageItemsServiceUtils::get_name(fPageItem)));
	s += e2("\nint \t\t\t\tgPageTemplateID \t= ", long_text(pageTemplate));
	s += e4("\nchar \t\t\t\tgPageTemplateName[] = ", page_template_name(pageTemplate));
	s += e2("\nint \t\t\t\tgElement\t\t \t= ", long_text(fSeq));
	s += e4("\nchar \t\t\t\tgElementName[] \t\t= ", element_name(pageTemplate, fSeq));
	s += e2("\nfloat\t\t\t\tgGridPosX\t\t\t= ", real_text(ToDouble(fGridPosition.X())));
	s += e2("\nfloat\t\t\t\tgGridPosY\t\t\t= ", real_text(ToDouble(fGridPosition.Y())));
	s += e2("\nfloat\t\t\t\tgElementLeft\t\t= ", real_text(ToDouble(box.Left())));
	s += e2("\nfloat\t\t\t\tgElementTop\t\t\t= ", real_text(ToDouble(box.Top())));
	s += e2("\nfloat\t\t\t\tgElementRight\t\t= ", real_text(ToDouble(box.Right())));
	s += e2("\nfloat\t\t\t\tgElementBottom\t\t= ", real_text(ToDouble(box.Bottom())));
	s += r.entries({"\nint\t\t\t\tgRecordID\t\t\t= ", "\nint\t\t\t\tgRecordID2\t\t\t= ", "\nint\t\t\t\tgRecordID3\t\t\t= ",
					   "\nchar\t\t\t\tgRecordStringID[]\t= ", "\nchar\t\t\t\tgRecordStringID1[]\t= ",
					   "\nchar\t\t\t\tgRecordStringID2[]\t= ", "\nchar\t\t\t\tgRecordStringID3[]\t= "},
		false);
	s += e2("\nProductList   \tgProducts \t\t\t= ", long_text(static_cast<long>(objects.lend(script::kProductList, &copy))));
	s += e2("\nProductList  \t \tgProductsDirect \t= ",
		long_text(static_cast<long>(fProducts ? objects.lend(script::kProductList, fProducts) : 0)));
	s += e2("\nProduct   \t\tgProduct \t\t\t= ",
		long_text(static_cast<long>(fProduct ? objects.lend(script::kProduct, fProduct) : 0)));
	s += e2("\nint\t\t\t\tgProductCounter \t= ", long_text(fCounter));
	s += e3("\nchar\t\tgDocumentID[]   = ", document_id(fDocRef));

	if (!run_build_script(s, text, fDocRef, scriptID))
		return 0;
	preview_page(fPageRef, cstring(nullptr, "ExecPageitemScript_ScriptDone_%d", static_cast<int>(scriptID)));

	int32 chosen = static_cast<int32>(objects.read(pageItemCell, fPageItem));
	if (chosen == 0 || chosen == fPageItem)
		return 0;
	if (fRecDepth != 0 && pool.fInfos.hasPageitemContinue) {
		const auto* pi = IPageItemsServiceUtils::find_pageitem(chosen);
		if (pi && pi->spreadID <= 3 && pi->continueID != 0)
			chosen = pi->continueID;
	}
	fOrgPageItem = fPageItem;
	fPageItem = chosen;
	fScriptPageItem = chosen;
	return FixPageItem(false, false);
}

ErrorCode ImportFocus::ExecSeqScript(int32 scriptID)
{
	if (scriptID <= 0)
		return 0;
	IProductsServiceUtils::init();
	idlist& cache = IProductsServiceUtils::stSupportScripts;
	cstring text;
	bool found = false;
	for (idtype* e = cache.first(); e; e = cache.next())
		if (e->l1 == scriptID && !e->s1.empty()) {
			text = e->s1;
			found = true;
			break;
		}
	if (!found) {
		text = IPlaceHolderServiceUtils::load_action(scriptID);
		cache.insert(new idtype(scriptID, 0, 0, text));
	}
	if (text.empty())
		return 0;

	placeholders::prolog_objects objects;
	const int64_t seqCell = objects.cell(fSeq);
	const record_values r(fProduct);
	const int32 pageTemplate = fPageTemplate;

	std::string s;
	s += r.entries({"int \t\tgRecordID \t\t\t= ", "int \t\tgRecordID2 \t\t= ", "int \t\tgRecordID3 \t\t= ",
					   "char \t\tgRecordStringID[] \t= ", "char \t\tgRecordStringID1[] \t= ",
					   "char \t\tgRecordStringID2[] \t= ", "char \t\tgRecordStringID3[] \t= "},
		true);
	s += e1("int \t\tgPageNum\t\t \t= ", long_text(fPageNum));
	s += e1("int \t\tgTemplateID \t\t= ", long_text(fPageItem));
	s += e3("char \t\tgTemplateName[] \t= ", cstring(IPageItemsServiceUtils::get_name(fPageItem)));
	s += e1("int \t\tgPageTemplateID \t= ", long_text(pageTemplate));
	s += e3("char \t\tgPageTemplateName[] \t= ", page_template_name(pageTemplate));
	s += e1("int \t\tgElement\t\t \t= ", long_text(fSeq));
	s += e3("char \t\tgElementName[] \t\t= ", element_name(pageTemplate, fSeq));
	s += e1("int \t*\tgSeq\t\t \t\t= ", long_text(static_cast<long>(seqCell)));
	s += e3("\nchar\t\tgDocumentID[]   = ", document_id(fDocRef));

	if (!run_build_script(s, text, fDocRef, 0))
		return 0;
	preview_page(fPageRef, cstring(nullptr, "ExecSeqScript_ScriptDone_%d", static_cast<int>(scriptID)));
	const int64_t seq = objects.read(seqCell, fSeq);
	if (seq > 0)
		fSeq = static_cast<int32>(seq);
	return 0;
}

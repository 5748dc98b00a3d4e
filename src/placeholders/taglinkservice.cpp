/*
 * Answers requests about placeholder tags in text, cached action statements, layout-rule masks and
 * document pages, largely by checking the arguments and handing the work to DataLinkTagUtils, the
 * text model, the script functions or the document. State shared by all callers is a set of
 * process-wide statement caches and one tagged-text flag. A statement is fetched through
 * get_statement with one of the caches and an action id, and reset_statements ends the life of
 * those in the action caches. layout_rule_policy brackets a block with two calls of
 * activate_layout_rules, so guards have to end in the reverse order of their creation.
 */
#include "placeholders/taglinkservice.h"

#include "layoutrules/layoutrules.h"

#include "base/corestate.h"
#include "document/cdocument.h"
#include "document/cpage.h"
#include "document/iapplication.h"
#include "document/idatabase.h"
#include "document/interfaceptr.h"
#include "edit/document/docpages.h"
#include "items/chierarchy.h"
#include "items/placeholdertag.h"
#include "layoutrules/layoutrules.h"
#include "placeholders/datalinktagutils.h"
#include "script/runtime/statement1.h"
#include "script/runtime/system.h"
#include "services/coreservices.h"
#include "text/ctextmodel.h"

namespace {

// The order matters: reset_statements empties the entries before kFuncVarValues, so a new cache
// that has to follow the data pool belongs above it. kCacheCount stays last because it sizes the
// array.
enum cache_id {
	kSelects,
	kUpdates,
	kSyncs,
	kLovs,
	kBuilds,
	kLayoutRules,
	kLayoutConditions,
	kTextRules,
	kTextConditions,
	kPostBuilds,
	kFuncVarValues,
	kFuncVarDefinitions,
	kCacheCount
};

statements1* cache(cache_id id)
{
	// The array is built on the first call and never moves, so the pointers the getters hand out
	// stay valid for the rest of the run, also across reset_statements.
	static statements1 stCaches[kCacheCount];
	return &stCaches[id];
}

bool stSafeTaggedText = false;

}  // namespace

void ITagLinkServiceUtils::set_recordID(const idtype& id, int32 classID, IDesignate::State designated,
	UIDList* pageItems, int32 pos, int32 len, UIDList* reducedTables, bool16 canChangeStatics)
{
	DataLinkTagUtils::SetRecordID(id, classID, designated, pageItems, pos, len, reducedTables, canChangeStatics);
}

ErrorCode ITagLinkServiceUtils::set_recordID(ctextmodel* textModel, int32 classid, const idtype& id, int32 pos,
	int32 length, UIDList* reducedTables, bool16 canChangeStatics)
{
	return DataLinkTagUtils::SetRecordID(textModel, classid, id, pos, length, reducedTables, canChangeStatics);
}

ErrorCode ITagLinkServiceUtils::change_tags(int32 classID, int slot, int32 value, const cstring& svalue,
	IDesignate::State designated, UIDList* pageItems, int32 ipos, int32 ilen, bool makeCopy)
{
	return DataLinkTagUtils::ChangeTag(classID, slot, value, svalue, designated, pageItems, ipos, ilen, makeCopy);
}

bool16 ITagLinkServiceUtils::set_tags_writeable_dates(bool16 state)
{
	return DataLinkTagUtils::set_tags_writeable_dates(state);
}

IDataLinkDataTagTextAttr* ITagLinkServiceUtils::get_tag(ctextmodel* textModel, int32& start, int32& length)
{
	if (!textModel)
		return nullptr;
	// start goes in as the position to look at and comes back as the start of the range found.
	// Without a text model the function has already left, with start and length as the caller set
	// them.
	InterfacePtr<IDataLinkDataTagTextAttr> tag = textModel->find_placeholder(start, start, length,
		ctextmodel::kForward);
	return tag.fData;
}

ErrorCode ITagLinkServiceUtils::get_tagpos(IDataLinkDataTagTextAttr* tag, ctextmodel* textModel, int32& pos, int32& len)
{
	if (!textModel || !textModel->get_ctext())
		return -1;
	clist_iterator<ctext::style> it(&textModel->get_ctext()->fStyles);
	for (ctext::style* r = it.first(); r; r = it.next()) {
		// The match is by object identity, so another tag with equal values is not taken for this
		// one. The test of tag itself keeps a null argument from matching a style whose property
		// lacks the interface.
		if (!r->fProperty || r->fProperty->QueryInterface(IID_IDataLinkDATATAGTEXTATTR) != tag || !tag)
			continue;
		pos = r->get_pos();
		// The style run only supplies a position; find_placeholder turns it into start and length
		// of the placeholder range. The arguments are untouched until a run matches.
		textModel->find_placeholder(pos, pos, len, ctextmodel::kForward);
		return 0;
	}
	return -1;
}

ErrorCode ITagLinkServiceUtils::apply_tag(IDataLinkDataTagTextAttr* tag, ctextmodel* textModel, int32 pos, int32 len)
{
	return textModel ? textModel->set_tag(pos, len, tag) : -1;
}

ErrorCode ITagLinkServiceUtils::clear_tags(ctextmodel* textModel, int32 pos, int32 len)
{
	return textModel ? textModel->delete_styles("qz", pos, len, true) : -1;
}

bool ITagLinkServiceUtils::tag_changed(IDataLinkDataTagTextAttr* a, IDataLinkDataTagTextAttr* b)
{
	return IDataLinkDataTagTextAttr::tag_changed(a, b);
}

bool ITagLinkServiceUtils::replace_tags(const cstring& org, cstring& dest, ctextmodel* textModel, int32 start,
	int32 len, const UIDRef& frameRef)
{
	statement1 stmt(org, ICoreServiceUtils::get_treebuffer(), ICoreServiceUtils::get_xmlindex(),
		ICoreServiceUtils::get_xmlentities(), ICoreServiceUtils::get_xmldatafiles());
	// A text model takes precedence and frameRef is then ignored. With neither, the macros are
	// replaced without a range or frame to refer to.
	if (textModel)
		stmt.Init(textModel, start, len);
	else if (frameRef)
		stmt.Init(frameRef);
	stmt.replace_tags(dest);
	return true;
}

bool ITagLinkServiceUtils::StillAlive(UIDRef& frame, bool doReset)
{
	if (!frame)
		return false;
	// The object looked up once, for both tests.
	cdocobject* const found = frame.get_data();
	// An object that still exists but has no chierarchy is not a page item and counts as vanished
	// too. Clearing the reference lets the next call end at the null test, without a lookup.
	if (!found || !interface_cast<chierarchy>(found)) {
		if (doReset)
			frame = UIDRef();
		return false;
	}
	return true;
}

bool ITagLinkServiceUtils::set_safe_taggedtext(bool safe)
{
	// The former value is returned so that a caller can put it back afterwards.
	const bool old = stSafeTaggedText;
	stSafeTaggedText = safe;
	return old;
}

bool ITagLinkServiceUtils::has_text_rules(ctextmodel* textModel, IDataLinkDataTagTextAttr* tag, int32 what)
{
	if (!textModel || !tag)
		return false;
	long v = 0;
	cstring rules;
	tag->GetValue(42, v, rules);
	if (rules.empty())
		return false;
	cstring unused;
	// v is reused: the number that came with slot 42 is overwritten by the mask of slot 41. With
	// mask 6, what 4 gives 4 and true, what 1 gives 0 and false.
	tag->GetValue(41, v, unused);
	return (v & what) != 0;
}

ErrorCode ITagLinkServiceUtils::apply_text_rules(ctextmodel*, IDataLinkDataTagTextAttr*, int32, cstring*) { return 0; }

ErrorCode ITagLinkServiceUtils::apply_layout_rules(const UIDRef& frame, int32 mask, int32& counter)
{
	// The interpreter counts in a long, so the count is copied in and out. It continues from the
	// caller's value, and it is written back even when an error is returned.
	long runs = counter;
	const ErrorCode err = layoutrules::apply_layout_rules(frame, mask, false, true, &runs, idtype(), UIDRef(),
		cstring(), cstring(), cstring(), UIDList(), true, true);
	counter = static_cast<int32>(runs);
	return err;
}

uint32 ITagLinkServiceUtils::activate_layout_rules(uint32 what, bool forSuppress)
{
	return static_cast<uint32>(script::activate_layout_rules(what, forSuppress));
}

layout_rule_policy::layout_rule_policy(uint32 what, bool forSuppress, uint32 resetToThis, int32 callerID)
	: fActiveRules(ITagLinkServiceUtils::activate_layout_rules(what, forSuppress)),
	  fResetToThis(resetToThis),
	  fCallerID(callerID)
{
}

// The old mask has to be set with forSuppress false. If 7 was active and the guard suppressed with
// 3, the active mask is 3; restoring 7 with forSuppress true would give 3 AND 7, which is 3 again.
layout_rule_policy::~layout_rule_policy() { ITagLinkServiceUtils::activate_layout_rules(fActiveRules, false); }

statements1* ITagLinkServiceUtils::get_selects() { return cache(kSelects); }
statements1* ITagLinkServiceUtils::get_updates() { return cache(kUpdates); }
statements1* ITagLinkServiceUtils::get_syncs() { return cache(kSyncs); }
statements1* ITagLinkServiceUtils::get_lovs() { return cache(kLovs); }
statements1* ITagLinkServiceUtils::get_builds() { return cache(kBuilds); }
statements1* ITagLinkServiceUtils::get_layout_rules() { return cache(kLayoutRules); }
statements1* ITagLinkServiceUtils::get_layout_conditions() { return cache(kLayoutConditions); }
statements1* ITagLinkServiceUtils::get_text_rules() { return cache(kTextRules); }
statements1* ITagLinkServiceUtils::get_text_conditions() { return cache(kTextConditions); }
statements1* ITagLinkServiceUtils::get_post_builds() { return cache(kPostBuilds); }
statements1* ITagLinkServiceUtils::get_placeholder_funcvar_values() { return cache(kFuncVarValues); }
statements1* ITagLinkServiceUtils::get_placeholder_funcvar_dynamic_definitions() { return cache(kFuncVarDefinitions); }

void ITagLinkServiceUtils::reset_statements()
{
	// The bound leaves out kFuncVarValues and kFuncVarDefinitions. Pointers from get_statement
	// into the other caches must not be used after this call.
	for (int i = 0; i < kFuncVarValues; ++i)
		cache(static_cast<cache_id>(i))->clear(true);
}

statement1* ITagLinkServiceUtils::get_statement(statements1* c, int32 actionID)
{
	return get_statement(c, actionID, ICoreServiceUtils::get_datapool(false, true));
}

statement1* ITagLinkServiceUtils::get_statement(statements1* c, int32 actionID, const datapool& pool)
{
	static const cstring kTable("actions"), kColumn("Statement");
	// c must not be null. The downcast relies on these caches holding statement1 objects, so
	// nothing of another statement type may be put into them.
	return static_cast<statement1*>(c->insert(pool, actionID, kTable, kColumn, define_type_cstr,
		ICoreServiceUtils::get_treebuffer(), ICoreServiceUtils::get_xmlindex(), ICoreServiceUtils::get_xmlentities(),
		ICoreServiceUtils::get_xmldatafiles()));
}

ITagLinkServiceUtils::PageType ITagLinkServiceUtils::get_firstpagetype(const UIDRef& docRef)
{
	cdocument* doc = DataLinkUtils::document_of(docRef);
	// Without a document the answer is a right first page.
	return !doc || doc->fStartWithRightPage ? kRightPage : kLeftPage;
}

void ITagLinkServiceUtils::set_firstpagetype(PageType type, const UIDRef& docRef)
{
	// The document functions' rule: the page sides follow the new type.
	document::set_firstpagetype(type, DataLinkUtils::document_of(docRef));
}

bool ITagLinkServiceUtils::can_set_firstpagetype(const UIDRef& docRef)
{
	return document::can_set_firstpagetype(DataLinkUtils::document_of(docRef));
}

ITagLinkServiceUtils::PageType ITagLinkServiceUtils::getpagetype(const UIDRef& pageRef, const UIDRef&)
{
	auto* page = pageRef ? interface_cast<cpage>(pageRef.get_data()) : nullptr;
	if (!page)
		return kLeftPage;
	// The global PageType and the class's own enumeration share their names but are separate
	// types, so the values are mapped by name and not cast.
	const ::PageType own = page->get_pagetype();
	if (own == ::kLeftPage)
		return kLeftPage;
	if (own == ::kRightPage)
		return kRightPage;
	cdocument* doc = pageRef.fDB->get_document();
	if (!doc)
		return kUnisexPage;
	// A page without a side of its own gets it from its number. With a right first page, page 3 is
	// right and page 4 left; with a left first page it is the reverse. The document comes from the
	// page's database, so the second parameter plays no part.
	const int32 number = doc->get_page_num(pageRef);
	const bool odd = number % 2 == 1;
	if (get_firstpagetype(UIDRef(pageRef.fDB, pageRef.fDB->GetRootUID())) == kLeftPage)
		return odd ? kLeftPage : kRightPage;
	return odd ? kRightPage : kLeftPage;
}

ErrorCode ITagLinkServiceUtils::set_docid(const UIDRef& docRef, const idtype& id)
{
	// The two failures differ: 1116 for a null reference, 201 for one that does not lead to a
	// document.
	if (!docRef)
		return 1116;
	auto* doc = interface_cast<cdocument>(docRef.get_data());
	if (!doc)
		return 201;
	doc->fDocID = id;
	return 0;
}

idtype ITagLinkServiceUtils::get_docid(const UIDRef& docRef)
{
	auto* doc = docRef ? interface_cast<cdocument>(docRef.get_data()) : nullptr;
	// A missing document answers a default idtype, which a caller cannot tell from a document
	// whose id was never set.
	return doc ? doc->fDocID : idtype();
}

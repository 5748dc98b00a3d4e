// Refreshing a placeholder tag's copy of its definition from the data pool,
// and bringing tags of older documents up to date step by step.
#include <memory>

#include "base/datetime.h"
#include "db/database.h"
#include "db/query.h"
#include "items/placeholdertag.h"
#include "placeholders/datalinktagutils.h"
#include "services/coreservices.h"
#include "xmldb/cxmltree.h"

namespace {

// The definition values a tag copies.
struct definition_values {
	// The zeros count: a value whose column is not read stays 0, and set still writes it to the
	// tag.
	SInt32 classID = 0, loadID = 0, storeID = 0, lovID = 0, syncID = 0, colorID = 0, styleID = 0, constraint = 0,
		   invisible = 0, objectName = 0;
	cstring prefix, postfix, prefixIfEmpty, postfixIfEmpty;

	template <class Source>
	void bind_main(Source& s)
	{
		// Values and columns are paired by position alone, so this order must match both the
		// select list and the xmlget list in placeholder_definition.
		s >> classID >> loadID >> storeID >> lovID >> syncID >> colorID >> styleID >> constraint >> invisible;
	}
	template <class Source>
	void bind_prefixes(Source& s)
	{
		s >> prefix >> postfix >> prefixIfEmpty >> postfixIfEmpty;
	}
	void set(IDataLinkDataTagTextAttr* tag) const
	{
		tag->SetClassID(classID);
		tag->SetSelectID(loadID);
		tag->SetStoreID(storeID);
		tag->SetLovID(lovID);
		tag->SetSyncID(syncID);
		tag->SetColorID(colorID);
		tag->SetFormat(styleID);
		tag->SetLoadConstraint(constraint);
		tag->SetSyncStateInvisible(invisible);
		tag->SetObjectNameID(objectName);
		tag->SetPrefix(prefix);
		tag->SetPostfix(postfix);
		tag->SetPrefixIfEmpty(prefixIfEmpty);
		tag->SetPostfixIfEmpty(postfixIfEmpty);
	}
};

// Runs q with the placeholder id bound and fetches its rows; whether it ran
// and (found) whether a row came.
bool run_query(database::query& q, SInt32 id, bool* found)
{
	q << id;
	if (!q.execute(0, true))
		return false;
	// Reads to the end, so of several rows the last one stays in the bound values. found is only
	// ever raised; the caller has to start it at false.
	while (q.fetch())
		if (found)
			*found = true;
	return true;
}

bool run_tree(cxmltree& t, const char* columns, SInt32 id, bool* found)
{
	t.send(columns);
	t.send(" node metadata.placeholder where id = ");
	t.send(id);
	if (!t.execute(true))
		return false;
	while (t.fetch())
		if (found)
			*found = true;
	return true;
}

}  // namespace

// The outcome is in myResult, which stays -1 until the tag has been written; the return value is
// non-zero only when the main database query fails or finds no row. Everything is read into v
// first, so a failure on the way leaves the tag as it was.
ErrorCode DataLinkTagUtils::placeholder_definition(IDataLinkDataTagTextAttr* tag, ErrorCode& myResult)
{
	myResult = -1;
	datapool pool = ICoreServiceUtils::get_datapool(false, true);
	if (!tag || !pool.defined())
		return 0;
	const SInt32 id = tag->GetPlaceholderID();
	definition_values v;
	bool found = false;
	if (pool.dbased()) {
		std::unique_ptr<database::query> q(pool.dbc()->new_query());
		if (!q || id < 1)
			return 0;
		q->send("select ClassID, LoadID, StoreID, LovID, SyncID, ColorID, CharacterStyleID, LoadConstraint, "
				"SyncStateInvisible from placeholder where ID = ?");
		v.bind_main(*q);
		if (!run_query(*q, id, &found))
			return -1;
		// This column and the four prefix columns exist only in pools that carry the flag, so each
		// set has its own query. Their results are ignored: if one fails, the defaults in v are
		// used.
		if (pool.fInfos.hasObjectName) {
			q->send("select ObjectNameID from placeholder where ID = ?");
			*q >> v.objectName;
			run_query(*q, id, nullptr);
		}
		if (pool.fInfos.hasPlaceholderPrefix) {
			q->send("select prefix, postfix, prefixifempty, postfixifempty from placeholder where ID = ?");
			v.bind_prefixes(*q);
			run_query(*q, id, nullptr);
		}
		if (!found)
			return -1;
	} else if (pool.xmlbased()) {
		cxmltree t("placeholder.xml", pool, false, ICoreServiceUtils::get_treebuffer(),
			ICoreServiceUtils::get_xmlindex(), ICoreServiceUtils::get_xmlentities(),
			ICoreServiceUtils::get_xmldatafiles(), cxml::kParserDefault);
		v.bind_main(t);
		if (!run_tree(t, "xmlget class, load, store, lov, sync, color.id, styleid, loadconstraint, syncstateinvisible ",
				id, &found))
			return 0;
		if (pool.fInfos.hasObjectName) {
			t >> v.objectName;
			run_tree(t, "xmlget objectnameid ", id, nullptr);
		}
		if (pool.fInfos.hasPlaceholderPrefix) {
			v.bind_prefixes(t);
			run_tree(t, "xmlget prefix, postfix, prefixifempty, postfixifempty ", id, nullptr);
		}
	}
	// A database pool without the row has already returned above, so this is reached for XML pools
	// and for pools of neither kind.
	if (!found) {
		wlog("# Placeholder %ld not found in current data pool, cannot reset\n", static_cast<long>(id));
		return 0;
	}
	v.set(tag);
	myResult = 0;
	return 0;
}

ErrorCode DataLinkTagUtils::placeholder_update(IDataLinkDataTagTextAttr* tag, int32 state, int32, int32,
	const UIDRef&)
{
	if (!tag)
		return -1;
	// Taken once, before step 122 sets the creation date to now. Read afresh, it would make every
	// later step look unnecessary for state -2.
	const datetime created = tag->GetCreated();
	// Whether the step runs: its own number, all steps, or a tag created
	// before the step's cut-off date.
	auto runs = [&](int32 step, short year, short month, short day) {
		// With state 132 only that step runs, with -1 all of them. With -2, a tag created on 1
		// December 2005 skips 122 and 123 (cut-off 31 August 2005) but gets 132 and 133 (27
		// January 2006). The date constructor takes the day first, unlike runs.
		return state == step || state == -1 || (state == -2 && created < datetime(day, month, year));
	};
	if (runs(122, 2005, 8, 31)) {
		tag->SetCreated(datetime::now(shortDateTime));
		tag->SetModified(datetime::now(shortDateTime));
	}
	if (runs(123, 2005, 8, 31)) {
		tag->SetGridID(0);
		tag->SetGridElementID(0);
		tag->SetGroupID(0, false);
		tag->SetPreRuleID(0);
		tag->SetPreRuleParams(PMString());
		tag->SetPostRuleID(0);
		tag->SetPostRuleParams(PMString());
		tag->SetAdParams(PMString());
	}
	if (runs(132, 2006, 1, 27)) {
		tag->SetInfos1(PMString());
		tag->SetInfos2(PMString());
	}
	if (runs(133, 2006, 1, 27)) {
		tag->SetPostScriptID(0);
		tag->SetSequenceNr(0);
		tag->SetShowSequenceNr(0);
		tag->SetIsInternal(0);
	}
	return 0;
}

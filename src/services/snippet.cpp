/*
 * Builds a snippet record from a product entry and writes a record out as an XML node. The
 * constructor pulls the entry's values through the product hook one selector at a time, and gives
 * up early when the entry has no usable frames, which leaves the remaining fields at their
 * defaults. asXMLNode reads those fields without changing them.
 */
#include "services/snippets.h"

#include "db/database.h"
#include "db/datapool.h"
#include "document/idatabase.h"
#include "document/interfaceptr.h"
#include "edit/item/itemscript.h"
#include "items/placeholdertag.h"
#include "sdk/pmreal.h"
#include "services/snippetstore.h"
#include "services/vomragroups.h"
#include "xml/xmlnode.h"

namespace {

// The value selectors of a product entry read here.
enum : int32 { kSelId = 1, kSelId2 = 2, kSelId3 = 3, kSelPageitemId = 4, kSelStringId = 23, kSelTextmodel = 25,
	kSelOriginals = 33 };

// Calls the hook without testing it, so the caller must have checked that productvalue is set, as
// the constructor does.
int32 product_number(void* pp, int32 selector)
{
	int32 n = 0;
	cstring s;
	snippet_store::product_hooks().productvalue(pp, selector, n, s, nullptr, nullptr);
	return n;
}

}  // namespace

snippet::snippet() : createdOn(shortDateTime), updatedOn(shortDateTime), docRef(UIDRef::gNull) {}

snippet::snippet(void* entry) : snippet()
{
	pp = entry;
	const SnippetHandler::product_hooks& hooks = snippet_store::product_hooks();
	if (!pp || !hooks.productvalue)
		return;
	int32 n = 0;
	cstring s;
	UIDRef story = UIDRef::gNull;
	hooks.productvalue(pp, kSelTextmodel, n, s, &story, nullptr);
	// An entry that answers a text model is not described by page frames, so no ids or bounds are
	// read for it.
	if (story)
		return;
	hooks.productvalue(pp, kSelOriginals, n, s, nullptr, &frames);
	if (frames.fUIDs.empty() || !frames.fDB)
		return;
	// One continued frame rules out the whole entry. The frames are emptied again, so a record
	// that was given up here does not look filled.
	if (has_continues()) {
		frames = UIDList();
		return;
	}
	// The document is the root of the database that holds the frames, which is why the frames have
	// to be read first.
	docRef = UIDRef(frames.fDB, frames.fDB->GetRootUID());
	recordId = product_number(pp, kSelId);
	recordId2 = product_number(pp, kSelId2);
	recordId3 = product_number(pp, kSelId3);
	templateId = product_number(pp, kSelPageitemId);
	hooks.productvalue(pp, kSelStringId, n, recordStringId, nullptr, nullptr);
	// The object ids are derived from recordStringId, so this has to follow the read of that
	// value.
	split_string_id();
	PMReal l, t, r, b;
	// The edges become an origin and a size: left 20 and right 120 give x 20 and width 100. When
	// the bounds cannot be had, the four fields keep their initial values.
	if (itemlist::bbox(&frames, l, t, r, b, false, false) == 0) {
		x = ToDouble(l);
		y = ToDouble(t);
		width = ToDouble(r - l);
		height = ToDouble(b - t);
	}
	// The first frame stands for all of them; the test for an empty list above makes index 0
	// valid.
	vomraGroupId = DataPanelGroupServices::get_vomragroup(frames.GetRef(0), true);
}

bool snippet::has_continues() const
{
	for (int32 i = static_cast<int32>(frames.fUIDs.size()) - 1; i >= 0; --i) {
		InterfacePtr<IDataLinkDataTagTextAttr> tag(frames.GetRef(i), IID_IDataLinkDATATAGTEXTATTR);
		if (tag && tag->GetIsContinue() != 0)
			return true;
	}
	return false;
}

// Joins the parts that are not empty with slashes: server "db1", no database name, client "c" and
// language "de" give "db1/c/de". A pool without a connection is named by its XML path.
cstring snippet::get_pool_name(const datapool& pool)
{
	cstring name;
	if (database* dbc = pool.dbc()) {
		name = dbc->server;
		for (const cstring* part : {&dbc->dbname, &dbc->client, &dbc->language}) {
			if (part->empty())
				continue;
			if (!name.empty())
				name += "/";
			name += *part;
		}
	} else {
		name = pool.xml();
	}
	return name.trim('/');
}

// The new node belongs to the caller. An overrideID of -1 keeps the record's own id, while any
// other value, 0 included, replaces it; an empty overrideCreatedBy keeps createdBy.
XMLNode* snippet::asXMLNode(const cstring& component, int32 overrideID, const cstring& overrideCreatedBy) const
{
	auto number = [](int32 v) { return cstring(static_cast<SInt64>(v)); };
	auto* node = new XMLNode("snippet", XMLNode::kNormal);
	node->add_child("id", number(overrideID == -1 ? id : overrideID));
	node->add_child("label", label);
	node->add_child("description", description);
	node->add_child("component", component);
	node->add_child("vomraGroupId", number(vomraGroupId));
	node->add_child("templateId", number(templateId));
	node->add_child("dataId", number(dataId));
	node->add_child("preview", preview);
	node->add_child("recordId", number(recordId));
	node->add_child("recordId2", number(recordId2));
	node->add_child("recordId3", number(recordId3));
	node->add_child("recordStringId", recordStringId);
	node->add_child("objectEntityClass", objectEntityClass);
	node->add_child("objectEntityId", objectEntityId);
	node->add_child("objectGroupId", objectGroupId);
	node->add_child("objectId", objectId);
	node->add_child("parentObjectEntityClass", parentObjectEntityClass);
	node->add_child("parentObjectEntityId", parentObjectEntityId);
	node->add_child("parentObjectGroupId", parentObjectGroupId);
	node->add_child("parentObjectId", parentObjectId);
	node->add_child("x", cstring(x));
	node->add_child("y", cstring(y));
	node->add_child("width", cstring(width));
	node->add_child("height", cstring(height));
	node->add_child("createdOn", createdOn.write(yyyymmddhhmmss));
	node->add_child("updatedOn", updatedOn.write(yyyymmddhhmmss));
	node->add_child("createdBy", overrideCreatedBy.empty() ? createdBy : overrideCreatedBy);
	node->add_child("updatedBy", updatedBy);
	return node;
}

#include "placeholders/placeholderservice.h"

#include <memory>
#include <vector>

#include "base/corestate.h"
#include "db/query.h"
#include "items/placeholdertag.h"
#include "services/coreservices.h"
#include "settings/stringkeys.h"

namespace {

// The definition cache, in the order of the first lookups.
std::vector<std::unique_ptr<PlaceHolder>>& cache()
{
	static std::vector<std::unique_ptr<PlaceHolder>> stCache;
	return stCache;
}

}  // namespace

cstring IPlaceHolderServiceUtils::get_name(int32 ID)
{
	if (ID == -1)
		return kDCWUnknownPlaceHolderTextKey;
	if (ID == 0)
		return kDCWEmptyPlaceHolderTextKey;
	if (ID == -2)
		return kDCWNoPlaceHolderTextKey;
	const PlaceHolder* p = find_placeholder(ID);
	return p ? p->name : kDCWUnknownPlaceHolderTextKey;
}

int32 IPlaceHolderServiceUtils::get_relatedto(int32 ID)
{
	if (ID == -2 || ID == -1 || ID == 0)
		return -1;
	const PlaceHolder* p = find_placeholder(ID);
	return p ? static_cast<int32>(p->relatedTo) : -1;
}

int32 IPlaceHolderServiceUtils::get_actionID(int32 ID, int32 type)
{
	if (ID == -2 || ID == -1 || ID == 0)
		return -1;
	const PlaceHolder* p = find_placeholder(ID);
	if (!p)
		return -1;
	switch (type) {
	case 1: return p->load.ID;
	case 2: return p->store.ID;
	case 3: return p->lov.ID;
	case 4: return p->sync.ID;
	case 5: return p->colorID;
	default: return -1;
	}
}

cstring IPlaceHolderServiceUtils::load_action(int32 actionID)
{
	datapool pool = ICoreServiceUtils::get_datapool(false, true);
	if (actionID <= 0 || !pool.defined())
		return cstring();
	if (pool.dbc() && !pool.soaped()) {
		std::unique_ptr<database::query> q(pool.dbc()->new_query());
		return PlaceHolderAction(actionID, PlaceHolderAction::kUntyped, q.get(), true).statement;
	}
	return PlaceHolderAction(actionID, PlaceHolderAction::kUntyped, cstring(), cstring(), cstring(), pool, true)
		.statement;
}

PlaceHolder* IPlaceHolderServiceUtils::find_placeholder(int32 plID)
{
	for (const auto& p : cache())
		if (p->ID == plID)
			return p.get();
	datapool pool = ICoreServiceUtils::get_datapool(false, true);
	if (!pool.defined())
		return nullptr;
	std::unique_ptr<PlaceHolder> made;
	if (pool.dbc() && !pool.soaped()) {
		std::unique_ptr<database::query> q(pool.dbc()->new_query());
		made = std::make_unique<PlaceHolder>(plID, q.get(), false, pool.fInfos.hasObjectName,
			pool.fInfos.hasPlaceholderPrefix);
	} else if (pool.xmled()) {
		made.reset(PlaceHolder::read_xml(pool, plID, false, ICoreServiceUtils::get_treebuffer(),
			ICoreServiceUtils::get_xmlindex(), ICoreServiceUtils::get_xmlentities()));
	}
	if (!made)
		return nullptr;
	cache().push_back(std::move(made));
	return cache().back().get();
}

ErrorCode IPlaceHolderServiceUtils::define_tag(IDataLinkDataTagTextAttr* tag, ctextmodel* textModel, int32 startPos,
	int32 placeHolderID, const idtype& ID, int type)
{
	const long pid = static_cast<long>(placeHolderID);
	if (!tag) {
		wlog("# Error : Cannot set defintion for place holder %ld, internal data object found.\n", pid);
		return 802;
	}
	if (placeHolderID == -2) {
		tag->SetPlaceholderID(0);
	} else {
		const PlaceHolder* p = find_placeholder(placeHolderID);
		if (!p) {
			wlog("# Error : Cannot set defintion for place holder %ld, place holder definition not found.\n", pid);
			return 909;
		}
		const int32 r = p->relatedTo;
		if (type == kTextPlaceholder && r != 1 && r != 7 && r != 8 && r != 9) {
			wlog("# Error : Cannot set defintion for place holder %ld, place holder not of type "
				 "text/multitext/table/crossref.\n",
				pid);
			return 909;
		}
		if (type == kFramePlaceholder && r != 2 && r != 3 && r != 6) {
			wlog("# Error : Cannot set defintion for place holder %ld, place holder not of type "
				 "textframe/imageframe/multiframe.\n",
				pid);
			return 909;
		}
		p->SetTag(tag, textModel, startPos);
	}
	tag->SetID(ID);
	return 0;
}

void IPlaceHolderServiceUtils::release_placeholders() { cache().clear(); }

int32 IPlaceHolderServiceUtils::cached() { return static_cast<int32>(cache().size()); }

int32 IPlaceHolderServiceUtils::first_watched(int type, cstring& name)
{
	name = cstring();
	for (const auto& p : cache()) {
		if (p->ID == 0 || !p->fWatched)
			continue;
		const int32 r = p->relatedTo;
		const bool text = r == 1 || r == 7 || r == 8;
		const bool frame = r == 2 || r == 3 || r == 6;
		if ((type == kTextPlaceholder && text) || (type == kFramePlaceholder && frame)) {
			name = p->name;
			return p->ID;
		}
	}
	return -1;
}

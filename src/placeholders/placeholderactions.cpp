// The action lists of the placeholder service: the actions of an action
// class as the user sees them, with their short names and menu tree.

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>

#include "db/query.h"
#include "placeholders/placeholderservice.h"
#include "services/coreservices.h"
#include "xmldb/cxmltree.h"

namespace {

// The class -123 stands for the classes 1 to 13, 27, 29, 32 and 125.
constexpr int32 kActionClassSet = -123;

// With isActionID set, classid is itself an action id and goes into ids without a query. Otherwise
// the select is put together by several send calls, and the bound values must follow the question
// marks in order.
bool read_pool_actions(database::query* q, PlaceHolderActions* actions, int32 classid, bool isActionID, SInt32 user)
{
	std::vector<SInt32> ids;
	if (isActionID) {
		ids.push_back(static_cast<SInt32>(classid));
	} else {
		if (classid == kActionClassSet) {
			q->send("select a.ID from actions a, userxdomain x where ((a.ClassID > 0 and a.ClassID < 14) or "
					"a.ClassID = 27 or a.ClassID = 29 or a.ClassID = 32 or a.ClassID = 125)");
		} else {
			q->send("select a.ID from actions a, userxdomain x where a.ClassID = ?");
			*q << static_cast<SInt32>(classid);
		}
		// User 0 passes the domain test by the first comparison; for other users an action needs
		// domain 0 or one of the user's own domains. The four values fill the marks in turn: user
		// = 0, domainID = 0, UserID = user.
		q->send(" and (? = ? or a.domainID = ? or a.domainID = x.domainID) and x.UserID = ?");
		*q << user << static_cast<SInt32>(0) << static_cast<SInt32>(0) << user;
		q->send(" order by a.sequencenr, a.name");
		SInt32 id = 0;
		*q >> id;
		if (!q->execute(0, true))
			return false;
		// The join gives a row for each domain of the user, so a domain 0 action comes back three
		// times for a user with three domains. Keeping the first one also keeps the sorted order.
		while (q->fetch())
			if (std::find(ids.begin(), ids.end(), id) == ids.end())
				ids.push_back(id);
	}
	for (const SInt32 id : ids)
		actions->insert(new PlaceHolderAction(static_cast<int32>(id), PlaceHolderAction::kUntyped, q, true), -1);
	return true;
}

bool read_folder_actions(datapool pool, PlaceHolderActions* actions, int32 classid, bool isActionID)
{
	cxmltree tree("actions.xml", pool, false, ICoreServiceUtils::get_treebuffer(), ICoreServiceUtils::get_xmlindex(),
		ICoreServiceUtils::get_xmlentities(), pool.datafiles(), cxml::kParserDefault);
	tree.send("xmlget id, name, sequencenr, inputdocumentation, outputdocumentation");
	tree.send(" node actions.action");
	if (isActionID) {
		tree.send(" where id = ");
		tree.send(static_cast<SInt32>(classid));
	} else if (classid == kActionClassSet) {
		tree.send(" where id != 0 and ((classid > 0 and classid < 14) or classid = 27 or classid = 29 or "
				  "classid = 32 or classid = 125)");
	} else {
		tree.send(" where id != 0 and classid = ");
		tree.send(static_cast<SInt32>(classid));
	}
	tree.send(" orderby sequencenr, name");
	SInt32 id = 0, seq = 0;
	cstring name, docuIn, docuOut;
	// The targets are bound in the order of the xmlget list; seq is read only to hold its place
	// there.
	tree >> id >> name >> seq >> docuIn >> docuOut;
	if (!tree.execute(true))
		return false;
	while (tree.fetch())
		actions->insert(new PlaceHolderAction(static_cast<int32>(id), PlaceHolderAction::kUntyped, name, docuIn,
							docuOut, pool, true),
			-1);
	return true;
}

// "short##image##tip" in the input documentation.
void read_short_names(PlaceHolderActions* actions)
{
	clist_iterator<PlaceHolderAction> it(actions);
	for (PlaceHolderAction* a = it.first(); a; a = it.next()) {
		// "Save##12##Stores it" gives the short name "Save", the image id 12 (strtol stops at the
		// "#") and the tip "Stores it". Without any "##" the action keeps the fields it was built
		// with.
		const std::string docu(a->docuIn);
		const size_t first = docu.find("##");
		if (docu.empty() || first == std::string::npos)
			continue;
		a->shortName = cstring(docu.substr(0, first));
		const std::string rest = docu.substr(first + 2);
		a->frontRowImageID = static_cast<int32>(std::strtol(rest.c_str(), nullptr, 10));
		if (const size_t second = rest.find("##"); second != std::string::npos)
			a->tip = cstring(rest.substr(second + 2));
	}
}

// "a^b" gives "a" and "b". A name without "^" comes back as one part and a trailing "^" leaves an
// empty last part, so the result has at least one element.
std::vector<std::string> name_parts(const std::string& name)
{
	std::vector<std::string> parts;
	size_t from = 0;
	for (size_t at = name.find('^'); at != std::string::npos; at = name.find('^', from)) {
		parts.push_back(name.substr(from, at - from));
		from = at + 1;
	}
	parts.push_back(name.substr(from));
	return parts;
}

bool has_folder(PlaceHolderActions& list, const cstring& path)
{
	clist_iterator<PlaceHolderAction> it(&list);
	for (PlaceHolderAction* a = it.first(); a; a = it.next())
		if (a->ID == -1 && a->path == path)
			return true;
	return false;
}

// Names "Group^Subgroup^Action" become folder entries (id -1, their path
// ending in "^") in front of the first action below them.
void build_menu_tree(PlaceHolderActions* actions, datapool pool)
{
	std::vector<PlaceHolderAction*> old;
	{
		clist_iterator<PlaceHolderAction> it(actions);
		for (PlaceHolderAction* a = it.first(); a; a = it.next())
			old.push_back(a);
	}
	// The actions themselves are inserted again below, so they have to survive this call; only the
	// list is emptied.
	actions->clear(false);
	for (PlaceHolderAction* a : old) {
		const std::vector<std::string> parts = name_parts(std::string(a->name));
		if (parts.size() < 2) {
			actions->insert(a, -1);
			continue;
		}
		std::string path;
		// "A^B^C" makes the folders "A^" and "A^B^", then the action gets the path "A^B^C" and the
		// name "C". A following "A^B^D" finds both folders and adds only itself. A folder stands
		// where its group first appears; later actions of the group keep their own place in the
		// sequence.
		for (size_t k = 0; k < parts.size(); ++k) {
			path += parts[k];
			const bool last = k + 1 == parts.size();
			if (!last)
				path += "^";
			if (last) {
				a->path = cstring(path);
				a->name = cstring(parts[k]);
				actions->insert(a, -1);
			} else if (!has_folder(*actions, cstring(path))) {
				auto* folder =
					new PlaceHolderAction(-1, PlaceHolderAction::kUntyped, cstring(), cstring(), cstring(), pool, false);
				folder->path = cstring(path);
				actions->insert(folder, -1);
			}
		}
	}
}

}  // namespace

bool IPlaceHolderServiceUtils::load_actions(PlaceHolderActions* actions, int32 classid, bool createSubEntries,
	bool isActionID)
{
	datapool pool = ICoreServiceUtils::get_datapool(false, true);
	if (!pool.defined() || !actions)
		return false;
	bool result = false;
	if (pool.dbc() && !pool.soaped()) {
		std::unique_ptr<database::query> q(pool.dbc()->new_query());
		if (!q)
			return false;
		result = read_pool_actions(q.get(), actions, classid, isActionID, pool.dbc()->get_user_id());
	} else if (pool.xmled()) {
		result = read_folder_actions(pool, actions, classid, isActionID);
	}
	if (!result)
		return false;
	// Runs before the menu tree is built, while the list holds no new folder entries. The list is
	// not emptied at the start, so actions the caller already had in it pass through both steps as
	// well.
	read_short_names(actions);
	if (createSubEntries)
		build_menu_tree(actions, pool);
	return true;
}

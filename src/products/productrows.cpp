/*
 * Gives scripts the product:: and productlist:: calls: two tables tie script names to functions
 * that read the arguments, work through IProductsServiceUtils and return a number, a text or a
 * handle. Products and lists travel as handles of the running interpreter. The shared map
 * stHolders counts the list places of a product and notes its registration; free_if_unheld deletes
 * the product once both are gone and no caller lends it. A list filled directly must therefore
 * pass through list_handle before a script gets it, and later changes go through put, take_out or
 * empty_list.
 */
#include "products/productrows.h"

#include <iterator>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/cfile.h"
#include "db/database.h"
#include "db/datapool.h"
#include "db/query.h"
#include "edit/document/docscript.h"
#include "edit/frame/framerules.h"
#include "import/csvparser.h"
#include "placeholders/linkcodes.h"
#include "placeholders/taglinkservice.h"
#include "products/build_request.h"
#include "script/document/docscript_rows.h"
#include "script/interpreter/alloctypes.h"
#include "script/runtime/datapoolrows.h"
#include "script/runtime/intlists.h"
#include "script/runtime/unsupported.h"
#include "script/runtime/valueargs.h"
#include "script/runtime/valuexml.h"
#include "script/runtime/xmlqueryrows.h"
#include "sdk/uid.h"
#include "services/vomragroups.h"
#include "xml/cxml.h"
#include "xml/xmlnode.h"
#include "xmldb/cxmltree.h"

namespace product {

namespace {

using script::callargs;
using script::cinterpreter;
using PS = IProductsServiceUtils;

constexpr int64_t kParameterMissingErr = 1115;
constexpr int64_t kInvalidObjectErr = 1217;

// --- who holds a product ---

// The lists a product sits in (one count per place) and whether a handle of
// the run names it with a registration. Products the rows never saw have
// no entry.
struct holders {
	// Counts places, not lists: a product appended twice to one list through put adds 2.
	int inLists = 0;
	bool handled = false;
};
// Keyed by address, so an entry must go before its product is deleted. Otherwise a new product at
// the same address would inherit old counts.
std::unordered_map<record*, holders> stHolders;

// The products callers lend to the runs now going on.
std::vector<const lent_products*> stLent;

bool is_lent(record* p)
{
	for (const lent_products* l : stLent)
		if (l->holds(p))
			return true;
	return false;
}

// Deletes p when nothing holds it any more; a product lent by a caller
// stays the caller's.
void free_if_unheld(record* p)
{
	// A product without an entry counts as unheld. For a lent product the entry still goes, but
	// the object stays.
	auto it = stHolders.find(p);
	if (it != stHolders.end() && (it->second.inLists > 0 || it->second.handled))
		return;
	if (it != stHolders.end())
		stHolders.erase(it);
	if (!is_lent(p))
		PS::release_product(p);
}

// The deleter of a product's registration.
void drop_product(void* pp)
{
	// Runs when the interpreter ends the registration. A product that still sits in a list
	// survives this and is deleted later, when its last list place goes.
	record* p = static_cast<record*>(pp);
	stHolders[p].handled = false;
	free_if_unheld(p);
}

// A null product becomes handle 0, which is how first and next tell a script that there is nothing
// more.
int64_t product_handle(cinterpreter& ip, record* p)
{
	if (!p)
		return 0;
	const int64_t h = ip.alloc(script::kProduct, p, &drop_product);
	stHolders[p].handled = true;
	return h;
}

// A product of the run unless stack: stack products get a handle the run
// does not free.
int64_t new_product_handle(cinterpreter& ip, record* p, bool stack)
{
	if (!stack)
		return product_handle(ip, p);
	// Tracked without a deleter and without setting handled, so neither the end of the run nor a
	// plain product::release frees it; product::release needs its second argument set.
	return ip.space().track(script::kProduct, p, nullptr);
}

// Ends the run's registration of p without deleting it.
void end_handle(cinterpreter& ip, record* p)
{
	// Does nothing for a product without a registration. The flag is cleared here because the
	// release is asked not to delete, and free_if_unheld relies on the flag to see that the handle
	// is gone.
	auto it = stHolders.find(p);
	if (it == stHolders.end() || !it->second.handled)
		return;
	it->second.handled = false;
	ip.release(script::kProduct, p, false, true);
}

void counted_in(record* p) { ++stHolders[p].inLists; }

// One place of p in a list less.
void counted_out(record* p)
{
	// Stays at 0 and makes no entry for an unknown product. Nothing is freed here; callers follow
	// with free_if_unheld or give the product a handle.
	auto it = stHolders.find(p);
	if (it != stHolders.end() && it->second.inLists > 0)
		--it->second.inLists;
}

// Empties l; with deleteItems its products lose the run's handles and go
// unless another list holds them, else only products that nothing holds
// any more go.
void empty_list(cinterpreter* ip, list* l, bool deleteItems)
{
	// The products are gathered first, because the list must be empty of them before any is
	// deleted.
	std::vector<record*> items;
	for (record* p = l->first(); p; p = l->next())
		items.push_back(p);
	// The base class version, told not to delete: whether a product goes is decided one by one
	// below.
	l->clist::clear(false);
	for (record* p : items) {
		// A product counted twice drops from 2 to 1 on its first turn and is kept, then to 0 on
		// the second, where it can be deleted.
		counted_out(p);
		if (deleteItems && ip)
			end_handle(*ip, p);
		free_if_unheld(p);
	}
}

// The deleter of a list's registration: the run ends.
void drop_list(void* pl)
{
	// No interpreter and no forced deletion: products that still have a handle stay for
	// drop_product. Lists and products can therefore be dropped in either order at the end of a
	// run, and the last holder deletes.
	list* l = static_cast<list*>(pl);
	empty_list(nullptr, l, false);
	delete l;
}

// Lists from the loaders and the XML readers were filled with insert, which counts nothing, so
// their products are counted here. The walk uses the list's own cursor and leaves it moved.
int64_t list_handle(cinterpreter& ip, list* l)
{
	for (record* p = l->first(); p; p = l->next())
		if (!stHolders.contains(p) || stHolders[p].inLists == 0)
			counted_in(p);
	return ip.alloc(script::kProductList, l, &drop_list);
}

// Counts the place only after the insert succeeded. A refused product keeps its count and its
// owner.
bool put(list* l, record* p, int32 pos, bool allowDoubles)
{
	if (!PS::insertinto_productlist(l, p, pos, allowDoubles))
		return false;
	counted_in(p);
	return true;
}

record* product_arg(const callargs& a, int i) { return a.object<record>(i, script::kProduct); }
list* list_arg(const callargs& a, int i) { return a.object<list>(i, script::kProductList); }

// A plain cast of the script's number. The script functions ask selector_type, or check the range
// in load_value, before they use the result.
PS::value_selector selector(int64_t sel) { return static_cast<PS::value_selector>(sel); }

int32 number_of(record* p, PS::value_selector sel) { return PS::productvalue_number(p, sel); }
cstring text_of(record* p, PS::value_selector sel) { return PS::productvalue_text(p, sel); }

void set_number(record* p, PS::value_selector sel, int32 n) { PS::set_productvalue(p, sel, n, cstring(), nullptr, nullptr); }
void set_text(record* p, PS::value_selector sel, const cstring& s) { PS::set_productvalue(p, sel, 0, s, nullptr, nullptr); }

// --- XML form ---

enum class field { number, text, forceDelete };
// One row ties an element name to a selector and says how the value is written.
struct xmlfield {
	const char* name;
	PS::value_selector sel;
	field kind;
};

// Elements are written in the order of these rows. The names are part of the XML that scripts and
// files exchange, so a changed spelling changes the format.
const xmlfield kFields[] = {
	{"classId", PS::classid, field::number},
	{"column1", PS::row1, field::text},
	{"column2", PS::row2, field::text},
	{"docId", PS::docid, field::number},
	{"gridElementId", PS::elementid, field::number},
	{"gridElementName", PS::element, field::text},
	{"gridId", PS::gridid, field::number},
	{"gridName", PS::grid, field::text},
	{"gridElmentId", PS::elementid, field::number},
	{"forceDelete", PS::toDelete, field::forceDelete},
	{"id", PS::id, field::number},
	{"id2", PS::id2, field::number},
	{"id3", PS::id3, field::number},
	{"stringId", PS::stringid, field::text},
	{"masterPage", PS::masterpage, field::text},
	{"pageItemId", PS::pageitemid, field::number},
	{"preRuleId", PS::pre_ruleid, field::number},
	{"postRuleId", PS::post_ruleid, field::number},
	{"documentPosition", PS::docposition, field::number},
	{"toDelete", PS::toDelete, field::number},
	{"start", PS::start, field::number},
	{"end", PS::end, field::number},
	{"type", PS::type, field::number},
	{"tagId1", PS::tagID1, field::number},
	{"tagId2", PS::tagID2, field::number},
	{"pageType", PS::pagetype, field::number},
	{"preRuleParams", PS::pre_ruleparams, field::text},
	{"postRuleParams", PS::post_ruleparams, field::text},
	{"adParams", PS::adparams, field::text},
	{"snippetAttribute", PS::snippet_attr, field::text},
};

}  // namespace

// A null product still gives the root element, without children. Products inside a list are
// written with suppressType set, since the list's root carries the type.
XMLNode* product_to_node(record* p, const cstring& rootElementName, bool suppressType)
{
	XMLNode* root = valuexml::new_element(rootElementName, "cscript-product", suppressType);
	if (!p)
		return root;
	for (const xmlfield& f : kFields) {
		switch (f.kind) {
		case field::number: valuexml::add_element(root, f.name, SInt64(number_of(p, f.sel))); break;
		case field::text: valuexml::add_element(root, f.name, text_of(p, f.sel)); break;
		case field::forceDelete:
			// Written as a word, while the toDelete row writes the same value as a number: a
			// marked product has true here and 1 there.
			valuexml::add_element(root, f.name, cstring(number_of(p, f.sel) ? "true" : "false"));
			break;
		}
	}
	return root;
}

cstring product_to_xml(record* p, const cstring& rootElementName)
{
	return valuexml::write_root(product_to_node(p, rootElementName, false));
}

// A null list and an empty one give the same result, a root element with no children.
cstring productlist_to_xml(list* l, const cstring& rootElementName, const cstring& typeName)
{
	XMLNode* root = valuexml::new_element(rootElementName, typeName, false);
	if (l) {
		clist_iterator<record> it(l);
		for (record* p = it.first(); p; p = it.next())
			root->insert_child(product_to_node(p, "product", true));
	}
	return valuexml::write_root(root);
}

// Works on a new product that belongs to the caller. A null node is allowed; the values are then
// set from empty texts.
record* product_from_node(XMLNode* node)
{
	record* p = static_cast<record*>(PS::create_product(nullptr));
	for (const xmlfield& f : kFields) {
		XMLNode* e = node ? valuexml::find_element(node, f.name) : nullptr;
		const cstring value = e ? valuexml::node_text(e) : cstring();
		if (f.kind == field::text)
			set_text(p, f.sel, value);
		else
			set_number(p, f.sel, static_cast<int32>(SInt64(value)));
	}
	return p;
}

// Stays null if the reader does not come to call the function, and product::from_xml then returns
// handle 0.
record* product_from_xml(const cstring& text)
{
	record* p = nullptr;
	valuexml::read_document(text, [&](XMLNode* top) { p = product_from_node(top); });
	return p;
}

list* productlist_from_xml(const cstring& text)
{
	auto* l = static_cast<list*>(PS::create_productlist());
	// insert deletes a product whose id is already listed when the list forbids doubles, so
	// nothing here may keep the pointer. Counting waits for list_handle.
	valuexml::read_items(text, "product", [&](XMLNode* n) { l->insert(product_from_node(n), kNoPosition); });
	return l;
}

namespace {

// --- product:: ---

// The buffer product::to_xml and productlist::to_xml share.
scvalues::text_holder stXmlText;
// The text of product::gets.
scvalues::text_holder stGetsText;

int64_t PR_alloc(cinterpreter& ip, callargs& a)
{
	return new_product_handle(ip, static_cast<record*>(PS::create_product(nullptr)), a.integer(0) != 0);
}

// Goes through create_product rather than copy_product, so the clone also gets the build facts
// such as layer, tags and type.
int64_t PR_clone(cinterpreter& ip, callargs& a)
{
	record* p = product_arg(a, 0);
	if (!p)
		return 0;
	return new_product_handle(ip, static_cast<record*>(PS::create_product(p)), a.integer(1) != 0);
}

// Stack flag or not, a product goes only when no list holds it, and the
// run's registration of it ends first, so nothing is deleted twice.
int64_t PR_release(cinterpreter& ip, callargs& a)
{
	record* p = product_arg(a, 0);
	if (!p)
		return 0;
	// contains is asked first because the index operator would create an entry for a product that
	// has none.
	const bool registered = stHolders.contains(p) && stHolders[p].handled;
	if (!registered && a.integer(1) == 0)
		return 0;  // not the run's: left alone
	end_handle(ip, p);
	ip.space().end_object(script::kProduct, p);
	// A product that still sits in a list is kept, although the script's handle to it has ended.
	free_if_unheld(p);
	return 0;
}

// The target keeps its identity as an object but loses its list of inserted frames, as
// copy_product does not take frames over.
int64_t PR_copy(cinterpreter&, callargs& a)
{
	record* s = product_arg(a, 0);
	record* d = product_arg(a, 1);
	if (!s || !d)
		return kParameterMissingErr;
	PS::copy_product(s, d);
	return 0;
}

// A selector of another type gives 0 instead of an error, so a script cannot tell this from a
// stored 0.
int64_t PR_get(cinterpreter&, callargs& a)
{
	record* p = product_arg(a, 0);
	const PS::value_selector sel = selector(a.integer(1));
	if (!p || PS::selector_type(sel) != PS::kNumber)
		return 0;
	return number_of(p, sel);
}

int64_t PR_gets(cinterpreter& ip, callargs& a)
{
	record* p = product_arg(a, 0);
	const PS::value_selector sel = selector(a.integer(1));
	// A null product or a selector that is not a text gives an empty text, not a null result.
	const cstring s = p && PS::selector_type(sel) == PS::kText ? text_of(p, sel) : cstring();
	return scvalues::hold_text(ip, stGetsText, s.c_str());
}

int64_t PR_get_itemref(cinterpreter&, callargs& a)
{
	record* p = product_arg(a, 0);
	const PS::value_selector sel = selector(a.integer(1));
	UIDRef* out = a.object<UIDRef>(2, script::kUIDRef);
	if (!out)
		return 0;
	// Starts empty and is stored in every case once there is a target, so a failed read clears
	// what the script's variable held before.
	UIDRef ref;
	if (p && PS::selector_type(sel) == PS::kFrame) {
		int32 n = 0;
		cstring s;
		PS::get_productvalue(p, sel, n, s, &ref, nullptr);
	}
	*out = ref;
	return 0;
}

int64_t PR_get_itemlist(cinterpreter&, callargs& a)
{
	record* p = product_arg(a, 0);
	const PS::value_selector sel = selector(a.integer(1));
	UIDList* out = a.object<UIDList>(2, script::kItemlist);
	if (!out)
		return 0;
	// Same rule as for a single frame: with a target given, a wrong selector or a null product
	// leaves the script with an empty list.
	UIDList frames;
	if (p && PS::selector_type(sel) == PS::kFrameList) {
		int32 n = 0;
		cstring s;
		PS::get_productvalue(p, sel, n, s, nullptr, &frames);
	}
	*out = frames;
	return 0;
}

// The selector's type decides how the third argument is read: as text, frame, frame list or, for
// the rest, a number. The result is 1 with or without a product.
int64_t PR_set(cinterpreter&, callargs& a)
{
	record* p = product_arg(a, 0);
	const PS::value_selector sel = selector(a.integer(1));
	if (!p)
		return 1;
	switch (PS::selector_type(sel)) {
	case PS::kText: set_text(p, sel, cstring(a.str(2).c_str())); break;
	case PS::kFrame: {
		const UIDRef* r = a.object<UIDRef>(2, script::kUIDRef);
		UIDRef ref = r ? *r : UIDRef();
		PS::set_productvalue(p, sel, 0, cstring(), &ref, nullptr);
		break;
	}
	case PS::kFrameList: {
		const UIDList* l = a.object<UIDList>(2, script::kItemlist);
		// A missing list is passed on as an empty one, not as null, so the product ends up owning
		// an empty frame list.
		UIDList frames = l ? *l : UIDList();
		PS::set_productvalue(p, sel, 0, cstring(), nullptr, &frames);
		break;
	}
	default: set_number(p, sel, static_cast<int32>(a.integer(2))); break;
	}
	return 1;
}

int64_t PR_to_xml(cinterpreter& ip, callargs& a)
{
	record* p = product_arg(a, 0);
	if (!p)
		return 0;
	// The root element is named product unless the script gives another name.
	const cstring xml = product_to_xml(p, cstring(a.str(1, "product").c_str()));
	if (xml.empty())
		return 0;
	return scvalues::hold_text(ip, stXmlText, xml.c_str());
}

int64_t PR_from_xml(cinterpreter& ip, callargs& a)
{
	std::string text;
	if (!a.text(0, text))
		return 0;
	return product_handle(ip, product_from_xml(cstring(text.c_str())));
}

// --- productlist:: ---

int64_t PL_alloc(cinterpreter& ip, callargs&) { return list_handle(ip, static_cast<list*>(PS::create_productlist())); }

// Deleting is the default. A product that another list holds survives even then, but the script's
// handle to it ends.
int64_t PL_clear(cinterpreter& ip, callargs& a)
{
	if (list* l = list_arg(a, 0))
		empty_list(&ip, l, a.integer(1, 1) != 0);
	return 0;
}

int64_t PL_release(cinterpreter& ip, callargs& a)
{
	if (list* l = list_arg(a, 0)) {
		// Emptied here while the interpreter is at hand: drop_list works without one and could not
		// end the handles of the products.
		empty_list(&ip, l, a.integer(1, 1) != 0);
		ip.release(script::kProductList, l, true, false);
	}
	return 0;
}

int64_t PL_length(cinterpreter&, callargs& a)
{
	list* l = list_arg(a, 0);
	return l ? l->length() : 0;
}

// The product at the index (the cursor there when setpos); 0 outside.
int64_t nth(cinterpreter& ip, list* l, int64_t i, bool setpos)
{
	// Indexes start at 0, so a list of three accepts 0 to 2. The test on the 64-bit value comes
	// before the cast, which could otherwise wrap a large index into the range.
	if (!l || i < 0 || i >= l->length())
		return 0;
	return product_handle(ip, l->get_object(static_cast<SInt32>(i), setpos));
}

int64_t PL_get(cinterpreter& ip, callargs& a)
{
	if (a.count() < 2)
		return script::SI_missing_ptr_(ip, a);
	return nth(ip, list_arg(a, 0), a.integer(1), false);
}

int64_t PL_get_nth(cinterpreter& ip, callargs& a) { return nth(ip, list_arg(a, 0), a.integer(1), a.integer(2) != 0); }

int64_t PL_get_pos(cinterpreter&, callargs& a)
{
	list* l = list_arg(a, 0);
	record* p = product_arg(a, 1);
	// Starting from kNoPosition lets a missing list, a missing product and a product not in the
	// list all come out as -1.
	const SInt32 pos = l && p ? l->get_pos(p, a.integer(2) != 0) : kNoPosition;
	return pos == kNoPosition ? -1 : pos;
}

int64_t PL_append(cinterpreter&, callargs& a)
{
	list* l = list_arg(a, 0);
	record* p = product_arg(a, 1);
	if (!l || !p)
		return 0;
	// Doubles are allowed unless the third argument is 0. A refused product stays with the script.
	return put(l, p, -1, a.integer(2, 1) != 0) ? 1 : 0;
}

int64_t PL_insert(cinterpreter&, callargs& a)
{
	list* l = list_arg(a, 0);
	record* p = product_arg(a, 1);
	// An error number here, while append gives 0 for the same case; 1 and 0 below report whether
	// the list took the product.
	if (!l || !p)
		return kInvalidObjectErr;
	return put(l, p, static_cast<int32>(a.integer(2)), a.integer(3, 1) != 0) ? 1 : 0;
}

int64_t PL_seek(cinterpreter&, callargs& a)
{
	list* l = list_arg(a, 0);
	return l && PS::seek_productlist(l, static_cast<int32>(a.integer(1))) ? 1 : 0;
}

// Takes p out of l; the script gets it (a handle of the run).
int64_t take_out(cinterpreter& ip, list* l, record* p)
{
	// The handle is made before the list's count goes, so the product has a holder at each step
	// and is not lost if the script ignores the result.
	if (!p)
		return 0;
	l->remove_object(p);
	const int64_t h = product_handle(ip, p);
	counted_out(p);
	return h;
}

int64_t PL_remove(cinterpreter& ip, callargs& a)
{
	list* l = list_arg(a, 0);
	record* p = product_arg(a, 1);
	// Membership is tested first. Without that, a product from another list would lose one of its
	// counts and could be deleted while that list still points at it.
	if (!l || !p || l->get_pos(p) == kNoPosition)
		return 0;
	return take_out(ip, l, p);
}

int64_t PL_remove_pos(cinterpreter& ip, callargs& a)
{
	list* l = list_arg(a, 0);
	const int64_t i = a.integer(1);
	// The bounds match those of nth: from 0 up to one below the length.
	if (!l || i < 0 || i >= l->length())
		return 0;
	return take_out(ip, l, l->get_object(static_cast<SInt32>(i)));
}

// first, next, prev and last share the one cursor kept in the list. Emptying the list or using it
// as a source for add_all moves that cursor too, so a script should not mix them within a loop.
int64_t PL_first(cinterpreter& ip, callargs& a)
{
	list* l = list_arg(a, 0);
	return l ? product_handle(ip, l->first()) : 0;
}

int64_t PL_next(cinterpreter& ip, callargs& a)
{
	list* l = list_arg(a, 0);
	return l ? product_handle(ip, l->next()) : 0;
}

int64_t PL_prev(cinterpreter& ip, callargs& a)
{
	list* l = list_arg(a, 0);
	return l ? product_handle(ip, l->prev()) : 0;
}

int64_t PL_last(cinterpreter& ip, callargs& a)
{
	list* l = list_arg(a, 0);
	return l ? product_handle(ip, l->last()) : 0;
}

// Both lists hold the products afterwards (each is deleted once, by the
// last holder); with removeFromSource the source lets them go.
int64_t PL_add_all(cinterpreter&, callargs& a)
{
	list* target = list_arg(a, 0);
	list* source = list_arg(a, 1);
	if (!target || !source)
		return kParameterMissingErr;
	// Collected before anything is added. If target and source are the same list, appending during
	// the walk would keep giving it new items to visit.
	std::vector<record*> items;
	for (record* p = source->first(); p; p = source->next())
		items.push_back(p);
	for (record* p : items)
		put(target, p, -1, true);
	// put has already raised the counts, so letting the source go does not delete the products.
	// Without an interpreter their handles stay valid as well.
	if (a.integer(2) != 0)
		empty_list(nullptr, source, false);
	return 0;
}

int64_t PL_save(cinterpreter&, callargs&) { return 0; }

// An empty list still gives a root element; only a missing list gives 0.
int64_t PL_to_xml(cinterpreter& ip, callargs& a)
{
	list* l = list_arg(a, 0);
	if (!l)
		return 0;
	const cstring xml = productlist_to_xml(l, cstring(a.str(1, "products").c_str()),
		cstring(a.str(2, "cscript-products").c_str()));
	return scvalues::hold_text(ip, stXmlText, xml.c_str());
}

int64_t PL_from_xml(cinterpreter& ip, callargs& a)
{
	std::string text;
	if (!a.text(0, text))
		return 0;
	return list_handle(ip, productlist_from_xml(cstring(text.c_str())));
}

// --- productlist::load ---

enum source_type { kXmlFile = 1, kCsvFile = 2, kConnection = 3, kXmlTree = 4 };

// Selectors above this one are not loaded.
constexpr int64_t kLastLoaded = PS::stringid;

// One value of a loaded row: the text selectors take the text, the others
// its number.
void load_value(record* p, int64_t sel, const cstring& v)
{
	// Selectors outside the range are ignored, which lets a caller pass them without checking.
	if (sel < 1 || sel > kLastLoaded)
		return;
	if (PS::selector_type(selector(sel)) == PS::kText)
		set_text(p, selector(sel), v);
	else
		set_number(p, selector(sel), static_cast<int32>(SInt64(v)));
}

// The rows of an executed statement, one product each; fetch reads the next
// row into the columns.
template <class Fetch>
list* rows_to_list(const std::vector<int64_t>& bound, std::vector<cstring>& cols, Fetch fetch)
{
	// bound and cols run in parallel: cols[i] holds the value for bound[i]. fetch overwrites the
	// same columns for each row, so the values go into the product before the next call.
	auto* l = static_cast<list*>(PS::create_productlist());
	while (fetch()) {
		record* p = static_cast<record*>(PS::create_product(nullptr));
		for (size_t i = 0; i < bound.size(); ++i)
			load_value(p, bound[i], cols[i]);
		l->insert(p, kNoPosition);
	}
	return l;
}

// Fields are matched to selectors by position and no statement is used. A path that does not exist
// or names a folder gives null, which the script sees as 0.
list* load_csv(const cstring& path, const std::vector<int64_t>& selectors)
{
	cfile fi(path);
	if (!fi.exists() || fi.is_folder())
		return nullptr;
	csvoptions o;
	o.fielddelimiter = ';';
	o.quote = '"';
	o.linedelimiter = -13;
	csvparser csv(fi, o);
	auto* l = static_cast<list*>(PS::create_productlist());
	while (csv.next_row()) {
		record* p = static_cast<record*>(PS::create_product(nullptr));
		size_t i = 0;
		StringList* row = csv.current();
		// Ends with the shorter side: two fields and four selectors set two values, and surplus
		// fields are dropped. A negative selector still uses up its field, so it can skip a
		// column; load_statement drops such selectors before binding.
		for (cstring* v = row->first(); v && i < selectors.size(); v = row->next(), ++i)
			load_value(p, selectors[i], *v);
		l->insert(p, kNoPosition);
	}
	return l;
}

// The statement with its tags replaced (no story, no frame).
cstring with_tags(const std::string& cmd)
{
	cstring out;
	// If the replacement reports nothing, the command is used as it was given.
	if (!ITagLinkServiceUtils::replace_tags(cstring(cmd.c_str()), out, nullptr, 0, 0, UIDRef()))
		return cstring(cmd.c_str());
	return out;
}

// Shared by XML trees and database queries, which offer the same send, bind and fetch calls. The
// order counts: statement first, then one target per column, then the run. A failed run gives
// null, while a run without rows gives an empty list.
template <class Engine>
list* load_statement(Engine& e, const cstring& cmd, const std::vector<int64_t>& selectors, bool (*run)(Engine&))
{
	std::vector<int64_t> bound;
	for (int64_t s : selectors)
		if (s >= 1 && s <= kLastLoaded)
			bound.push_back(s);
	// Sized before binding and not changed after it, because fetch writes into these very strings
	// and a resize could move them.
	std::vector<cstring> cols(bound.size());
	e.send(cmd);
	for (cstring& c : cols)
		e >> c;
	if (!run(e))
		return nullptr;
	return rows_to_list(bound, cols, [&] { return e.fetch(); });
}

// Plain functions give load_statement one way to start either engine, whatever default arguments
// its execute has.
bool run_tree(cxmltree& t) { return t.execute(); }
bool run_query(database::query& q) { return q.execute(); }

list* load_xml_file(const cstring& path, const cstring& cmd, const std::vector<int64_t>& selectors)
{
	cfile fi(path);
	if (!fi.exists() || fi.is_folder())
		return nullptr;
	const script::data_services& ds = script::dataservices();
	// Each service pointer may be unset, and the tree then gets null in its place.
	cxmltree t(path, script::current_pool(), false, ds.treebuffer ? ds.treebuffer() : nullptr,
		ds.xmlindex ? ds.xmlindex() : nullptr, ds.entities ? ds.entities() : nullptr,
		ds.datafiles ? ds.datafiles() : nullptr, cxml::kParserDefault);
	return load_statement(t, cmd, selectors, &run_tree);
}

list* load_connection(datapool* pool, const cstring& cmd, const std::vector<int64_t>& selectors)
{
	if (!pool || !pool->dbc())
		return nullptr;
	// The query lives until load_statement has read all rows, then goes with this function.
	std::unique_ptr<database::query> q(pool->dbc()->new_query());
	if (!q)
		return nullptr;
	return load_statement(*q, cmd, selectors, &run_query);
}

// Format 1 loads the four id parts, format 2 adds the page item, and format 3 takes the selectors
// from the script's list. The source type then picks the reader, and anything that cannot be
// loaded gives 0.
int64_t PL_load(cinterpreter& ip, callargs& a)
{
	const int64_t sourceType = a.integer(0);
	const int64_t format = a.integer(2, 1);
	std::string cmd;
	// An empty command counts as no command, so passing an empty text gets the default statement
	// where there is one.
	const bool hasCmd = a.text(3, cmd) && !cmd.empty();
	std::vector<int64_t> selectors;
	if (format == 1 || format == 2) {
		selectors = {PS::id, PS::id2, PS::id3, PS::stringid};
		if (format == 2)
			selectors.push_back(PS::pageitemid);
		// The columns of the default statements stand in the same order as the selectors above,
		// since values are matched by position alone. A change to one needs the same change to the
		// other.
		if (!hasCmd && (sourceType == kXmlFile || sourceType == kXmlTree))
			cmd = format == 1 ? "xmlget ID,ID2,ID3,StringID node products.product"
							  : "xmlget ID,ID2,ID3,StringID,Pageitemid node products.product";
	} else if (format == 3) {
		LongintListCl* values = a.object<LongintListCl>(4, script::kCLList);
		if (!hasCmd || !values)
			return 0;
		for (SInt32 i = 0; i < values->length(); ++i) {
			// A 0 ends the list early: 1, 2, 0, 3 gives two selectors.
			const SInt64 v = values->get_object(i);
			if (v == 0)
				break;
			selectors.push_back(v);
		}
	} else {
		return 0;
	}
	list* l = nullptr;
	switch (sourceType) {
	case kXmlFile: l = load_xml_file(cstring(a.str(1).c_str()), with_tags(cmd), selectors); break;
	case kCsvFile: l = load_csv(cstring(a.str(1).c_str()), selectors); break;
	case kConnection:
		// Databases have no default statement, so the script must bring one for every format.
		if (!hasCmd)
			return 0;
		l = load_connection(a.object<datapool>(1, script::kDatapool), with_tags(cmd), selectors);
		break;
	case kXmlTree: {
		cxmltree* t = script::xmltree_arg(a, 1);
		if (!t || cmd.empty())
			return 0;
		l = load_statement(*t, with_tags(cmd), selectors, &run_tree);
		break;
	}
	default: return 0;
	}
	// Null means that loading failed; a source without rows gives a handle to an empty list.
	return l ? list_handle(ip, l) : 0;
}

// --- placing lists onto documents ---

// Error texts handed to scripts are cut to this many characters; a longer
// one keeps its beginning and ends in "...".
constexpr size_t kMessageMax = 8191;

std::string script_message(const cstring& m)
{
	std::string s(m.c_str());
	// A text of 9000 characters keeps its first 8188 and gets three dots, which makes 8191 in all.
	if (s.size() > kMessageMax)
		s = s.substr(0, kMessageMax - 3) + "...";
	return s;
}

// The build engine's form of a layer word: the named kinds and the except
// and behind words get its prefix, any other word is a layer name.
cstring layer_word(const std::string& w)
{
	// The first two words must match exactly, the others by their beginning: background gets the
	// prefix, while backgrounds is taken as a layer name.
	if (w == "invisibles" || w == "background" || w.starts_with("except") || w.starts_with("behind"))
		return cstring(("ab++#--" + w).c_str());
	return cstring(w.c_str());
}

// The layer words come last because their number is open.
constexpr int kEstablishMessage = 10;
constexpr int kFirstLayerWord = 11;

int64_t PL_establish(cinterpreter&, callargs& a)
{
	const bool hasMessage = a.has(kEstablishMessage);
	if (hasMessage)
		a.write_text(kEstablishMessage, std::string());
	PS::EstablishData edata{UIDRef()};
	// Reading stops at the first missing, unreadable or empty word, so words behind an empty one
	// have no effect.
	for (int i = kFirstLayerWord; a.has(i); ++i) {
		std::string w;
		if (!a.text(i, w) || w.empty())
			break;
		edata.ignoreLayers.insert(new cstring(layer_word(w)));
	}
	const UIDRef* doc = a.object<UIDRef>(1, script::kUIDRef);
	// The call builds into the front document when it names none.
	build_request request;
	request.list = list_arg(a, 0);
	request.document = document_or_front(doc ? *doc : UIDRef());
	request.startPage = static_cast<int32>(a.integer(2, -1));
	request.layer = cstring(a.str(3).c_str());
	request.pageTemplate = static_cast<int32>(a.integer(4));
	request.defaultPageItem = static_cast<int32>(a.integer(5));
	request.options = build_options(static_cast<int32>(a.integer(6)));
	request.preScript = static_cast<int32>(a.integer(7));
	// The request keeps just the address of edata, which lives in this function. Both must last
	// until establish_products returns.
	request.edata = &edata;
	cstring errmess;
	const ErrorCode err = PS::establish_products(request, errmess);
	// Written after success too, so the script's variable then holds whatever text the build left,
	// often none; the returned number tells whether it failed.
	if (hasMessage)
		a.write_text(kEstablishMessage, script_message(errmess));
	return err;
}

// The found list becomes the run's own and its products are counted in, as with a loaded list.
// Without a document the result is 0.
int64_t PL_get_established(cinterpreter& ip, callargs& a)
{
	const UIDRef doc = document::scriptable::query_docref(ip, a, 0);
	if (!doc)
		return 0;
	const UIDRef* behind = a.object<UIDRef>(2, script::kUIDRef);
	clist* found = PS::get_products_of_document(doc, static_cast<int32>(a.integer(1, 1)), behind ? *behind : UIDRef(),
		a.integer(3, 1) != 0);
	return found ? list_handle(ip, static_cast<list*>(found)) : 0;
}

// The arguments of productlist::reorganize behind the document.
enum reorganize_arg { kReorgList = 1, kReorgBehind, kReorgPage, kReorgFlags, kReorgMessage, kReorgFailed };

int64_t PL_reorganize(cinterpreter& ip, callargs& a)
{
	const UIDRef doc = document::scriptable::query_docref(ip, a, 0);
	if (!doc)
		return linkcodes::kDocNotFoundErr;
	const UIDRef* behind = a.object<UIDRef>(kReorgBehind, script::kUIDRef);
	cstring errmess;
	// -1 is what the script reads if the call names no failed item.
	int32 failed = -1;
	const ErrorCode err = PS::reorganize(doc, list_arg(a, kReorgList), behind ? *behind : UIDRef(),
		static_cast<int32>(a.integer(kReorgPage)), static_cast<uint32>(a.integer(kReorgFlags, 0x10000)), errmess,
		failed, cstring());
	// Both outputs are optional and are written after success and failure alike.
	if (a.has(kReorgMessage))
		a.write_text(kReorgMessage, std::string(errmess.c_str()));
	if (a.has(kReorgFailed))
		a.put_int(kReorgFailed, failed);
	return err;
}

// itemlist::convert_to_trailer (importer, frames): the frames of a build
// script handed to the running engine (gImporter, the handle the check-size
// script is given), then made one new product group of volatile frames. -1
// for no engine: 0, a plain number or a handle of anything else.
int64_t IL_convert_to_trailer(cinterpreter&, callargs& a)
{
	// Any kind of object is accepted here, because the engine is known by its plain number and has
	// no handle type of its own.
	const SInt64 importer = reinterpret_cast<SInt64>(a.object(0, script::kNoType));
	if (importer == 0)
		return -1;
	const UIDList* given = a.object<UIDList>(1, script::kItemlist);
	if (!given || given->IsEmpty())
		return 0;
	// Works on a copy, so all steps below see the same frames even if the script's list changes
	// during them.
	const UIDList frames = *given;
	const ErrorCode result = PS::add_to_gridframes(importer, frames);
	if (result == 0) {
		for (int32 i = 0; i < frames.Length(); i++)
			frame::set_volatile(frames.GetRef(i), 1);
		// Old groups of the frames are resolved before the new one is made. Nothing of this
		// happens if the engine refused the frames, and its result is handed back.
		DataPanelGroupServices::resolve_vomragroup(frames, false);
		DataPanelGroupServices::create_vomragroup(frames, true, false, 0);
	}
	return result;
}

using script::int_;
using script::string_;

// The names are what scripts write, so renaming one breaks the scripts that call it.
const script::INTRINSIC kProductIntrinsics[] = {
	{"product::alloc", PR_alloc, int_},
	{"product::clone", PR_clone, int_, 1, 0},
	{"product::release", PR_release, int_},
	{"product::copy", PR_copy, int_, 2, kParameterMissingErr},
	{"product::get", PR_get, int_, 2, 0},
	{"product::gets", PR_gets, string_, 2, 0},
	{"product::get_itemref", PR_get_itemref, int_, 2, kParameterMissingErr},
	{"product::get_itemlist", PR_get_itemlist, int_, 2, kParameterMissingErr},
	{"product::set", PR_set, int_, 3, 0},
	{"product::to_xml", PR_to_xml, string_},
	{"product::from_xml", PR_from_xml, int_},
	{"itemlist::convert_to_trailer", IL_convert_to_trailer, int_, 2, kParameterMissingErr},
};

const script::INTRINSIC kProductListIntrinsics[] = {
	{"productlist::alloc", PL_alloc, int_},
	{"productlist::release", PL_release, int_},
	{"productlist::clear", PL_clear, int_, 1, kParameterMissingErr},
	{"productlist::length", PL_length, int_},
	{"productlist::get", PL_get, int_},
	{"productlist::get_nth", PL_get_nth, int_, 2, 0},
	{"productlist::get_pos", PL_get_pos, int_, 2, 0},
	{"productlist::append", PL_append, int_, 2, 0},
	{"productlist::insert", PL_insert, int_, 3, kParameterMissingErr},
	{"productlist::seek", PL_seek, int_, 2, kParameterMissingErr},
	{"productlist::remove", PL_remove, int_, 2, 0},
	{"productlist::remove_pos", PL_remove_pos, int_, 2, 0},
	{"productlist::first", PL_first, int_},
	{"productlist::next", PL_next, int_},
	{"productlist::prev", PL_prev, int_},
	{"productlist::last", PL_last, int_},
	{"productlist::add_all", PL_add_all, int_, 2, kParameterMissingErr},
	{"productlist::save", PL_save, int_},
	{"productlist::load", PL_load, int_, 2, 0},
	{"productlist::establish", PL_establish, int_, 1, 0},
	{"productlist::get_established", PL_get_established, int_},
	{"productlist::reorganize", PL_reorganize, int_},
	{"productlist::to_xml", PL_to_xml, string_},
	{"productlist::from_xml", PL_from_xml, int_},
};

}  // namespace

// Passing a list in here gives it to the run, which deletes it at its end through drop_list. A
// null list gives 0.
int64_t productlist_handle(cinterpreter& ip, list* l) { return l ? list_handle(ip, l) : 0; }

// The counts are taken from the arrays, so a new row is picked up without further change.
const script::rowtable kProductRows = {kProductIntrinsics, std::size(kProductIntrinsics)};
const script::rowtable kProductListRows = {kProductListIntrinsics, std::size(kProductListIntrinsics)};

// Stores its own address, so the object must stay where it is for as long as it lives. Create it
// before the run starts and let it go after the run has dropped its handles, or the run may delete
// the caller's products.
lent_products::lent_products(std::initializer_list<list*> lists, record* p) : fLists(lists), fProduct(p)
{
	stLent.push_back(this);
}

lent_products::~lent_products()
{
	// Removes this object's address wherever it stands, so nested loans may end in any order.
	std::erase(stLent, this);
}

// Looks into the lists at the moment of the question. A product the script took out of a lent list
// is no longer covered by that list, and one it added is. Null lists are passed over.
bool lent_products::holds(record* p) const
{
	if (p == fProduct)
		return true;
	for (list* l : fLists)
		if (l && l->get_pos(p) != kNoPosition)
			return true;
	return false;
}

}  // namespace product

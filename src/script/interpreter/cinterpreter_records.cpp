// The interpreter's construction, the records of the objects a script
// holds (handles, their kinds and
// levels, who frees them) and the argument API of the built-ins (callargs):
// the part of the interpreter that the script rows call.
#include "script/interpreter/cinterpreter.h"

#include <string>
#include <unordered_map>

#include "base/corestate.h"
#include "base/cstring.h"
#include "script/interpreter/scriptspace.h"
#include "script/interpreter/scriptvalues.h"

namespace script {

namespace {

// Kinds whose objects a run never frees: their records only disappear.
bool never_freed(alloc_type t)
{
	return t == kNoType || t == kAppleScript || t == kScrap || t == kRectListList || t == kAsset;
}

cinterpreter::elements_fn stElements[kTypedAlloc + 1] = {};

// The own-result holders of built-ins, by name: a text and a String.
struct holder {
	std::string text;
	int64_t view = 0;
	cstring* str = nullptr;
	int64_t strHandle = 0;
};
std::unordered_map<std::string, holder>& holders()
{
	static auto* h = new std::unordered_map<std::string, holder>();  // lives until exit
	return *h;
}

}  // namespace

// ---------------------------------------------------------------- callargs

float callargs::real(int i) const { return ffrom(value(i)); }

int64_t callargs::integer(int i, int64_t def) const
{
	if (!has(i))
		return def;
	return type(i) == float_ ? float_to_int(ffrom(value(i))) : value(i);
}

float callargs::number(int i, float def) const
{
	if (!has(i))
		return def;
	return type(i) == float_ ? ffrom(value(i)) : static_cast<float>(value(i));
}

std::string callargs::str(int i, const char* def) const
{
	std::string_view s;
	if (!text_view(i, s) || s.empty())
		return def ? def : "";
	return std::string(s);
}

bool callargs::put_slot(int i, int64_t asInt, float asFloat, bool isFloat) const
{
	const int64_t address = value(i);
	unsigned char* p = address ? fIp.space().resolve(address, 8) : nullptr;
	if (!p)
		return false;
	uint8_t declared = none_;
	if (fIp.find_by_addr(address, nullptr, &declared))
		isFloat = declared == float_;
	const int64_t slot = isFloat ? fbits(asFloat) : asInt;
	memcpy(p, &slot, 8);
	return true;
}

bool callargs::put_int(int i, int64_t v) const { return put_slot(i, v, static_cast<float>(v), false); }

bool callargs::put_real(int i, double f) const
{
	const float v = static_cast<float>(f);
	return put_slot(i, float_to_int(v), v, true);
}

bool callargs::get_int(int i, int64_t& v) const
{
	const int64_t address = value(i);
	const unsigned char* p = address ? fIp.space().resolve(address, 8) : nullptr;
	if (!p)
		return false;
	int64_t slot = 0;
	memcpy(&slot, p, 8);
	uint8_t declared = none_;
	const bool isFloat = fIp.find_by_addr(address, nullptr, &declared) && declared == float_;
	v = isFloat ? float_to_int(ffrom(slot)) : slot;
	return true;
}

int64_t callargs::text_result(const std::string& s) const { return fIp.own_result(*this, s); }

void* callargs::object(int i, int objectKind) const { return fIp.space().tracked(value(i), objectKind); }

void* callargs::typed_object(int i, const std::string& typeID) const
{
	void* o = object(i, kTypedAlloc);
	return o && fIp.typed_name(o) == typeID ? o : nullptr;
}

bool callargs::text(int i, std::string& out) const
{
	std::string_view v;
	const bool found = text_view(i, v);
	out.assign(v);
	return found;
}

bool callargs::text_view(int i, std::string_view& out) const
{
	out = std::string_view();
	const int64_t v = value(i);
	if (v == 0 || i < 0 || i >= count())
		return false;
	switch (type(i)) {
	case cstring_: {
		const std::string* s = fIp.string_object(v);
		if (!s)
			return false;
		out = *s;
		return true;
	}
	case int_:
	case char_:
	case string_:
		return fIp.space().text_view(v, out);
	default:
		return false;
	}
}

int64_t callargs::write_text(int i, const std::string& s) const
{
	const int64_t v = value(i);
	if (type(i) == cstring_) {
		std::string* o = fIp.string_object(v);
		if (!o)
			return -1;
		*o = s;
		return static_cast<int64_t>(s.size());
	}
	const int64_t room = fIp.space().room(v);
	if (v == 0 || room <= 0)
		return -1;
	size_t n = s.size();
	if (n + 1 > static_cast<size_t>(room)) {
		n = static_cast<size_t>(room) - 1;
		while (n > 0 && (static_cast<unsigned char>(s[n]) & 0xC0) == 0x80)
			--n;  // never cut inside a character
		wlog("# %s: result cut to %zu of %zu bytes\n", fName.c_str(), n, s.size());
	}
	unsigned char* p = fIp.space().resolve(v, n + 1);
	memcpy(p, s.data(), n);
	p[n] = 0;
	return static_cast<int64_t>(n);
}

// ---------------------------------------------------------------- run

cinterpreter::cinterpreter(int min_script_space, const std::string& name, int32_t id)
	: fName(name), fID(id), fScriptMin(min_script_space < 1024 ? 1024 : min_script_space), fSpace(&process_space())
{
}

cinterpreter::~cinterpreter() { clear_allocs(); }

std::string* cinterpreter::string_object(int64_t handle)
{
	return static_cast<cstring*>(fSpace->tracked(handle, kString));
}

int64_t cinterpreter::new_string(const std::string& text) { return alloc(kString, new cstring(text)); }

int64_t cinterpreter::own_result(const callargs& args, const std::string& text) { return own_text(args.name(), text); }

int64_t cinterpreter::own_text(const std::string& key, const std::string& text)
{
	holder& h = holders()[key];
	h.text = text;
	if (fSpace->room(h.view) < 0) {
		const uint32_t saved = fSpace->set_owner(scriptspace::kProcess);
		h.view = fSpace->view(&h.text);
		fSpace->set_owner(saved);
	}
	return h.view;
}

int64_t cinterpreter::own_string(const callargs& args, const std::string& text)
{
	holder& h = holders()[args.name()];
	if (!h.str)
		h.str = new cstring();
	h.str->assign(text);
	if (fSpace->tracked(h.strHandle, kString) != h.str) {
		const uint32_t saved = fSpace->set_owner(scriptspace::kProcess);
		h.strHandle = fSpace->track(kString, h.str, nullptr);
		fSpace->set_owner(saved);
	}
	return h.strHandle;
}

// ---------------------------------------------------------------- registration records

void cinterpreter::set_list_elements(alloc_type listKind, elements_fn fn)
{
	if (element_kind(listKind) != kNoType)
		stElements[listKind] = fn;
}

alloc_type cinterpreter::element_kind(alloc_type listKind)
{
	switch (listKind) {
	case kProductList: return kProduct;
	case kPublicationList: return kPublication;
	case kWorkflowStatusList: return kWorkflowStatus;
	case kParameterList: return kParameter;
	case kPublicationTypeList: return kPublicationType;
	case kPlanningList: return kPlanning;
	default: return kNoType;
	}
}

int64_t cinterpreter::track_record(alloc_type type, void* data, DeallocFunction freeit, const std::string* typeID)
{
	if (!data) {
		// A record with no object: it frees nothing and no release finds it.
		allocrec r;
		r.type = type;
		r.data = nullptr;
		r.level = stLevel;
		fAllocs.push_back(std::move(r));
		return 0;
	}
	// An earlier record of the same kind and object leaves the list; the
	// object stays (it is the one being registered).
	const auto old = fAllocIndex.find({data, type});
	if (old != fAllocIndex.end())
		end_record(old->second, false, true);
	const int64_t h = fSpace->track(type, data, nullptr);
	if (!h) {
		if (fRunOwner)
			error(MEMERR);
		return 0;
	}
	allocrec r;
	r.type = type;
	r.data = data;
	r.level = stLevel;
	r.dealloc = freeit;
	if (typeID)
		r.typeID = *typeID;
	fAllocs.push_back(std::move(r));
	fAllocIndex[{data, type}] = std::prev(fAllocs.end());
	return h;
}

int64_t cinterpreter::alloc(alloc_type type, void* data, DeallocFunction freeit)
{
	return track_record(type, data, freeit, nullptr);
}

int64_t cinterpreter::alloc(const std::string& typeID, void* data, DeallocFunction deallocFunc)
{
	return track_record(kTypedAlloc, data, deallocFunc, &typeID);
}

std::string cinterpreter::typed_name(void* data) const
{
	const auto it = fAllocIndex.find({data, kTypedAlloc});
	return it == fAllocIndex.end() ? std::string() : it->second->typeID;
}

void cinterpreter::end_elements(const allocrec& r)
{
	const alloc_type ek = element_kind(r.type);
	if (ek == kNoType || !stElements[r.type] || !r.data)
		return;
	std::vector<void*> elems;
	stElements[r.type](r.data, elems);
	for (void* el : elems) {
		const auto it = fAllocIndex.find({el, ek});
		if (it != fAllocIndex.end()) {
			fAllocs.erase(it->second);
			fAllocIndex.erase(it);
		}
		fSpace->end_object(ek, el);  // also one handed over earlier
	}
}

void cinterpreter::end_record(std::list<allocrec>::iterator it, bool freeit, bool keepEntry)
{
	const allocrec r = *it;
	if (r.data)
		fAllocIndex.erase({r.data, r.type});
	fAllocs.erase(it);
	if (!r.data)
		return;
	if (keepEntry)
		fSpace->keep(fSpace->handle_of(r.type, r.data));
	else
		fSpace->end_object(r.type, r.data);
	if (!freeit || !r.dealloc || never_freed(r.type))
		return;
	end_elements(r);
	r.dealloc(r.data);
}

void cinterpreter::release(alloc_type type, void* data, bool mustDeleteData, bool suppressAutoDelete)
{
	if (!data)
		return;
	// With suppressAutoDelete the object is left alone and its entry ends:
	// the code that takes it frees it itself (list elements), so no handle
	// may reach it any more. globalize is the hand-over that keeps the entry.
	// For the fixed kinds suppressAutoDelete alone decides the freeing; the
	// kind kTypedAlloc matches a typed record of any type name, whose release
	// function runs only with mustDeleteData as well.
	const auto it = fAllocIndex.find({data, type});
	if (it != fAllocIndex.end())
		end_record(it->second, !suppressAutoDelete && (type != kTypedAlloc || mustDeleteData), false);
}

void cinterpreter::release(const std::string& typeID, void* data, bool mustDeleteData, bool suppressAutoDelete)
{
	if (!data)
		return;
	const auto it = fAllocIndex.find({data, kTypedAlloc});
	if (it != fAllocIndex.end() && it->second->typeID == typeID)
		end_record(it->second, mustDeleteData && !suppressAutoDelete, false);
}

void cinterpreter::globalize(alloc_type type, void* data)
{
	if (!data)
		return;
	const auto it = fAllocIndex.find({data, type});
	if (it != fAllocIndex.end())
		end_record(it->second, false, true);
}

void cinterpreter::release_allocs_of_level(int64_t level)
{
	// Lists of the level first give up their elements, so those are freed
	// once, by their list.
	for (auto it = fAllocs.begin(); it != fAllocs.end(); ++it)
		if (it->level == level && element_kind(it->type) != kNoType && !never_freed(it->type) && it->dealloc)
			end_elements(*it);
	std::vector<std::pair<void*, int>> keys;
	for (auto it = fAllocs.rbegin(); it != fAllocs.rend(); ++it)
		if (it->level == level && it->data)
			keys.emplace_back(it->data, it->type);
	fAllocs.remove_if([level](const allocrec& r) { return !r.data && r.level == level; });
	for (const auto& k : keys) {
		const auto it = fAllocIndex.find(k);  // a release function may have ended it
		if (it != fAllocIndex.end())
			end_record(it->second, true, false);
	}
}

void cinterpreter::clear_allocs()
{
	for (auto it = fAllocs.begin(); it != fAllocs.end(); ++it)
		if (element_kind(it->type) != kNoType && !never_freed(it->type) && it->dealloc)
			end_elements(*it);
	while (!fAllocs.empty())
		end_record(fAllocs.begin(), true, false);
}

int64_t cinterpreter::handle_of(alloc_type type, void* data) { return data ? fSpace->handle_of(type, data) : 0; }

alloc_type cinterpreter::alloc_type_of(int64_t handle)
{
	const int k = fSpace->kind_of(handle);
	return k >= 0 && k <= kTypedAlloc ? static_cast<alloc_type>(k) : kNoType;
}

}  // namespace script

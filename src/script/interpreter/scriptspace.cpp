#include "script/interpreter/scriptspace.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>

namespace script {

namespace {

struct acceptance {
	int given;
	void* (*convert)(void*);
};
std::unordered_multimap<int, acceptance>& accepted()
{
	static auto* table = new std::unordered_multimap<int, acceptance>();
	return *table;
}

constexpr uint64_t kSlotBits = 20, kGenBits = scriptspace::kHandleGenBits;
constexpr uint64_t kMaxSlots = uint64_t{1} << kSlotBits;
constexpr uint16_t kGenMask = (1u << kGenBits) - 1;
constexpr size_t kQuarantine = 1024;
// A memory entry that ends keeps its room up to this many bytes for the next
// entry of its slot.
constexpr size_t kKeptEntryBytes = 64;

int64_t make_handle(uint32_t slot, uint16_t gen)
{
	return static_cast<int64_t>((uint64_t{slot} << (32 + kGenBits)) | (uint64_t{gen} << 32));
}

}  // namespace

// (in line: every entry of a run is made here)
[[gnu::always_inline]] inline int64_t scriptspace::make(entry*& e)
{
	uint32_t slot;
	// Freed slots wait in line (oldest reused first, and only while more
	// than kQuarantine wait), so a slot's generation comes round again
	// only after millions of allocations: stale handles stay stale.
	if (fFreeSlots.size() > kQuarantine || (!fFreeSlots.empty() && fEntries.size() >= kMaxSlots)) {
		slot = fFreeSlots.front();
		fFreeSlots.pop_front();
	} else {
		if (fEntries.size() >= kMaxSlots)
			return 0;
		fEntries.emplace_back();
		slot = static_cast<uint32_t>(fEntries.size() - 1);
	}
	e = &fEntries[slot];
	e->gen = static_cast<uint16_t>((e->gen + 1) & kGenMask);
	if (e->gen == 0)
		e->gen = 1;
	e->owner = fOwner;
	owned_at(slot);
	++fLive;
	return make_handle(slot, e->gen);
}

void scriptspace::slot_line::grow()
{
	std::vector<uint32_t> wider(std::max<size_t>(64, 2 * ring.size()));
	for (size_t i = 0; i < count; ++i)
		wider[i] = ring[(head + i) & (ring.size() - 1)];
	ring.swap(wider);
	mask = ring.size() - 1;
	head = 0;
}

bool scriptspace::can_make(size_t n) const
{
	// make grows the table up to kMaxSlots, then takes the slots waiting.
	return kMaxSlots - std::min<uint64_t>(fEntries.size(), kMaxSlots) + fFreeSlots.size() >= n;
}

void scriptspace::find_span(uint32_t slot)
{
	size_t at = fSpans.size();
	while (at > 0 && fSpans[at - 1].owner != fOwner)
		--at;
	if (at == 0) {
		fSpans.push_back({fOwner, slot, slot});
		fSpanAt = fSpans.size() - 1;
		return;
	}
	fSpanAt = --at;
	owner_span& s = fSpans[at];
	s.low = std::min(s.low, slot);
	s.high = std::max(s.high, slot);
}

int64_t scriptspace::alloc(size_t size)
{
	unsigned char* bytes = nullptr;
	return alloc(size, &bytes);
}

int64_t scriptspace::alloc(size_t size, unsigned char** bytes)
{
	entry* e = nullptr;
	const int64_t h = make(e);
	*bytes = nullptr;
	if (h) {
		e->k = kMemory;
		unsigned char* const at = e->bytes.take(size);
		if (size == 8)
			memset(at, 0, 8);
		else if (size)
			memset(at, 0, size);
		*bytes = at;
	}
	return h;
}

int64_t scriptspace::alloc_text(std::string_view text)
{
	entry* e = nullptr;
	const int64_t h = make(e);
	if (h) {
		// The bytes of alloc, the text written into them in place.
		e->k = kMemory;
		unsigned char* const at = e->bytes.take(text.size() + 1);
		if (!text.empty())  // an empty view may have no bytes at all
			memcpy(at, text.data(), text.size());
		at[text.size()] = 0;
	}
	return h;
}

int64_t scriptspace::pin(size_t size)
{
	const uint32_t saved = set_owner(kProcess);
	const int64_t h = alloc(size);
	set_owner(saved);
	return h;
}

int64_t scriptspace::view(std::string* text)
{
	entry* e = nullptr;
	const int64_t h = text ? make(e) : 0;
	if (h) {
		e->k = kView;
		e->text = text;
	}
	return h;
}

int64_t scriptspace::alloc_object(int objectKind, int64_t payload)
{
	entry* e = nullptr;
	const int64_t h = make(e);
	if (h) {
		e->k = kObject;
		e->objectKind = objectKind;
		e->payload = payload;
	}
	return h;
}

scriptspace::entry* scriptspace::find(int64_t handle, uint32_t& offset)
{
	if (handle <= 0)
		return nullptr;
	const uint64_t u = static_cast<uint64_t>(handle);
	const uint64_t slot = u >> (32 + kGenBits);
	const uint16_t gen = static_cast<uint16_t>((u >> 32) & kGenMask);
	if (slot == 0 || slot >= fEntries.size())
		return nullptr;
	entry& e = fEntries[slot];
	if (e.k == kFree || e.gen != gen)
		return nullptr;
	offset = static_cast<uint32_t>(u & 0xffffffffu);
	return &e;
}

// (in line: a run's end frees most of its entries here)
[[gnu::always_inline]] inline void scriptspace::free_slot(entry* e, uint32_t slot)
{
	e->k = kFree;
	e->owner = kProcess;
	e->bytes.clear(kKeptEntryBytes);
	fFreeSlots.push_back(slot);
	--fLive;
	++fEnded;
}

void scriptspace::end(entry* e, bool freeObject)
{
	void* object = e->object;
	const deleter_fn deleter = e->deleter;
	const int64_t objectView = object ? e->payload : 0;
	std::vector<int64_t>* inside = e->inside;
	e->inside = nullptr;
	if (object)
		fTracked.erase({object, e->objectKind});
	if (e->held) {
		e->held = false;
		--fHeld;
	}
	e->text = nullptr;
	e->payload = 0;
	e->object = nullptr;
	e->deleter = nullptr;
	free_slot(e, static_cast<uint32_t>(e - fEntries.data()));
	if (objectView)
		release(objectView);  // a view of the object's text ends with it
	if (inside) {
		for (const int64_t h : *inside)
			hand_over(h);  // objects inside it end with it, unfreed
		delete inside;
	}
	if (freeObject && object && deleter)
		deleter(object);
}

void scriptspace::release(int64_t handle)
{
	uint32_t off;
	entry* e = find(handle, off);
	if (e)
		end(e, true);
}

int64_t scriptspace::track(int objectKind, void* object, deleter_fn deleter)
{
	if (!object)
		return 0;
	const auto it = fTracked.find({object, objectKind});
	if (it != fTracked.end()) {
		uint32_t off = 0;
		entry* e = find(it->second, off);
		if (e && e->owner == kProcess && fOwner != kProcess) {
			e->owner = fOwner;  // re-registered by a run: that run owns it again
			e->deleter = deleter;
			owned_at(static_cast<uint32_t>(e - fEntries.data()));
		}
		return it->second;
	}
	const int64_t h = alloc_object(objectKind, 0);
	if (h) {
		entry& e = fEntries[static_cast<uint64_t>(h) >> (32 + kGenBits)];
		e.object = object;
		e.deleter = deleter;
		fTracked.emplace(std::make_pair(object, objectKind), h);
	}
	return h;
}

int64_t scriptspace::handle_of(int objectKind, void* object) const
{
	const auto it = fTracked.find({object, objectKind});
	return it == fTracked.end() ? 0 : it->second;
}

void* scriptspace::tracked(int64_t handle, int objectKind)
{
	uint32_t off = 0;
	entry* e = find(handle, off);
	if (!e || e->k != kObject || !e->object || off != 0)
		return nullptr;
	if (e->objectKind == objectKind)
		return e->object;
	const auto range = accepted().equal_range(objectKind);
	for (auto it = range.first; it != range.second; ++it)
		if (it->second.given == e->objectKind)
			return it->second.convert ? it->second.convert(e->object) : e->object;
	return nullptr;
}

int64_t scriptspace::track_inside(int64_t parent, int objectKind, void* object)
{
	uint32_t off = 0;
	entry* p = find(parent, off);
	if (!p || p->k != kObject || !p->object || off != 0 || !object)
		return 0;
	const int64_t known = handle_of(objectKind, object);
	if (known)
		return known;
	const uint32_t saved = set_owner(p->owner);
	const int64_t h = track(objectKind, object, nullptr);
	set_owner(saved);
	p = find(parent, off);  // the table may have grown
	if (h && p) {
		if (!p->inside)
			p->inside = new std::vector<int64_t>();
		p->inside->push_back(h);
	}
	return h;
}

void scriptspace::accept_as(int asked, int given, void* (*convert)(void*))
{
	accepted().emplace(asked, acceptance{given, convert});
}

int scriptspace::kind_of(int64_t handle)
{
	uint32_t off = 0;
	entry* e = find(handle, off);
	return e && e->k == kObject && e->object && off == 0 ? e->objectKind : -1;
}

void scriptspace::hand_over(int64_t handle)
{
	uint32_t off = 0;
	entry* e = find(handle, off);
	if (e && e->object)
		end(e, false);
}

void scriptspace::keep(int64_t handle)
{
	uint32_t off = 0;
	entry* e = find(handle, off);
	if (e && e->object) {
		e->owner = kProcess;
		e->deleter = nullptr;
		// Its view and the objects inside it pass over with it.
		std::vector<int64_t> with = e->inside ? *e->inside : std::vector<int64_t>();
		with.push_back(e->payload);
		for (const int64_t h : with)
			if (entry* v = h ? find(h, off) : nullptr)
				v->owner = kProcess;
	}
}

void scriptspace::end_object(int objectKind, void* object)
{
	const int64_t h = handle_of(objectKind, object);
	if (h)
		hand_over(h);
}

int64_t scriptspace::object_view(int64_t handle, std::string* text)
{
	uint32_t off = 0;
	entry* e = find(handle, off);
	if (!e || e->k != kObject || !e->object || !text)
		return 0;
	if (e->payload) {
		entry* v = find(e->payload, off);
		if (v && v->text == text)
			return e->payload;
	}
	const uint32_t saved = set_owner(e->owner);
	const int64_t h = view(text);
	set_owner(saved);
	// view() may have grown the table: find the object's entry again.
	e = find(handle, off);
	if (e)
		e->payload = h;
	return h;
}

uint32_t scriptspace::set_owner(uint32_t owner)
{
	const uint32_t old = fOwner;
	fOwner = owner;
	return old;
}

void scriptspace::end_owner(uint32_t owner)
{
	if (owner == kProcess)
		return;
	// Highest slot first, as a walk of the whole table would end them. An
	// entry the owner gets while its entries end (a freeing that makes one)
	// is ended too when it lies below the slot ending then: the low end is
	// read again at every step. The high end is not: such an entry above it
	// is not reached, as a walk from the top that is already below it would
	// not reach it.
	const auto span = [this, owner]() -> owner_span* {
		for (owner_span& s : fSpans)
			if (s.owner == owner)
				return &s;
		return nullptr;
	};
	const owner_span* s = span();
	if (!s)
		return;  // no entry was ever the owner's
	// Only an ending (a freeing) changes the spans, and the table: the low
	// end (slot 0 is never used) and the table are read again after each.
	entry* table = fEntries.data();
	const entry* low = table + std::max<size_t>(s->low, 1);
	for (entry* e = table + s->high; e >= low; --e) {
		if (e->owner != owner || e->k == kFree)
			continue;
		// A memory entry (not held: a held one is the process's) frees
		// nothing, so the spans stay as they are.
		if (e->k == kMemory && !e->held) {
			free_slot(e, static_cast<uint32_t>(e - table));
			continue;
		}
		const size_t at = static_cast<size_t>(e - table);
		end(e, true);
		if (!(s = span()))
			break;
		table = fEntries.data();
		e = table + at;
		low = table + std::max<size_t>(s->low, 1);
	}
	for (size_t i = 0; i < fSpans.size(); ++i)
		if (fSpans[i].owner == owner) {
			fSpans.erase(fSpans.begin() + static_cast<std::ptrdiff_t>(i));
			break;
		}
}

scriptspace::~scriptspace()
{
	// The end of the run frees every object still tracked, newest first.
	for (size_t i = fEntries.size(); i > 1; --i)
		if (fEntries[i - 1].k != kFree && fEntries[i - 1].object)
			end(&fEntries[i - 1], true);
}

unsigned char* scriptspace::data_of(entry& e, size_t& size)
{
	if (e.k == kMemory) {
		size = e.bytes.size();
		return e.bytes.data();
	}
	if (e.k == kView && e.text) {
		size = e.text->size() + 1;  // the terminator is part of the view
		return reinterpret_cast<unsigned char*>(e.text->data());
	}
	size = 0;
	return nullptr;
}

unsigned char* scriptspace::resolve(int64_t handle, size_t len, bool* outside)
{
	uint32_t off = 0;
	entry* e = find(handle, off);
	if (outside)
		*outside = e != nullptr;
	size_t size = 0;
	unsigned char* p = e ? data_of(*e, size) : nullptr;
	if (!p || off > size || len > size - off)
		return nullptr;
	return p + off;
}

unsigned char* scriptspace::fixed_bytes(int64_t handle, size_t len)
{
	uint32_t off = 0;
	entry* e = find(handle, off);
	return e && e->k == kMemory ? resolve(handle, len) : nullptr;
}

int64_t scriptspace::room(int64_t handle)
{
	uint32_t off = 0;
	entry* e = find(handle, off);
	size_t size = 0;
	if (!e || !data_of(*e, size) || off > size)
		return -1;
	return static_cast<int64_t>(size - off);
}

bool scriptspace::read_text(int64_t handle, std::string& out)
{
	std::string_view v;
	const bool found = text_view(handle, v);
	out.assign(v);
	return found;
}

bool scriptspace::text_view(int64_t handle, std::string_view& out)
{
	out = std::string_view();
	uint32_t off = 0;
	entry* e = find(handle, off);
	size_t size = 0;
	const unsigned char* p = e ? data_of(*e, size) : nullptr;
	if (!p || off > size)
		return false;
	const size_t n = size - off;
	p += off;
	const void* z = n ? memchr(p, 0, n) : nullptr;
	out = std::string_view(reinterpret_cast<const char*>(p),
		z ? static_cast<size_t>(static_cast<const unsigned char*>(z) - p) : n);
	return true;
}

bool scriptspace::object(int64_t handle, int objectKind, int64_t& payload)
{
	uint32_t off = 0;
	entry* e = find(handle, off);
	if (!e || e->k != kObject || e->objectKind != objectKind || off != 0)
		return false;
	payload = e->payload;
	return true;
}

bool scriptspace::hold(int64_t handle, uint32_t owner)
{
	uint32_t off = 0;
	entry* e = find(handle, off);
	if (!e || off || e->owner != owner || owner == kProcess || (e->k != kMemory && e->k != kObject) || e->object)
		return false;
	e->owner = kProcess;
	e->held = true;
	++fHeld;
	return true;
}

int64_t scriptspace::renew(int64_t handle)
{
	uint32_t off = 0;
	entry* e = find(handle, off);
	return e && !off && e->held ? renewed(e) : 0;
}

int64_t scriptspace::renewed(entry* e)
{
	e->gen = static_cast<uint16_t>((e->gen + 1) & kGenMask);
	if (e->gen == 0)
		e->gen = 1;
	e->owner = fOwner;
	e->held = false;
	--fHeld;
	const auto slot = static_cast<uint32_t>(e - fEntries.data());
	owned_at(slot);
	++fEnded;  // (as far as handles tell, the entry ended)
	return make_handle(slot, e->gen);
}

unsigned char* scriptspace::renew_memory(int64_t& handle, size_t size)
{
	uint32_t off = 0;
	entry* e = find(handle, off);
	if (!e || off || !e->held || e->k != kMemory || e->bytes.size() != size || size == 0)
		return nullptr;
	handle = renewed(e);
	return e->bytes.data();
}

size_t scriptspace::size_of(int64_t handle)
{
	uint32_t off = 0;
	entry* e = find(handle, off);
	size_t size = 0;
	return e && data_of(*e, size) ? size : 0;
}

scriptspace& process_space()
{
	static scriptspace* space = new scriptspace();  // lives until exit
	return *space;
}

}  // namespace script

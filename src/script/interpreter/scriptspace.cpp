#include "script/interpreter/scriptspace.h"

#include <cstring>

namespace script {

namespace {

constexpr uint64_t kSlotBits = 20, kGenBits = 11;
constexpr uint64_t kMaxSlots = uint64_t{1} << kSlotBits;
constexpr uint16_t kGenMask = (1u << kGenBits) - 1;

int64_t make_handle(uint32_t slot, uint16_t gen)
{
	return static_cast<int64_t>((uint64_t{slot} << (32 + kGenBits)) | (uint64_t{gen} << 32));
}

}  // namespace

int64_t scriptspace::make(entry*& e)
{
	uint32_t slot;
	if (!fFreeSlots.empty()) {
		slot = fFreeSlots.back();
		fFreeSlots.pop_back();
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
	++fLive;
	return make_handle(slot, e->gen);
}

int64_t scriptspace::alloc(size_t size)
{
	entry* e = nullptr;
	const int64_t h = make(e);
	if (h) {
		e->k = kMemory;
		e->bytes.assign(size, 0);
	}
	return h;
}

int64_t scriptspace::alloc_text(const std::string& text)
{
	const int64_t h = alloc(text.size() + 1);
	if (h)
		memcpy(resolve(h, text.size() + 1), text.data(), text.size());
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

void scriptspace::end(entry* e, bool freeObject)
{
	void* object = e->object;
	const deleter_fn deleter = e->deleter;
	if (object)
		fTracked.erase({object, e->objectKind});
	e->k = kFree;
	e->bytes.clear();
	e->bytes.shrink_to_fit();
	e->payload = 0;
	e->object = nullptr;
	e->deleter = nullptr;
	fFreeSlots.push_back(static_cast<uint32_t>(e - fEntries.data()));
	--fLive;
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
	if (it != fTracked.end())
		return it->second;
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
	return e && e->k == kObject && e->objectKind == objectKind && off == 0 ? e->object : nullptr;
}

void scriptspace::hand_over(int64_t handle)
{
	uint32_t off = 0;
	entry* e = find(handle, off);
	if (e && e->object)
		end(e, false);
}

scriptspace::~scriptspace()
{
	// The end of the run frees every object still tracked, newest first.
	for (size_t i = fEntries.size(); i > 1; --i)
		if (fEntries[i - 1].k != kFree && fEntries[i - 1].object)
			end(&fEntries[i - 1], true);
}

unsigned char* scriptspace::resolve(int64_t handle, size_t len, bool* outside)
{
	uint32_t off = 0;
	entry* e = find(handle, off);
	if (outside)
		*outside = e != nullptr;
	if (!e || e->k != kMemory || off > e->bytes.size() || len > e->bytes.size() - off)
		return nullptr;
	return e->bytes.data() + off;
}

int64_t scriptspace::room(int64_t handle)
{
	uint32_t off = 0;
	entry* e = find(handle, off);
	if (!e || e->k != kMemory || off > e->bytes.size())
		return -1;
	return static_cast<int64_t>(e->bytes.size() - off);
}

bool scriptspace::read_text(int64_t handle, std::string& out)
{
	out.clear();
	const int64_t n = room(handle);
	if (n < 0)
		return false;
	if (n == 0)
		return true;
	const unsigned char* p = resolve(handle, 0);
	const void* z = memchr(p, 0, static_cast<size_t>(n));
	out.assign(reinterpret_cast<const char*>(p), z ? static_cast<size_t>(static_cast<const unsigned char*>(z) - p)
	                                                : static_cast<size_t>(n));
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

size_t scriptspace::size_of(int64_t handle)
{
	uint32_t off = 0;
	entry* e = find(handle, off);
	return e && e->k == kMemory ? e->bytes.size() : 0;
}

}  // namespace script

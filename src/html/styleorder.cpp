#include "html/styleorder.h"

#include <cstdint>
#include <functional>
#include <queue>
#include <unordered_set>

#include "document/cdocument.h"
#include "styles/cstyle.h"

namespace html {

namespace {

constexpr uint32_t kNone = UINT32_MAX;

// The entries placed so far as a forest: roots in the order appended, the
// children of an entry newest first, the order being its pre-order. Jump
// tables (up[k]: the ancestor 2^k levels up, a root its own) answer which of
// two entries comes first.
class placement_forest {
public:
	explicit placement_forest(size_t capacity)
	{
		while ((size_t(1) << fLevels) <= capacity)
			++fLevels;
		fUp.resize(fLevels);
	}

	// A new entry for the style at pos: a root at the end, or directly
	// behind the entry behind.
	uint32_t add(size_t pos, uint32_t behind)
	{
		const uint32_t node = static_cast<uint32_t>(fStyle.size());
		fStyle.push_back(pos);
		fChildren.emplace_back();
		fDepth.push_back(behind == kNone ? 0 : fDepth[behind] + 1);
		fUp[0].push_back(behind == kNone ? node : behind);
		for (size_t k = 1; k < fLevels; ++k)
			fUp[k].push_back(fUp[k - 1][fUp[k - 1][node]]);
		if (behind == kNone)
			fRoots.push_back(node);
		else
			fChildren[behind].push_back(node);
		return node;
	}

	// Whether the entry a comes before the entry b (a != b).
	bool before(uint32_t a, uint32_t b) const
	{
		if (fDepth[a] > fDepth[b]) {
			a = lift(a, fDepth[a] - fDepth[b]);
			if (a == b)
				return false;
		} else if (fDepth[b] > fDepth[a]) {
			b = lift(b, fDepth[b] - fDepth[a]);
			if (a == b)
				return true;
		}
		for (size_t k = fLevels; k-- > 0;) {
			if (fUp[k][a] != fUp[k][b]) {
				a = fUp[k][a];
				b = fUp[k][b];
			}
		}
		// Siblings now: roots in the order appended, children newest first.
		return fDepth[a] == 0 ? a < b : a > b;
	}

	// The style positions in pre-order.
	void read(std::vector<size_t>& out) const
	{
		std::vector<uint32_t> stack;
		for (uint32_t root : fRoots) {
			stack.push_back(root);
			while (!stack.empty()) {
				const uint32_t node = stack.back();
				stack.pop_back();
				out.push_back(fStyle[node]);
				for (uint32_t child : fChildren[node])
					stack.push_back(child);
			}
		}
	}

private:
	size_t fLevels = 1;
	std::vector<size_t> fStyle;
	std::vector<std::vector<uint32_t>> fChildren;
	std::vector<uint32_t> fRoots;
	std::vector<uint32_t> fDepth;
	std::vector<std::vector<uint32_t>> fUp;

	uint32_t lift(uint32_t node, uint32_t levels) const
	{
		for (size_t k = 0; levels; ++k, levels >>= 1)
			if (levels & 1)
				node = fUp[k][node];
		return node;
	}
};

}  // namespace

std::vector<size_t> style_order(const std::vector<const cstyle*>& styles)
{
	const size_t n = styles.size();
	// The styles based on each UID, in list order.
	std::unordered_map<int32, std::vector<size_t>> basedOn;
	for (size_t i = 0; i < n; ++i)
		if (!styles[i]->get_is_root() && styles[i]->GetBasedOn().uid != 0)
			basedOn[styles[i]->GetBasedOn().uid].push_back(i);
	enum : uint8_t { kWaiting, kQueued, kPlaced };
	std::vector<uint8_t> state(n, kWaiting);
	std::priority_queue<size_t, std::vector<size_t>, std::greater<size_t>> pass;
	std::vector<size_t> nextPass;
	for (size_t i = 0; i < n; ++i)
		if (styles[i]->get_is_root()) {
			state[i] = kQueued;
			pass.push(i);
		}
	placement_forest forest(n);
	// The first entry of each UID placed.
	std::unordered_map<int32, uint32_t> first;
	while (!pass.empty()) {
		while (!pass.empty()) {
			const size_t pos = pass.top();
			pass.pop();
			const cstyle* st = styles[pos];
			const uint32_t behind = st->get_is_root() ? kNone : first.at(st->GetBasedOn().uid);
			const uint32_t node = forest.add(pos, behind);
			state[pos] = kPlaced;
			auto [at, isNew] = first.emplace(st->fUIDRef.fUID.uid, node);
			if (!isNew) {
				// The new entry sits directly behind the one it is placed
				// behind: it comes first when that one does.
				if (behind != kNone && behind != at->second && forest.before(behind, at->second))
					at->second = node;
				continue;
			}
			auto children = basedOn.find(st->fUIDRef.fUID.uid);
			if (children == basedOn.end())
				continue;
			for (size_t c : children->second) {
				if (state[c] != kWaiting)
					continue;
				state[c] = kQueued;
				if (c > pos)
					pass.push(c);
				else
					nextPass.push_back(c);
			}
		}
		for (size_t c : nextPass)
			pass.push(c);
		nextPass.clear();
	}
	std::vector<size_t> order;
	order.reserve(n);
	forest.read(order);
	for (size_t i = 0; i < n; ++i)
		if (state[i] != kPlaced)
			order.push_back(i);
	return order;
}

based_on_index::based_on_index(cdocument& doc, PMIID iid, const UIDList& order)
{
	for (int32 i = 0; i < order.Length(); ++i) {
		cstyle* c = order[i].uid == 0 ? nullptr : doc.find_style(order[i], iid);
		if (!c)
			break;
		fChildren[c->GetBasedOn().uid].push_back(order[i]);
	}
}

UIDList based_on_index::based_on(IDataBase* db, const UID& styleUID) const
{
	UIDList result(db);
	std::unordered_set<int32> taken{ styleUID.uid };
	std::vector<UID> stack{ styleUID };
	while (!stack.empty()) {
		const UID current = stack.back();
		stack.pop_back();
		auto children = fChildren.find(current.uid);
		if (children == fChildren.end())
			continue;
		for (const UID& c : children->second) {
			if (taken.insert(c.uid).second) {
				result.Append(c);
				stack.push_back(c);
			}
		}
	}
	return result;
}

}  // namespace html

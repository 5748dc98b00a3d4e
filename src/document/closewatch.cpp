#include "document/closewatch.h"

#include <algorithm>
#include <vector>

namespace closewatch {

namespace {

// Lives until exit: documents closed by exit handlers still tell it.
std::vector<watch>& watches()
{
	static auto* list = new std::vector<watch>();
	return *list;
}

}  // namespace

void add(watch w)
{
	std::vector<watch>& list = watches();
	if (w && std::find(list.begin(), list.end(), w) == list.end())
		list.push_back(w);
}

void closing(const cdocument* doc)
{
	for (const watch w : watches())
		w(doc);
}

}  // namespace closewatch

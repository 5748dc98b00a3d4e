#include "base/idtype.h"

#include <new>
#include <utility>

#include "base/cscanner.h"

// --- idtype ---

idtype::idtype(SInt32 l1) : l1(l1), compares(1) {}

idtype::idtype(SInt32 l1, SInt32 l2) : l1(l1), l2(l2), compares(2) {}

idtype::idtype(SInt32 l1, SInt32 l2, SInt32 l3, const cstring& is1) : l1(l1), l2(l2), l3(l3), s1(is1), compares(3) {}

idtype::idtype(SInt32 l1, SInt32 l2, SInt32 l3, SInt32 l4) : l1(l1), l2(l2), l3(l3), l4(l4), compares(4) {}

idtype::idtype(const cstring& csv_id)
{
	cscanner scanner(csv_id, nullptr, true, cscanner::cplus, true, false, true, false);
	const bool skipWS = true;
	const bool escapes = true;

	// Up to three numbers, then a string, separated by commas; compares
	// counts the numbers read.
	SInt32* const numbers[] = {&l1, &l2, &l3};
	for (int i = 0; i < 3; ++i) {
		if (i > 0 && scanner.yylex(skipWS, escapes) != ',')
			return;
		if (scanner.yylex(skipWS, escapes) != cscanner::integer_)
			return;
		*numbers[i] = scanner.yylong;
		compares = i + 1;
	}

	if (scanner.yylex(skipWS, escapes) != ',' || scanner.yylex(skipWS, escapes) != cscanner::string_)
		return;
	s1 = scanner.yytext;
}

namespace {

// -1, 0 or 1; a subtraction of two 64-bit ids could overflow.
template <typename T>
SInt32 three_way(T a, T b)
{
	return a < b ? -1 : (b < a ? 1 : 0);
}

}  // namespace

SInt32 idtype::compare(const idtype& theId) const
{
	if (SInt32 c = three_way(compares, theId.compares))
		return c;
	if (SInt32 c = three_way(l1, theId.l1))
		return c;
	if (compares != 1) {
		if (SInt32 c = three_way(l2, theId.l2))
			return c;
	}
	if (compares != 1 && compares != 2) {
		if (SInt32 c = three_way(l3, theId.l3))
			return c;
	}
	if (compares >= 4) {
		if (SInt32 c = three_way(l4, theId.l4))
			return c;
	}
	return three_way(s1.compare(theId.s1), 0);
}

// --- idtype2 ---

void DeleteIDTypeFrame(void* frameRef2)
{
	// The block's type has a trivial destructor, so giving back the storage of
	// the single-object new is the whole release.
	if (frameRef2)
		::operator delete(frameRef2);
}

idtype2::idtype2(const idtype& id, SInt32 classid, SInt32 maxlen)
{
	this->id = id;
	this->classid = classid;
	this->maxlen = maxlen;
}

idtype2::idtype2(SInt32 plid, SInt32 maxlen)
{
	id = idtype(0, 0, 0, cstring());
	placeholderid = plid;
	this->maxlen = maxlen;
}

// Moving is the move assignment over the members' defaults (no block yet).
idtype2::idtype2(idtype2&& other) noexcept
{
	*this = std::move(other);
}

idtype2& idtype2::operator=(idtype2&& other) noexcept
{
	if (this == &other)
		return *this;
	DeleteIDTypeFrame(frameRef2);
	static_cast<idtype2_fields&>(*this) = std::move(other);
	frameRef2 = other.frameRef2;
	other.frameRef2 = nullptr;
	return *this;
}

idtype2::~idtype2()
{
	if (frameRef2) {
		DeleteIDTypeFrame(frameRef2);
		frameRef2 = nullptr;
	}
}

// --- idlist ---

idlist::idlist(const idtype& id)
{
	*this += new idtype(id);
}

UInt32 idlist::operator()(const idtype& cmp)
{
	// Walked by position rather than with first/next so that a null entry
	// does not end the walk early; the cursor still ends on the match or past
	// the end.
	UInt32 index = 0;
	for (idtype* entry = first(); cpos != fItems.end(); entry = next(), ++index) {
		if (entry && *entry == cmp)
			return index;
	}
	return kNoPosition;
}

UInt32 idlist::operator()(idtype* cmp)
{
	if (!cmp)
		return kNoPosition;
	return (*this)(*cmp);
}

idlist& idlist::operator+=(idtype* id)
{
	if (!id)
		return *this;
	if ((*this)(id) == static_cast<UInt32>(kNoPosition))
		insert(id, kNoPosition);
	return *this;
}

idlist& idlist::operator+=(const idtype& id)
{
	if (contains(id))
		return *this;
	idtype* copy = new idtype(id);
	*this += copy;
	// A derived list may refuse the copy through its own equality; then no
	// one else holds it.
	if (get_pos(copy) == kNoPosition)
		delete copy;
	return *this;
}

idlist& idlist::operator-=(idtype* id)
{
	if (!id)
		return *this;
	const UInt32 index = (*this)(id);
	if (index != static_cast<UInt32>(kNoPosition))
		remove(static_cast<SInt32>(index));
	return *this;
}

idlist& idlist::operator-=(const idtype& id)
{
	const UInt32 index = (*this)(id);
	if (index != static_cast<UInt32>(kNoPosition))
		delete remove(static_cast<SInt32>(index));
	return *this;
}

bool idlist::contains(const idtype& id)
{
	return (*this)(id) != static_cast<UInt32>(kNoPosition);
}

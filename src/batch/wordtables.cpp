// The word tables of the page-item report: see wordtables.h.

#include "batch/wordtables.h"

namespace {

const char* const kStrokeWords[] = {"solid", "dashed", "dash4x4", "dash3x2", "dot", "wavy", "straighthash",
	"rightslant", "leftslant", "diamond", "japanesedots", "thinthin", "thinthick", "thickthin", "thickthick",
	"thinthickthin", "thickthinthick", "triple", "tablestrip"};
// "solid sqare" is the word documents carry.
const char* const kLineEndWords[] = {"arrow", "simple arrow", "wide arrow", "barbed arrow", "curved arrow",
	"triangle", "wide triangle", "circle", "solid circle", "square", "solid sqare", "bar"};
const char* const kCornerWords[] = {"rounded", "inverse", "inset", "bevel", "fancy"};
const char* const kJoinWords[] = {"miter", "round", "bevel"};
const char* const kCapWords[] = {"butt", "round", "projecting"};

// The word of id in a table that starts at first; fallback outside it.
template <size_t N>
cstring word_of(const char* const (&words)[N], long first, long id, const char* fallback)
{
	const long at = id - first;
	return at >= 0 && at < static_cast<long>(N) ? cstring(words[at]) : cstring(fallback);
}

}  // namespace

cstring strokeClass2String(ClassID id) { return word_of(kStrokeWords, 1, id, ""); }

cstring lineendClass2String(ClassID id) { return word_of(kLineEndWords, 20, id, ""); }

cstring cornerclass2String(ClassID id) { return word_of(kCornerWords, 32, id, "nothing"); }

cstring linejoin2String(int32 join) { return word_of(kJoinWords, 0, join, kJoinWords[0]); }

cstring linecap2String(int32 cap) { return word_of(kCapWords, 0, cap, kCapWords[0]); }

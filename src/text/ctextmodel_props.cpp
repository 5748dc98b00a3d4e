// The value of a text attribute in effect at a position of a story: local
// runs of the attribute, then the character style, the paragraph style and
// the document default, and the stretch over which it keeps applying.

#include <memory>
#include <type_traits>
#include <vector>

#include "sdk/calert.h"
#include "styles/local_style.h"
#include "text/ctextmodel.h"
#include "text/storytext.h"

namespace {

using Runs = std::vector<ctext::style*>;

// What supplied a value; decides where the value stops applying.
enum Source { kFromAttribute, kFromCharStyle, kFromParaStyle, kFromDefault };

// Levels of a state folded from runs alone (the built-in defaults of level 4
// are left out: they answer only through the document default state).
constexpr int32 kRunLevels = 3;

// Whether the state holds a value of the attribute in levels 0..lastLevel.
template <class T>
bool holds(local_style& state, PMIID iid, int32 lastLevel)
{
	if constexpr (std::is_same_v<T, cstringval>) {
		if (iid == IID_IUNDERLINE)
			return state.get_property_upto<cint32val>(iid, lastLevel) != nullptr;
	}
	return state.get_property_upto<T>(iid, lastLevel) != nullptr;
}

// A copy of the state's value for the caller; null when it holds none. The
// underline switch is handed out as text: "1", "0", or "" when unset (the
// empty text counts as a value).
template <class T>
std::unique_ptr<T> value_of(local_style& state, PMIID iid, int32 lastLevel)
{
	if constexpr (std::is_same_v<T, cstringval>) {
		if (iid == IID_IUNDERLINE) {
			cint32val* sw = state.get_property_upto<cint32val>(iid, lastLevel);
			return std::make_unique<cstringval>(sw ? cstring(sw->fValue ? "1" : "0") : cstring(), iid);
		}
	}
	T* v = state.get_property_upto<T>(iid, lastLevel);
	return std::unique_ptr<T>(v ? static_cast<T*>(v->duplicate(nullptr, nullptr)) : nullptr);
}

// Whether the style run r (a paragraph or character style run) sets the
// attribute by its style.
template <class T>
bool style_sets(ctextmodel* story, ctext::style* r, PMIID iid)
{
	local_style fresh(nullptr, 0);
	fresh.apply(story, r, false);
	return holds<T>(fresh, iid, kRunLevels);
}

// The position where a value supplied by source stops applying, scanning the
// runs from index from: the next run of the supplying kind (for local and
// character style values also one at pos itself, which closes the range
// there), a paragraph run (for the default only one whose style sets the
// attribute), a start run of the attribute, or a character style that sets
// it; the span when none does.
template <class T>
int32 stretch_end(ctextmodel* story, const Runs& runs, size_t from, int32 pos, const cstring& name, PMIID iid,
	Source source, int32 span)
{
	for (size_t j = from; j < runs.size(); ++j) {
		ctext::style* r = runs[j];
		if (!r || !r->fProperty)
			continue;
		const cstring rname = r->get_name();
		const bool own = (source == kFromAttribute && rname == name) ||
			(source == kFromCharStyle && rname == "CharStyle") || (source == kFromParaStyle && r->is_para());
		if (own)
			return std::max(r->fPos, pos);
		if (r->fPos <= pos)
			continue;
		if (r->is_para()) {
			if (source != kFromDefault || style_sets<T>(story, r, iid))
				return r->fPos;
		} else if (rname == name) {
			if (r->is_start())
				return r->fPos;
		} else if (rname == "CharStyle" && source != kFromAttribute && source != kFromCharStyle) {
			if (r->is_start() && style_sets<T>(story, r, iid))
				return r->fPos;
		}
	}
	return span;
}

}  // namespace

template <class T>
T* ctextmodel::get_property(PMIID interfaceID, int32 pos_utf8, bool overridesOnly, int32& start, int32& len)
{
	start = -1;
	len = 0;
	if (interfaceID >= IID_IABOVELINE_COLOR && interfaceID <= IID_IBELOWLINE_ON) {
		CAlert::ErrorAlert(
			cstring(nullptr, "ctextmodel::get_property called with the unsupported interface ID %lx", interfaceID));
		return nullptr;
	}
	const int32 span = GetPrimaryStoryThreadSpan();
	if (pos_utf8 >= 0 && pos_utf8 >= span) {
		ctextmodel* cell = nullptr;
		const int32 at = id_index_2_pdf_index(pos_utf8, cell, nullptr);
		if (!cell || cell == this)
			return nullptr;
		return cell->get_property<T>(interfaceID, at, overridesOnly, start, len);
	}
	const cstring& name = ctext::get_tag_name(interfaceID);
	if (name.empty() || pos_utf8 < 0 || !fText)
		return nullptr;

	const Runs runs = storytext::runs(&fText->fStyles);
	long walkStart = -1;
	for (long i = static_cast<long>(runs.size()) - 1; i >= 0; --i) {
		if (runs[static_cast<size_t>(i)] && runs[static_cast<size_t>(i)]->fPos <= pos_utf8) {
			walkStart = i;
			break;
		}
	}

	// The document default, valid from the run at defaultFrom on.
	auto from_default = [&](int32 defaultStart) -> T* {
		local_style defaults(fDB, 0);
		std::unique_ptr<T> value = value_of<T>(defaults, interfaceID, local_style::kDefaults);
		if (!value)
			return nullptr;
		start = defaultStart;
		len = stretch_end<T>(this, runs, static_cast<size_t>(walkStart + 1), pos_utf8, name, interfaceID, kFromDefault,
				  span) -
			pos_utf8;
		return value.release();
	};

	if (walkStart < 0 && !overridesOnly)
		return from_default(0);

	local_style state(nullptr, 0);
	bool charStyleRead = false;
	bool attributeRead = false;
	long stoppedAt = -1;
	for (long i = walkStart; i >= 0; --i) {
		ctext::style* r = runs[static_cast<size_t>(i)];
		if (!r || !r->fProperty)
			continue;
		const cstring rname = r->get_name();
		const bool para = r->is_para();
		const bool candidate = para ||
			(r->is_start() && ((rname == name && !attributeRead) || (rname == "CharStyle" && !charStyleRead)));
		if (candidate) {
			state.apply(this, r, false);
			if (std::unique_ptr<T> value = value_of<T>(state, interfaceID, kRunLevels)) {
				const Source source = para ? kFromParaStyle : rname == name ? kFromAttribute : kFromCharStyle;
				start = r->fPos;
				len = stretch_end<T>(this, runs, static_cast<size_t>(i + 1), pos_utf8, name, interfaceID, source, span) -
					pos_utf8;
				if (overridesOnly && source != kFromAttribute)
					return nullptr;
				return value.release();
			}
		}
		if (para) {
			stoppedAt = i;
			break;
		}
		if (rname == "CharStyle" && (r->is_start() || r->fPos < pos_utf8))
			charStyleRead = true;
		if (rname == name && (r->is_start() || r->fPos < pos_utf8))
			attributeRead = true;
	}
	if (overridesOnly)
		return nullptr;
	if (runs.empty()) {
		local_style defaults(fDB, 0);
		return value_of<T>(defaults, interfaceID, local_style::kDefaults).release();
	}
	ctext::style* from = runs[static_cast<size_t>(stoppedAt >= 0 ? stoppedAt : 0)];
	return from_default(from ? from->fPos : 0);
}

template cstringval* ctextmodel::get_property<cstringval>(PMIID, int32, bool, int32&, int32&);
template crealval* ctextmodel::get_property<crealval>(PMIID, int32, bool, int32&, int32&);
template cint32val* ctextmodel::get_property<cint32val>(PMIID, int32, bool, int32&, int32&);
template ccolor* ctextmodel::get_property<ccolor>(PMIID, int32, bool, int32&, int32&);

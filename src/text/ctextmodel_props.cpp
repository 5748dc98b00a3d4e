// The value of a text attribute in effect at a position of a story: local
// runs of the attribute, then the character style, the paragraph style and
// the document default, and the stretch over which it keeps applying.
//
// The walk starts at the run list's end and at the position, so a lookup
// near the end of a long story (the tagged-text import asks behind the text
// it inserts) touches only the runs of the paragraph and those behind it.

#include <memory>
#include <type_traits>

#include "sdk/calert.h"
#include "styles/local_style.h"
#include "text/ctextmodel.h"

namespace {

using RunIterator = clist_iterator<ctext::style>;

// What supplied a value; decides where the value stops applying.
enum Source { kFromAttribute, kFromCharStyle, kFromParaStyle, kFromDefault };

// Levels of a state folded from runs alone: the built-in defaults of level 4
// answer only through the document default state.
constexpr int32 kRunLevels = 3;

// The state's value of the attribute in levels first..last, or null. The
// string form of the underline switch reads the switch.
template <class T>
bool holds(local_style& state, PMIID iid, int32 first, int32 last)
{
	for (int32 level = first; level <= last; ++level) {
		if constexpr (std::is_same_v<T, cstringval>) {
			if (iid == IID_IUNDERLINE) {
				if (state.get_property_of<cint32val>(iid, level))
					return true;
				continue;
			}
		}
		if (state.get_property_of<T>(iid, level))
			return true;
	}
	return false;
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

// The position where a value supplied by source stops applying, scanning the
// runs behind the iterator's run (from the first run with fromFirst): the
// next run of the supplying kind (for local and character style values also
// one at pos itself, which closes the range there), a paragraph run (for the
// default only one whose style sets the attribute), a start run of the
// attribute, or a character style that sets it; the span when none does.
template <class T>
int32 stretch_end(ctextmodel* story, RunIterator it, bool fromFirst, int32 pos, const cstring& name, PMIID iid,
	Source source, int32 span)
{
	local_style styles(nullptr, 0);  // reads the styles met, one level each
	for (ctext::style* r = fromFirst ? it.first() : it.next(); r; r = it.next()) {
		if (!r->fProperty)
			continue;
		const cstring rname = r->get_name();
		const bool para = r->is_para();
		const bool own = (source == kFromAttribute && rname == name) ||
			(source == kFromCharStyle && rname == "CharStyle") || (source == kFromParaStyle && para);
		if (own)
			return std::max(r->get_pos(), pos);
		if (r->get_pos() <= pos)
			continue;
		if (para) {
			if (source != kFromDefault)
				return r->get_pos();
			styles.apply(story, r, false);
			if (holds<T>(styles, iid, local_style::kPara, local_style::kPara))
				return r->get_pos();
		} else if (rname == name) {
			if (r->is_start())
				return r->get_pos();
		} else if (rname == "CharStyle" && r->is_start() && source != kFromAttribute && source != kFromCharStyle) {
			styles.apply(story, r, false);
			if (holds<T>(styles, iid, local_style::kCharStyle, local_style::kCharStyle))
				return r->get_pos();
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

	// The last run at or before the position.
	RunIterator walk(&fText->fStyles);
	ctext::style* r = walk.last();
	while (r && r->get_pos() > pos_utf8)
		r = walk.prev();
	const RunIterator walkStart = walk;

	// The document default, applying from defaultStart on.
	auto from_default = [&](int32 defaultStart) -> T* {
		local_style defaults(fDB, 0);
		std::unique_ptr<T> value = value_of<T>(defaults, interfaceID, local_style::kDefaults);
		if (!value)
			return nullptr;
		start = defaultStart;
		len = stretch_end<T>(this, walkStart, !r, pos_utf8, name, interfaceID, kFromDefault, span) - pos_utf8;
		return value.release();
	};

	if (!r && !overridesOnly)
		return from_default(0);

	local_style state(nullptr, 0);
	bool charStyleRead = false;
	bool attributeRead = false;
	ctext::style* stoppedAt = nullptr;
	for (ctext::style* w = r; w; w = walk.prev()) {
		if (!w->fProperty)
			continue;
		const cstring rname = w->get_name();
		const bool para = w->is_para();
		const bool candidate = para ||
			(w->is_start() && ((rname == name && !attributeRead) || (rname == "CharStyle" && !charStyleRead)));
		if (candidate) {
			state.apply(this, w, false);
			if (std::unique_ptr<T> value = value_of<T>(state, interfaceID, kRunLevels)) {
				const Source source = para ? kFromParaStyle : rname == name ? kFromAttribute : kFromCharStyle;
				start = w->get_pos();
				len = stretch_end<T>(this, walk, false, pos_utf8, name, interfaceID, source, span) - pos_utf8;
				if (overridesOnly && source != kFromAttribute)
					return nullptr;
				return value.release();
			}
		}
		if (para) {
			stoppedAt = w;
			break;
		}
		if (rname == "CharStyle" && (w->is_start() || w->get_pos() < pos_utf8))
			charStyleRead = true;
		if (rname == name && (w->is_start() || w->get_pos() < pos_utf8))
			attributeRead = true;
	}
	if (overridesOnly)
		return nullptr;
	if (!stoppedAt) {
		RunIterator first(&fText->fStyles);
		stoppedAt = first.first();
	}
	return from_default(stoppedAt ? stoppedAt->get_pos() : 0);
}

template cstringval* ctextmodel::get_property<cstringval>(PMIID, int32, bool, int32&, int32&);
template crealval* ctextmodel::get_property<crealval>(PMIID, int32, bool, int32&, int32&);
template cint32val* ctextmodel::get_property<cint32val>(PMIID, int32, bool, int32&, int32&);
template ccolor* ctextmodel::get_property<ccolor>(PMIID, int32, bool, int32&, int32&);

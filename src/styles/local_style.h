#pragma once
// local_style: the text attribute state at one position of a story while its
// style runs are walked in text order. Five ctextstyle_data records form a
// cascade, level 0 the highest:
//   0 local attributes (the text's own attribute tags, list tags, inline
//     frame), 1 the current character style, 2 the current paragraph style
//     with the paragraph attribute tags, 3 unused (always empty), 4 the
//     defaults (built-in, overlaid by the document's default paragraph style).
// A lookup answers the value of the highest level that holds a set one.
//
// A state built for one interface ID (fInterfaceID != 0) takes only that
// attribute from styles and tags; 0 means all.
//
// Ownership: the walker owns its state; the paragraph rule references belong
// to the story and are never freed here.
//
// Failure: nothing is reported; styles, documents or names that cannot be
// found leave the cascade as it was. Lookups give null for IDs the record
// does not hold, for another value class, and when no level holds a value.

#include "styles/ctextstyle_data.h"
#include "text/ctext.h"

class cparaline;
class cstyle;
class ctextmodel;
class IDataBase;

// The default font and size of level 4, read whenever a state is built;
// "Verdana" and 11 at start-up.
extern cstring gDefaultFont;
extern double gDefaultFontSize;

class local_style {
public:
	static constexpr int32 kLevels = 5;
	static constexpr int32 kLocal = 0;
	static constexpr int32 kCharStyle = 1;
	static constexpr int32 kPara = 2;
	static constexpr int32 kDefaults = 4;

	PMIID fInterfaceID = 0;
	ctextstyle_data fStyleCascade[kLevels];
	int32 fTabCounter = 0;
	cparaline* fAboveLine = nullptr;  // not owned
	cparaline* fBelowLine = nullptr;  // not owned
	double fLeftIndent = 0.0;
	double fRightIndent = 0.0;

	// Level 4 gets the built-in defaults and, with db, the document's
	// paragraph style of the empty name.
	local_style(IDataBase* db, PMIID interfaceID);
	virtual ~local_style() = default;
	local_style(const local_style&) = delete;
	// Copies the interface ID, tab counter, indents and levels; the copy
	// has no paragraph rules.
	local_style& operator=(const local_style& org);

	// Reads style (its based-on chain from the root down, then its own
	// properties) into level cascade. Nothing for a null style or a style
	// outside a document.
	virtual void init(ctextmodel* textModel, int32 cascade, cstyle* style);
	// Folds one style run in: "ParaStyle" empties levels 0 to 2 and reads
	// the paragraph style, "CharStyle" replaces level 1 (an empty name only
	// empties it), "tab" counts, attribute, colour, inline and list tags set
	// their value (an empty value unsets it). forTaggedText leaves the style
	// runs and inline frames alone. Unknown names are ignored.
	virtual void apply(ctextmodel* textModel, ctext::style* st, bool forTaggedText);

	// The first set value of levels 0 to 4; null. Owned by the state.
	template <class T>
	T* get_property(PMIID id)
	{
		return get_property_upto<T>(id, kDefaults);
	}
	// The set value of level cascade alone (a negative level: get_property).
	template <class T>
	T* get_property_of(PMIID id, int32 cascade)
	{
		if (cascade < 0)
			return get_property<T>(id);
		if (cascade >= kLevels)
			return nullptr;
		T* v = dynamic_cast<T*>(fStyleCascade[cascade].get_property(id));
		return v && is_set(v) ? v : nullptr;
	}
	template <class T>
	T* get_local_property(PMIID id)
	{
		return get_property_of<T>(id, kLocal);
	}
	// The first set value of levels 0 to lastLevel; with kPara the value
	// the runs folded in give, without the defaults.
	template <class T>
	T* get_property_upto(PMIID id, int32 lastLevel)
	{
		for (int32 i = 0; i <= lastLevel && i < kLevels; ++i) {
			if (T* v = get_property_of<T>(id, i))
				return v;
		}
		return nullptr;
	}

	bool interface_active(PMIID id) const { return fInterfaceID == 0 || fInterfaceID == id; }
	// Level 2's left and right indent from fLeftIndent and fRightIndent.
	void reactivate_para_settings();
	cparaline* get_below_line() const { return fBelowLine; }
	local_style* set_below_line(cparaline* line)
	{
		fBelowLine = line;
		return this;
	}
	double get_left_indent() const { return fLeftIndent; }
	double get_right_indent() const { return fRightIndent; }

	// Whether a value counts as set (colours and inline frames by their own
	// rule).
	static bool is_set(const cproperty* p) { return p->is_valid(); }
	static bool is_set(const ccolor* p) { return p->is_valid_color(); }
	static bool is_set(const cinline* p) { return p->mytag.value != "##undef##"; }

private:
	void read_style(cstyle* style, int32 cascade);
	void apply_color(PMIID id, const cstring& value, IDataBase* db);
};

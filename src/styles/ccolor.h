#pragma once
// ccolor: the one colour type of the system, and the colour list ccolors.
//
// A colour is either a swatch of a document (built with a valid reference: it
// registers in the document's object database under IID_ICOLOR and sits in
// the document's swatch list fColors) or a free colour property (the null
// reference) held by a page item, a style or a text attribute, which names a
// swatch (fSwatchUID) or carries its own values.
//
// Components: rgb and cmyk in 0..1, lab L in 0..100 and a, b in -128..127.
// mytint is the colour's own tint (0..1), -1 for none; when set it overrides
// the tint a caller passes.
//
// Tints handed in by callers are read on three scales: below 0 full colour,
// above 1 a percentage, otherwise a fraction (tint_fraction); kUndefTint
// (the undefined real of the property values) is "no tint given".
//
// Output: get_definition(PDF*, ...) gives the PDF kit colour text ("gray g",
// "rgb r g b", "cmyk c m y k", "lab L a b", "iccbasedrgb ...",
// "iccbasedcmyk ...", "spotname {ink} t" or "spot handle t", "none");
// get_definition(tint, db, ...) the CSS text; write(kContent) the tagged-text
// form that set_value reads back.
//
// Spot colours: a named colour whose process flag is false (a swatch marked
// spot, or a tagged-text definition "COLOR:...:Spot:...") prints as a
// separation under its own name (the ink name, tagged-text character escapes
// decoded); its alternate is the colour's own values. The reserved names
// ("##gray##", "none" in any case, "Black") and colours without a colour
// space (rgb, cmyk, lab, or gray) never make a spot colour.
//
// Ownership: the document owns its swatches (fColors.clear(true)); a page
// item or style owns its colour properties. duplicate() hands a new colour to
// the caller.
//
// Failure: nothing is reported. A name that no swatch has leaves a colour
// unbound with its own values; texts without a colour prefix are swatch names;
// an invalid colour prints as gray by its tint; values outside their range
// are clamped for the kit.
//
// A document's swatches are found by name, UID and values through the
// indexes of their list (ccolors): the colour's own functions that rename a
// swatch or change its values say so (ccolors::swatches_renamed), and so must
// any other code doing that (set_values does).
//
// Threads: main thread only.

#include "base/clist.h"
#include "base/listindex.h"
#include "sdk/pmstring.h"
#include "styles/cproperty.h"

#include <limits>
#include <string>

typedef struct PDF_s PDF;

// The values of a colour: its colour space, whether it is a process colour,
// and its components.
struct color_values {
	cstring colspace;
	bool isProcess = false;
	double c1 = 0.0, c2 = 0.0, c3 = 0.0, c4 = 0.0;
};

class ccolor final : public cproperty, public color_values {
public:
	UID fSwatchUID;
	cstring fName;
	double mytint = -1.0;
	bool16 swatchIsVisible = true;
	bool16 isUIColor = false;

	// A document swatch, registered under iuidref; fSwatchUID is its UID.
	ccolor(const UIDRef& iuidref, const cstring& iname, const cstring& icolspace, bool is_process, double ic1,
		double ic2, double ic3, double ic4, PMIID iinterfaceID);
	// A free colour that belongs to no swatch (process flag false).
	ccolor(const cstring& name, const cstring& icolspace, double ic1, double ic2, double ic3, double ic4,
		PMIID iinterfaceID);
	// A free colour with these values, then bound to a swatch of db's document
	// (define_swatch; a named colour missing there is created as a swatch).
	ccolor(IDataBase* db, const cstring& name, const cstring& icolspace, bool is_process, double ic1, double ic2,
		double ic3, double ic4, PMIID interfaceID);
	// A free colour bound to the swatch of uidref (copied when found).
	ccolor(const UIDRef& uidref, PMIID interfaceID);
	// A free colour from a tagged-text colour value or swatch name, bound
	// through define_swatch(db).
	ccolor(IDataBase* db, const cstring& taggedtext, PMIID interfaceID);

	// The colour's own validity rule (names other than "##undef##"/"undef",
	// unnamed colours with components in range for their space). The virtual
	// is_valid of the property base keeps answering false, so that a colour
	// tested through the base alone reads as not set.
	bool16 is_valid_color() const;
	bool operator==(const ccolor& cc) const;
	bool operator!=(const ccolor& cc) const { return !(*this == cc); }

	// Binds the colour to the swatch of its name in db's document (tint
	// requests "TINT:name;percent" and names with "__TINT:" set mytint) and
	// takes over the swatch's space, process flag and components. A missing
	// swatch is created with this colour's values and process flag; a
	// missing tint swatch "X__TINT:p" with those of its base swatch X when
	// the document has it; without create a missing swatch leaves the colour
	// unbound and the document unchanged. Nothing without db, document or
	// name.
	void define_swatch(IDataBase* db, bool create = true);
	// A tagged-text colour value ("COLOR:CMYK:Process:0,0,0,1", backslash
	// escapes allowed), "##undef##", or a swatch name.
	void set_value(const cstring& in_coldef, const UIDRef& parentUIDRef, int32 pos);
	// What set_value of "##undef##" makes: no name, space, swatch or values.
	void clear_definition();
	// Takes over the swatch of colRef (name, space, process flag,
	// components, UID); nothing when there is none.
	void set_value(const UIDRef& colRef, const UIDRef& parent = UIDRef::gNull, int32 pos = -1);

	cproperty* duplicate(IDataBase* from, IDataBase* into) override;
	// kName: the name; kContent: the name, or the tagged-text definition of
	// an unnamed colour ("COLOR\:CMYK\:Process\:0.0000\,..." with four
	// numbers; an unnamed colour is always written as process, as it has no
	// ink name); kAll: empty.
	cstring write(info_type tp) const override;
	// False for colours that print nothing visible.
	virtual bool is_visible();

	// --- tints ---
	// The undefined real of the property values: no tint given.
	static constexpr double kUndefTint = std::numeric_limits<double>::min();
	// A tint on the three scales as a fraction: below 0 gives 1, above 1
	// t / 100, otherwise t itself.
	static double tint_fraction(double t);
	// The number to write for a tint fraction (0..1) so that tint_fraction
	// reads it back as the same fraction: the percentage, or the fraction
	// itself where the percentage would be read as a fraction (1.5 % and
	// below); a negative fraction (no tint) stays -1.
	static double tint_to_write(double fraction);

	// --- output ---
	// True for a colour that prints as a separation under its own name.
	bool is_spot() const;
	// Takes from's colour space, process flag and components (name, swatch
	// and tint stay).
	void copy_values(const ccolor& from);
	// Takes these values; a swatch tells the swatch indexes
	// (ccolors::swatches_renamed).
	void set_values(const color_values& values);
	// The output colour space and values at a tint (the colour's own tint
	// wins): space "gray" (v1 the kit's gray level, 0 black), "rgb", "cmyk",
	// "lab", "spot" (spotname the ink, v1 the kit's spot handle, v2 the
	// tint) or "None"; with db's document holding output profiles, "rgb" and
	// "cmyk" become "iccbasedrgb" and "iccbasedcmyk". p may be null (no spot
	// colour then).
	void get_tinted_values(PDF* p, IDataBase* db, double tint_in, cstring& space, cstring& spotname, double& v1,
		double& v2, double& v3, double& v4) const;
	// The PDF kit colour text at a tint (see the head of this file); "none"
	// for no colour.
	cstring get_definition(PDF* p, double tint, IDataBase* db) const;
	// The CSS colour text at a tint (above 1 a percentage): "transparent" for
	// no colour; with useVariable a swatch at full strength is
	// "var(--swatch-UID)"; otherwise "rgb(r, g, b)", or "rgba(r, g, b,
	// 1.0000)" with useVariable or writeRGBA. CMYK converts through the
	// document's profiles when it has them, else by the simple formula.
	cstring get_definition(double itint, IDataBase* db, bool useVariable, bool writeRGBA) const;
	// Makes the spot colour in p (alternate: the colour's own values) and
	// answers the kit's handle; pdfName becomes the ink name. -1 when the
	// colour is no spot colour or p is null.
	int get_spotcolor(PDF* p, cstring& pdfName) const;
	// The ink name: the colour's name with tagged-text character escapes
	// decoded; "untitled" for an unnamed colour.
	cstring pdflib_spotname() const;

	bool IsProcess() const { return isProcess; }
	// 4 rgb, 5 cmyk, 6 lab, 0 otherwise.
	int32 GetColorSpace() const;
	// 4 for a CMYK colour, else 3.
	int32 GetNumComponents() const { return GetColorSpace() == 5 ? 4 : 3; }
	PMString GetSwatchName() const { return PMString(fName); }
};

// Colours in list order; clear(true) deletes them. Lookups by name, UID and
// values answer from indexes of the list (base/listindex.h), the first colour in
// list order as a walk would.
class ccolors : public typedlist<ccolor> {
public:
	using typedlist<ccolor>::insert;
	// Appends (kNoPosition) or inserts at pos, as the typed list does.
	void insert(ccolor* color, SInt32 pos = kNoPosition);
	// The first colour of exactly that name (any name, the empty one too);
	// null.
	ccolor* find_named(const cstring& name);
	// The first colour with that UID; null.
	ccolor* find_uid(const UID& uid);
	// The first colour of space whose components equal c1 .. c3, and c4 in
	// the "cmyk" space (==, so a component that is not a number matches
	// nothing); null.
	ccolor* find_values(const cstring& space, double c1, double c2, double c3, double c4);

	// Some listed colour's name or values changed: the lists' indexes are
	// made again.
	static void swatches_renamed() { ++sRenames; }

private:
	static UInt32 sRenames;
	list_index<ccolor, std::string> fByName;
	list_index<ccolor, int32> fByUID;
	list_index<ccolor, std::string> fByValues;
};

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
// mytint is the colour's own tint (0..1), -1 for none.
//
// Ownership: the document owns its swatches (fColors.clear(true)); a page
// item or style owns its colour properties. duplicate() hands a new colour to
// the caller.
//
// Failure: nothing is reported. A name that no swatch has leaves a colour
// unbound with its own values; texts without a colour prefix are swatch names.

#include "base/clist.h"
#include "sdk/pmstring.h"
#include "styles/cproperty.h"

class ccolor : public cproperty {
public:
	UID fSwatchUID;
	cstring fName;
	cstring colspace;
	bool isProcess = false;
	double c1 = 0.0, c2 = 0.0, c3 = 0.0, c4 = 0.0;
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
	// requests "TINT:name;percent" and names with "__TINT:" set mytint);
	// nothing without db, document or name.
	void define_swatch(IDataBase* db);
	// A tagged-text colour value ("COLOR:CMYK:Process:0,0,0,1", backslash
	// escapes allowed), "##undef##", or a swatch name.
	void set_value(const cstring& in_coldef, const UIDRef& parentUIDRef, int32 pos);
	// Takes over the swatch of colRef (name, space, process flag,
	// components, UID); nothing when there is none.
	void set_value(const UIDRef& colRef, const UIDRef& parent = UIDRef::gNull, int32 pos = -1);

	cproperty* duplicate(IDataBase* from, IDataBase* into) override;
	// kName: the name; kContent: the name, or the tagged-text definition of
	// an unnamed colour; kAll: empty.
	cstring write(info_type tp) const override;
	// False for colours that print nothing visible.
	virtual bool is_visible();

	bool IsProcess() const { return isProcess; }
	// 4 rgb, 5 cmyk, 6 lab, 0 otherwise.
	int32 GetColorSpace() const;
	PMString GetSwatchName() const { return PMString(fName); }
};

// Colours in list order; clear(true) deletes them.
class ccolors : public typedlist<ccolor> {
};

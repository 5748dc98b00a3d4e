#pragma once
// kit_color.h: colours of the PDF kit. A `color` is a value (space kind,
// components, and for spot and ICC colours the handle of what defines them);
// `colorspaces` owns the colour-space objects of one document: spot colours
// (Separation with a type 2 tint transform towards their alternate), ICC
// profiles (ICCBased streams, checked by lcms2 when loaded) and the Lab space.
//
// Ownership: colorspaces belongs to the kit's document and lives from
// PDF_begin_document to PDF_end_document; its handles die with it. Profiles
// are read-only once loaded.
//
// Failure: every function throws kit_failure (kErrColor, kErrIccProfile,
// kErrFileOpen) with a message; nothing is changed by a failing call.

#include <qpdf/QPDFObjectHandle.hh>

#include <map>
#include <string>
#include <vector>

class QPDF;

namespace pdfkit {

struct color {
	enum kind_t { kGray, kRGB, kCMYK, kLab, kSpot, kICC };
	kind_t kind = kGray;
	int handle = -1;  // spot colour or ICC profile
	double c[4] = { 0, 0, 0, 0 };

	int components() const;
	bool operator==(const color& o) const;
	bool operator!=(const color& o) const { return !(*this == o); }
	static color gray(double g);
};

class colorspaces {
public:
	explicit colorspaces(QPDF& pdf);

	// A spot colour of that name with the given alternate (not a spot colour
	// itself). An existing name answers its handle; "All" and "None" are made on
	// first use with black CMYK as alternate.
	int make_spot(const std::string& name, const color& alternate);
	// The handle of a spot colour name, made for "All" and "None"; -1 otherwise.
	int find_spot(const std::string& name);
	bool valid_spot(int handle) const { return handle >= 0 && handle < (int)fSpots.size(); }

	// Loads and checks an ICC profile file; answers its handle.
	int load_icc(const std::string& path, bool outputIntent);
	// Adds a profile from its bytes (embedded in an image); answers its
	// handle, or -1 when lcms2 refuses it. Never throws kErrIccProfile.
	int add_icc(const std::string& data, bool outputIntent);
	bool valid_icc(int handle) const { return handle >= 0 && handle < (int)fProfiles.size(); }
	// Number of components of a profile (1, 3 or 4; 3 for Lab profiles).
	int icc_components(int handle) const;

	// Checks a colour's components and handles; throws kErrColor when bad.
	void check(const color& c) const;
	// For colours that need a colour-space resource: its resource name (without
	// slash) and object. Answers false for DeviceGray/RGB/CMYK.
	bool resource(const color& c, std::string& name, QPDFObjectHandle& object);
	// The output intents to put into the catalogue (empty array when none).
	QPDFObjectHandle output_intents() const { return fOutputIntents; }

private:
	int add_profile(const std::string& data, const std::string& path, bool outputIntent);
	struct spot {
		std::string name;
		QPDFObjectHandle space;
	};
	struct profile {
		int components = 0;
		QPDFObjectHandle space;
	};

	QPDF& fPdf;
	std::vector<spot> fSpots;
	std::vector<profile> fProfiles;
	QPDFObjectHandle fLab;
	QPDFObjectHandle fOutputIntents;
};

// Parses the items of a colour option ("gray 0.5", "rgb r g b", "cmyk c m y k",
// "lab L a b", "spot handle tint", "spotname name tint", "iccbasedgray g",
// "iccbasedrgb r g b", "iccbasedcmyk c m y k", "#RRGGBB"). iccDefaults holds
// the profile handles for gray, rgb and cmyk (-1 when none is set). key names
// the option in messages. Throws kErrOptionValue or kErrColor.
color parse_color(const std::vector<std::string>& items, colorspaces& spaces,
		const int iccDefaults[3], const std::string& key);
// A colour from PDF_setcolor's arguments.
color make_color(const std::string& space, double c1, double c2, double c3, double c4,
		colorspaces& spaces, const int iccDefaults[3]);

}  // namespace pdfkit

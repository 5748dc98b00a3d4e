/*
 * Turns colour requests into checked color values and builds the PDF colour space objects behind
 * them. Option text enters through parse_color, which resolves hex and named spot colours itself
 * and passes the other forms to make_color. Spot colours and ICC profiles have to be registered
 * first; their handles are indexes into fSpots and fProfiles, which only grow here, so a handle
 * keeps its meaning. When content uses a colour, resource() maps it to a resource name and a
 * shared object. Bad input leaves through fail(), while add_icc answers -1 instead.
 */
#include "pdfkit/kit_color.h"

#include "pdfkit/kit_common.h"

#include <qpdf/QPDF.hh>

#include <lcms2.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <strings.h>
#include <sys/stat.h>

namespace pdfkit {

namespace {

// ICC profiles above this size are refused; real output profiles are far smaller.
const std::streamsize kMaxProfileBytes = 64L * 1024 * 1024;

// Used for the range message of check(); the "?" is reached only by a value outside the
// enumeration.
const char* kind_name(color::kind_t k)
{
	switch (k) {
	case color::kGray: return "gray";
	case color::kRGB: return "rgb";
	case color::kCMYK: return "cmyk";
	case color::kLab: return "lab";
	case color::kSpot: return "spot";
	case color::kICC: return "iccbased";
	}
	return "?";
}

// Gives PDF array syntax that make_spot places in a function dictionary and has parsed. A count of
// 0 gives "[]".
std::string array_text(const double* v, int n)
{
	std::string s = "[";
	for (int i = 0; i < n; ++i) {
		if (i)
			s += ' ';
		append_num(s, v[i], 5);
	}
	return s + "]";
}

}  // namespace

// For kICC this is the upper bound, not the profile's real count; colorspaces::icc_components
// gives that one.
int color::components() const
{
	switch (kind) {
	case kGray: return 1;
	case kRGB: return 3;
	case kCMYK: return 4;
	case kLab: return 3;
	case kSpot: return 1;
	case kICC: return 4;  // compared in full; unused components stay 0
	}
	return 1;
}

// Compares exactly, without tolerance, and looks at all four values whatever the kind. Code that
// fills a color must therefore leave the components its kind does not use at 0, or equal colours
// would compare as different.
bool color::operator==(const color& o) const
{
	if (kind != o.kind || handle != o.handle)
		return false;
	for (int i = 0; i < 4; ++i)
		if (c[i] != o.c[i])
			return false;
	return true;
}

color color::gray(double g)
{
	color c;
	c.c[0] = g;
	return c;
}

// The array starts out empty because add_profile counts its items to detect a second output
// intent.
colorspaces::colorspaces(QPDF& pdf) : fPdf(pdf), fOutputIntents(QPDFObjectHandle::newArray())
{
}

// Names match exactly, case included. "All" and "None" are the names PDF reserves for Separation
// spaces, so they need no definition by the caller: the first lookup registers them with full CMYK
// as alternate, later ones find that entry. Other unknown names give -1.
int colorspaces::find_spot(const std::string& name)
{
	for (size_t i = 0; i < fSpots.size(); ++i)
		if (fSpots[i].name == name)
			return static_cast<int>(i);
	if (name == "All" || name == "None") {
		color black;
		black.kind = color::kCMYK;
		black.c[0] = black.c[1] = black.c[2] = black.c[3] = 1;
		return make_spot(name, black);
	}
	return -1;
}

// Registers a Separation space and answers its handle. A name that exists already gives the
// existing handle, and alt is then neither checked nor compared, so the first definition wins.
int colorspaces::make_spot(const std::string& name, const color& alt)
{
	if (name.empty())
		fail(kErrColor, "Spot color name must not be empty");
	for (size_t i = 0; i < fSpots.size(); ++i)
		if (fSpots[i].name == name)
			return static_cast<int>(i);
	if (alt.kind == color::kSpot)
		fail(kErrColor, "Spot color '" + name + "' cannot have a spot color as alternate");
	// Has to come before the switch: it proves alt.handle valid, and the kICC cases below index
	// fProfiles with it unchecked.
	check(alt);
	std::string altSpace;
	// The alternate colour for tint 0, meaning no ink. Additive spaces need their maximum here (1
	// for gray and RGB, L = 100 for Lab), while for CMYK the zeros are already white.
	double white[4] = { 0, 0, 0, 0 };
	int n = 0;
	switch (alt.kind) {
	case color::kGray:
		altSpace = "/DeviceGray";
		white[0] = 1;
		n = 1;
		break;
	case color::kRGB:
		altSpace = "/DeviceRGB";
		white[0] = white[1] = white[2] = 1;
		n = 3;
		break;
	case color::kCMYK:
		altSpace = "/DeviceCMYK";
		n = 4;
		break;
	case color::kLab:
		white[0] = 100;
		n = 3;
		break;
	case color::kICC:
		n = fProfiles[alt.handle].components;
		if (n == 1)
			white[0] = 1;
		else if (n == 3)
			white[0] = white[1] = white[2] = 1;
		break;
	case color::kSpot:
		break;
	}
	QPDFObjectHandle space = QPDFObjectHandle::newArray();
	space.appendItem(QPDFObjectHandle::newName("/Separation"));
	space.appendItem(QPDFObjectHandle::newName(pdf_name(name)));
	if (alt.kind == color::kLab) {
		// Only the object matters here, since the array holds the Lab space directly; the key is
		// needed just for content resources.
		std::string key;
		QPDFObjectHandle lab;
		resource(alt, key, lab);
		space.appendItem(lab);
	} else if (alt.kind == color::kICC) {
		space.appendItem(fProfiles[alt.handle].space);
	} else {
		space.appendItem(QPDFObjectHandle::newName(altSpace));
	}
	// The tint transform: an exponential function with N 1 is a straight line from C0 (white) to
	// C1 (alt). With an RGB alternate of 1 0 0, tint 0 gives 1 1 1, tint 0.5 gives 1 0.5 0.5 and
	// tint 1 gives 1 0 0.
	std::string fn = "<< /FunctionType 2 /Domain [0 1] /C0 " + array_text(white, n) + " /C1 " +
			array_text(alt.c, n) + " /N 1 >>";
	space.appendItem(QPDFObjectHandle::parse(&fPdf, fn));
	spot s;
	s.name = name;
	// Made indirect so that every canvas using the spot colour refers to one object.
	s.space = fPdf.makeIndirectObject(space);
	fSpots.push_back(s);
	return static_cast<int>(fSpots.size() - 1);
}

int colorspaces::load_icc(const std::string& path, bool outputIntent)
{
	// A FIFO or device would block the open or never end.
	struct stat st {};
	// A failing stat is passed over on purpose; the open below then reports the missing file.
	if (stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode))
		fail(kErrFileOpen, "Couldn't open ICC profile file '" + path + "': it is not a regular file");
	std::ifstream in(path, std::ios::binary);
	if (!in)
		fail(kErrFileOpen, "Couldn't open ICC profile file '" + path + "'");
	in.seekg(0, std::ios::end);
	std::streamsize size = in.tellg();
	in.seekg(0);
	// Checked before the buffer is allocated. A failed seek or tell gives -1 and ends here too.
	if (size <= 0 || size > kMaxProfileBytes)
		fail(kErrIccProfile, "ICC profile '" + path + "' has an unusable size");
	std::string data(static_cast<size_t>(size), '\0');
	if (!in.read(data.data(), size))
		fail(kErrFileOpen, "Couldn't read ICC profile file '" + path + "'");
	return add_profile(data, path, outputIntent);
}

// The variant for profile data already in memory, where an unusable profile is no error for the
// caller: kit_failure becomes -1. Other exceptions, such as those of qpdf, still pass through.
int colorspaces::add_icc(const std::string& data, bool outputIntent)
{
	if (data.empty() || data.size() > static_cast<size_t>(kMaxProfileBytes))
		return -1;
	try {
		return add_profile(data, "embedded", outputIntent);
	} catch (const kit_failure&) {
		return -1;
	}
}

// Shared end of load_icc and add_icc; path serves only the messages. The component count is taken
// from the profile's own colour space, never from the caller.
int colorspaces::add_profile(const std::string& data, const std::string& path, bool outputIntent)
{

	// lcms2 checks the header and tag table; a profile it cannot open is refused.
	std::unique_ptr<void, decltype(&cmsCloseProfile)> h(
			cmsOpenProfileFromMem(data.data(), static_cast<cmsUInt32Number>(data.size())),
			&cmsCloseProfile);
	if (!h)
		fail(kErrIccProfile, "'" + path + "' is not a valid ICC profile");
	cmsColorSpaceSignature cs = cmsGetColorSpace(h.get());
	cmsProfileClassSignature cls = cmsGetDeviceClass(h.get());
	// Device links, abstract and named colour profiles do not describe a single device or colour
	// space, so they cannot back an ICCBased space.
	if (cls == cmsSigLinkClass || cls == cmsSigAbstractClass || cls == cmsSigNamedColorClass)
		fail(kErrIccProfile, "ICC profile '" + path + "' is not a device or colour space profile");
	int n = 0;
	const char* alt = nullptr;
	if (cs == cmsSigGrayData) {
		n = 1;
		alt = "/DeviceGray";
	} else if (cs == cmsSigRgbData) {
		n = 3;
		alt = "/DeviceRGB";
	} else if (cs == cmsSigCmykData) {
		n = 4;
		alt = "/DeviceCMYK";
	} else {
		fail(kErrIccProfile, "ICC profile '" + path + "' has a colour space other than gray, RGB or CMYK");
	}
	if (outputIntent && (n == 1))
		fail(kErrIccProfile, "ICC profile '" + path + "' cannot serve as output intent");

	// One stream serves both the colour space and, further down, the output intent's
	// DestOutputProfile, so the profile data is embedded once.
	QPDFObjectHandle stream = QPDFObjectHandle::newStream(&fPdf, data);
	stream.getDict().replaceKey("/N", QPDFObjectHandle::newInteger(n));
	stream.getDict().replaceKey("/Alternate", QPDFObjectHandle::newName(alt));
	QPDFObjectHandle space = QPDFObjectHandle::newArray();
	space.appendItem(QPDFObjectHandle::newName("/ICCBased"));
	space.appendItem(stream);
	profile pr;
	pr.components = n;
	pr.space = fPdf.makeIndirectObject(space);
	fProfiles.push_back(pr);

	if (outputIntent) {
		if (fOutputIntents.getArrayNItems() > 0)
			fail(kErrIccProfile, "The document has an output intent already");
		// The description is read from the open profile; if it has none, the empty buffer leads to
		// the name "Custom".
		char desc[256] = "";
		cmsGetProfileInfoASCII(h.get(), cmsInfoDescription, "en", "US", desc, sizeof(desc));
		std::string name = desc[0] ? desc : "Custom";
		QPDFObjectHandle oi = QPDFObjectHandle::newDictionary();
		oi.replaceKey("/Type", QPDFObjectHandle::newName("/OutputIntent"));
		oi.replaceKey("/S", QPDFObjectHandle::newName("/GTS_PDFX"));
		oi.replaceKey("/OutputConditionIdentifier", QPDFObjectHandle::newUnicodeString(name));
		oi.replaceKey("/Info", QPDFObjectHandle::newUnicodeString(name));
		oi.replaceKey("/DestOutputProfile", stream);
		fOutputIntents.appendItem(fPdf.makeIndirectObject(oi));
	}
	return static_cast<int>(fProfiles.size() - 1);
}

int colorspaces::icc_components(int handle) const
{
	if (!valid_icc(handle))
		fail(kErrHandle, "ICC profile handle " + std::to_string(handle) + " is not valid");
	return fProfiles[handle].components;
}

// Throws unless the handle is valid and each component its kind uses lies in range. Unused
// components are not looked at.
void colorspaces::check(const color& c) const
{
	auto range = [&](double v, double lo, double hi) {
		// Written as a negated test so that NaN, for which both comparisons are false, is refused
		// as well.
		if (!(v >= lo && v <= hi))
			fail(kErrColor, std::string("Color value ") + num(v) + " out of range for color space '" +
					kind_name(c.kind) + "' (" + num(lo) + " to " + num(hi) + ")");
	};
	switch (c.kind) {
	case color::kGray:
		range(c.c[0], 0, 1);
		break;
	case color::kRGB:
		for (int i = 0; i < 3; ++i)
			range(c.c[i], 0, 1);
		break;
	case color::kCMYK:
		for (int i = 0; i < 4; ++i)
			range(c.c[i], 0, 1);
		break;
	// The a and b limits equal the /Range that resource() writes for the Lab space; change both
	// together.
	case color::kLab:
		range(c.c[0], 0, 100);
		range(c.c[1], -128, 127);
		range(c.c[2], -128, 127);
		break;
	case color::kSpot:
		if (!valid_spot(c.handle))
			fail(kErrHandle, "Spot color handle " + std::to_string(c.handle) + " is not valid");
		range(c.c[0], 0, 1);
		break;
	case color::kICC: {
		if (!valid_icc(c.handle))
			fail(kErrHandle, "ICC profile handle " + std::to_string(c.handle) + " is not valid");
		int n = fProfiles[c.handle].components;
		for (int i = 0; i < n; ++i)
			range(c.c[i], 0, 1);
		break;
	}
	}
}

// Answers false for device colours, which need no resource, and leaves name and object untouched
// then. Otherwise the name follows from the handle, such as "CSs3" for spot handle 3, so it is the
// same on every canvas of the document.
bool colorspaces::resource(const color& c, std::string& name, QPDFObjectHandle& object)
{
	switch (c.kind) {
	case color::kLab:
		// The Lab space is created at first use and shared from then on.
		if (!fLab.isInitialized()) {
			fLab = fPdf.makeIndirectObject(QPDFObjectHandle::parse(&fPdf,
					"[/Lab << /WhitePoint [0.9642 1 0.8249] /Range [-128 127 -128 127] >>]"));
		}
		name = "CSlab";
		object = fLab;
		return true;
	case color::kSpot:
		name = "CSs" + std::to_string(c.handle);
		object = fSpots.at(c.handle).space;
		return true;
	case color::kICC:
		name = "CSi" + std::to_string(c.handle);
		object = fProfiles.at(c.handle).space;
		return true;
	default:
		return false;
	}
}

namespace {

// Treats a missing item and one that is no number alike; the message quotes the whole colour, such
// as "rgb 1 x 0".
double item_number(const std::vector<std::string>& items, size_t i, const std::string& key)
{
	double v = 0;
	if (i >= items.size() || !parse_number(items[i], v)) {
		std::string all;
		for (auto& s : items)
			all += (all.empty() ? "" : " ") + s;
		fail(kErrOptionValue, "Option '" + key + "' has bad color '" + all + "'");
	}
	return v;
}

int hex_digit(char c)
{
	if (c >= '0' && c <= '9')
		return c - '0';
	if (c >= 'a' && c <= 'f')
		return c - 'a' + 10;
	if (c >= 'A' && c <= 'F')
		return c - 'A' + 10;
	return -1;
}

}  // namespace

// Builds a color from a space name, in any letter case, and up to four numbers; those the space
// does not need are ignored. For "spot", c1 is the handle and c2 the tint. iccDefaults holds the
// profile handles for gray, RGB and CMYK in that order, negative where none is set.
color make_color(const std::string& space, double c1, double c2, double c3, double c4,
		colorspaces& spaces, const int iccDefaults[3])
{
	color c;
	const char* s = space.c_str();
	const double given[4] = {c1, c2, c3, c4};
	// The device and Lab spaces: the first n values are the components.
	struct plain_space {
		const char* name;
		size_t size;
		color::kind_t kind;
		int n;
	};
	static constexpr plain_space kPlain[] = { { "gray", 4, color::kGray, 1 }, { "rgb", 3, color::kRGB, 3 },
		{ "cmyk", 4, color::kCMYK, 4 }, { "lab", 3, color::kLab, 3 } };
	const plain_space* plain = nullptr;
	const size_t size = std::strlen(s);
	for (const plain_space& row : kPlain) {
		if (size == row.size && strcasecmp(s, row.name) == 0) {
			plain = &row;
			break;
		}
	}
	if (plain) {
		c.kind = plain->kind;
		std::copy(given, given + plain->n, c.c);
	} else if (strcasecmp(s, "spot") == 0) {
		c.kind = color::kSpot;
		// Makes the cast below well defined: fractions, NaN, negative values and those above the
		// int range stop here. Whether the handle exists is left to check() at the end.
		if (c1 != std::floor(c1) || c1 < 0 || c1 > 2147483647.0)
			fail(kErrHandle, "Spot color handle " + num(c1) + " is not valid");
		c.handle = static_cast<int>(c1);
		c.c[0] = c2;
	} else if (strncasecmp(s, "iccbased", 8) == 0) {
		int which = -1;
		if (strcasecmp(s + 8, "gray") == 0)
			which = 0;
		else if (strcasecmp(s + 8, "rgb") == 0)
			which = 1;
		else if (strcasecmp(s + 8, "cmyk") == 0)
			which = 2;
		if (which < 0)
			fail(kErrColor, "Unknown color space '" + space + "' (iccbasedgray, iccbasedrgb or iccbasedcmyk expected)");
		static const char* kOption[3] = { "iccprofilegray", "iccprofilergb", "iccprofilecmyk" };
		if (iccDefaults[which] < 0)
			fail(kErrColor, "Color space '" + space + "' needs an ICC profile (option " + kOption[which] + ")");
		c.kind = color::kICC;
		c.handle = iccDefaults[which];
		const int components = which == 0 ? 1 : which == 1 ? 3 : 4;
		// The option may hold a handle of any profile, so its count must match the name: a CMYK
		// profile under iccbasedrgb would need four values where three are copied.
		if (spaces.icc_components(c.handle) != components)
			fail(kErrColor, std::string("The profile of option ") + kOption[which] + " does not fit color space '" + space + "'");
		std::copy(given, given + components, c.c);
	} else {
		fail(kErrColor, "Unknown color space '" + space + "'");
	}
	spaces.check(c);
	return c;
}

color parse_color(const std::vector<std::string>& items, colorspaces& spaces,
		const int iccDefaults[3], const std::string& key)
{
	if (items.empty())
		fail(kErrOptionValue, "Option '" + key + "' has an empty color");
	const std::string& first = items[0];
	// The form #rrggbb. Each pair of digits becomes a value from 0 to 1, so "#FF8000" gives
	// 255/255 = 1, 128/255 = about 0.502 and 0. No range check is needed, as two hex digits cannot
	// exceed 255.
	if (first.size() == 7 && first[0] == '#' && items.size() == 1) {
		color c;
		c.kind = color::kRGB;
		for (int i = 0; i < 3; ++i) {
			int hi = hex_digit(first[1 + 2 * i]);
			int lo = hex_digit(first[2 + 2 * i]);
			if (hi < 0 || lo < 0)
				fail(kErrOptionValue, "Option '" + key + "' has bad color '" + first + "'");
			c.c[i] = (hi * 16 + lo) / 255.0;
		}
		return c;
	}
	// Takes a name and an optional tint, which defaults to 1, the full colour. It is handled apart
	// because its second item is text rather than a number.
	if (strcasecmp(first.c_str(), "spotname") == 0) {
		if (items.size() < 2)
			fail(kErrOptionValue, "Option '" + key + "' names no spot color");
		int h = spaces.find_spot(items[1]);
		if (h < 0)
			fail(kErrColor, "Spot color '" + items[1] + "' is not defined");
		color c;
		c.kind = color::kSpot;
		c.handle = h;
		c.c[0] = items.size() > 2 ? item_number(items, 2, key) : 1.0;
		spaces.check(c);
		return c;
	}
	// The number of values after the space name. It has to match exactly: "rgb 1 0 0" has 3 + 1
	// items, and "spot 2 0.5" has 2 + 1, handle and tint.
	int need = 0;
	const char* s = first.c_str();
	if (strcasecmp(s, "gray") == 0 || strcasecmp(s, "iccbasedgray") == 0)
		need = 1;
	else if (strcasecmp(s, "rgb") == 0 || strcasecmp(s, "lab") == 0 || strcasecmp(s, "iccbasedrgb") == 0)
		need = 3;
	else if (strcasecmp(s, "cmyk") == 0 || strcasecmp(s, "iccbasedcmyk") == 0)
		need = 4;
	else if (strcasecmp(s, "spot") == 0)
		need = 2;
	else
		fail(kErrOptionValue, "Option '" + key + "' has unknown color space '" + first + "'");
	if (items.size() != static_cast<size_t>(need + 1))
		fail(kErrOptionValue, "Option '" + key + "' needs " + std::to_string(need) +
				" color values for '" + first + "'");
	// Values beyond need stay 0, and make_color does not read them for these spaces.
	double v[4] = { 0, 0, 0, 0 };
	for (int i = 0; i < need; ++i)
		v[i] = item_number(items, i + 1, key);
	return make_color(first, v[0], v[1], v[2], v[3], spaces, iccDefaults);
}

}  // namespace pdfkit

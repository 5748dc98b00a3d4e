/*
 * Reads a list of ICC profiles from an XML file into one static registry and converts single
 * colours through Little CMS, with Lab as the meeting point between RGB and CMYK. register_ has to
 * run before the first conversion, because profiles are found by name in that registry. A document
 * conversion between different spaces takes the profile names from the document and makes one or
 * two conversions by name; each reaches the profile object, which opens its file and runs the
 * transform.
 */
#include "document/ccolorprofiles.h"

#include <lcms2.h>

#include <vector>

#include "base/cfile.h"
#include "base/clogfile.h"
#include "base/corestate.h"
#include "base/regularfile.h"
#include "base/wordvalues.h"
#include "document/cdocument.h"
#include "document/idatabase.h"
#include "sdk/calert.h"
#include "xmldb/cxmltree.h"

StringList ccolorprofile::fWarnedProfiles;

namespace {

// Frees the version messages at the end of the run (destroyed before the list).
struct messages_cleanup {
	~messages_cleanup() { ccolorprofile::fWarnedProfiles.clear(true); }
} stCleanup;

ccolorprofiles stColorProfiles;

enum { kRGBSpace = 5, kCMYKSpace = 6, kLabSpace = 7 };

// Lies outside the four ICC intents, which are 0 to 3, so it can mark "use the profile's own
// intent" without a clash.
const int kDefaultIntent = 99;

// The Little CMS pixel format of a device colour space for four doubles at
// most, and the factor between our 0..1 values and the library's (ink
// spaces run 0..100 there). 0 for spaces that do not fit.
cmsUInt32Number device_format(cmsColorSpaceSignature space, double& scale)
{
	scale = 1.0;
	switch (space) {
	case cmsSigGrayData:
		return TYPE_GRAY_DBL;
	case cmsSigRgbData:
		return TYPE_RGB_DBL;
	case cmsSigCmykData:
		scale = 100.0;
		return TYPE_CMYK_DBL;
	case cmsSigCmyData:
		scale = 100.0;
		// BYTES_SH(0) with FLOAT_SH(1) is how Little CMS marks doubles: the size field has three
		// bits and cannot hold 8.
		return COLORSPACE_SH(PT_CMY) | CHANNELS_SH(3) | BYTES_SH(0) | FLOAT_SH(1);
	case cmsSigLabData:
		return TYPE_Lab_DBL;
	default:
		break;
	}
	// More than four channels would overrun the four-value arrays in convert_color, so such a
	// space is refused here.
	const cmsUInt32Number channels = cmsChannelsOf(space);
	if (channels == 0 || channels > 4)
		return 0;
	return COLORSPACE_SH(_cmsLCMScolorSpace(space)) | CHANNELS_SH(channels) | BYTES_SH(0) | FLOAT_SH(1);
}

cstring last_component(const cstring& path)
{
	cfile f(path);
	return f.name();
}

} // namespace

// --- ccolorprofile ------------------------------------------------------------

ccolorprofile::ccolorprofile(const cstring& name, const cstring& path, const cstring& type, int32 version)
	: fName(name), fPath(path), fType(type), fVersion(version)
{
	// A missing path or file ends the constructor before the version is looked at, so a version 4
	// profile without a file gets result 2 and not 1.
	if (fPath.empty()) {
		fResult = 2;
		return;
	}
	if (!cfile::is_complete(fPath))
		fPath = corestate::get_apppath(1, cstring()) + "/" + fPath;
	cfile f(fPath);
	if (!f.is_file()) {
		fResult = 2;
		return;
	}
	fPath = f.fullpath();
	if (fVersion > 3)
		fResult = 1;
}

ccolorprofile::~ccolorprofile() { clear(); }

void ccolorprofile::clear()
{
	if (fProfile)
		cmsCloseProfile(static_cast<cmsHPROFILE>(fProfile));
	fProfile = nullptr;
}

ErrorCode ccolorprofile::load_icc()
{
	if (fProfile)
		return 0;
	if (fPath.empty())
		return -1;
	// A failed open is not remembered: fProfile stays null and the next conversion tries the file
	// again.
	cmsHPROFILE h = cmsOpenProfileFromFile(fPath.c_str(), "r");
	if (!h) {
		clear();
		return -1;
	}
	fProfile = h;
	return 0;
}

int ccolorprofile::intent_code(const cstring& intention)
{
	static constexpr word_row<int> kIntents[] = {{"perceptual", INTENT_PERCEPTUAL},
		{"relative", INTENT_RELATIVE_COLORIMETRIC}, {"saturation", INTENT_SATURATION},
		{"absolute", INTENT_ABSOLUTE_COLORIMETRIC}};
	return word_value(intention, kIntents, kDefaultIntent);
}

bool ccolorprofile::IsValid(double*)
{
	if (fVersion <= 3)
		return true;
	const cstring text(nullptr, "Color conversion error : ICC profile '%s' has non supported version %d.\n",
		fName.c_str(), static_cast<int>(fVersion));
	// The whole formatted text is the key, so the same name with another version number is
	// reported again.
	for (cstring* s = fWarnedProfiles.first(); s; s = fWarnedProfiles.next())
		if (*s == text)
			return false;
	fWarnedProfiles.insert(new cstring(text));
	CAlert::ErrorAlert(text);
	return false;
}

ErrorCode ccolorprofile::convert_color(double* in, double* out, bool backward, const cstring& intention)
{
	// The version is tested before the file is opened. in must hold four readable doubles even for
	// RGB or Lab, as all four are copied into src.
	if (!in || !out || !IsValid(in))
		return -1;
	const ErrorCode loaded = load_icc();
	if (loaded != 0)
		return loaded;
	cmsHPROFILE device = static_cast<cmsHPROFILE>(fProfile);
	int intent = intent_code(intention);
	if (intent == kDefaultIntent)
		intent = static_cast<int>(cmsGetHeaderRenderingIntent(device));

	double scale = 1.0;
	const cmsUInt32Number deviceFormat = device_format(cmsGetColorSpace(device), scale);
	if (deviceFormat == 0)
		return -1;
	cmsHPROFILE lab = cmsCreateLab4Profile(nullptr);
	if (!lab)
		return -1;
	cmsHTRANSFORM xform = backward
		? cmsCreateTransform(lab, TYPE_Lab_DBL, device, deviceFormat, static_cast<cmsUInt32Number>(intent),
			  cmsFLAGS_NOCACHE)
		: cmsCreateTransform(device, deviceFormat, lab, TYPE_Lab_DBL, static_cast<cmsUInt32Number>(intent),
			  cmsFLAGS_NOCACHE);
	// A Little CMS transform does not need its profiles once created, so the temporary Lab profile
	// is closed before the result is tested and no return path leaks it. The device profile stays
	// open for later calls.
	cmsCloseProfile(lab);
	if (!xform)
		return -1;
	// Room for four values on both sides whatever the formats say; a
	// transform writes at most its channel count (four at most, see
	// device_format).
	double src[4] = { in[0], in[1], in[2], in[3] };
	double dst[4] = { 0, 0, 0, 0 };
	// The factor belongs to the device side only: a CMYK value of 0.25 goes in as 25, and on the
	// way back 40 comes out as 0.4.
	if (!backward && scale != 1.0)
		for (double& v : src)
			v *= scale;
	cmsDoTransform(xform, src, dst, 1);
	cmsDeleteTransform(xform);
	if (backward && scale != 1.0)
		for (double& v : dst)
			v /= scale;
	// Towards Lab three values are written and out[3] keeps what it had; backward the count is the
	// device's channels, four for CMYK.
	const cmsUInt32Number n = backward ? T_CHANNELS(deviceFormat) : 3;
	for (cmsUInt32Number i = 0; i < n && i < 4; ++i)
		out[i] = dst[i];
	return 0;
}

// --- ccolorprofiles -----------------------------------------------------------

ccolorprofiles& ccolorprofiles::registry() { return stColorProfiles; }

ErrorCode ccolorprofiles::register_(const cstring& path)
{
	// The old profiles are deleted before any file is checked, so if neither file is there the
	// registry ends up empty.
	stColorProfiles.clear(true);
	cstring file = path;
	// A FIFO, device or folder is refused as a missing file, before anything
	// opens it.
	if (path.empty() || regular_file::check(std::string(cfile(path).fullpath().c_str())) != 0) {
		if (!path.empty())
			CAlert::InformationAlert(
				cstring(nullptr, "Color profiles xml '%s' not found, using default colorprofiles.xml", path.c_str()));
		file = corestate::get_apppath(1, cstring()) + "/colorprofiles.xml";
	}
	if (regular_file::check(std::string(cfile(file).fullpath().c_str())) != 0)
		return 0;
	const cstring xmlName = last_component(file);

	cxmltree t(file, cxml::kParserDefault);
	t.fQuiet = true;
	t.send("select name, type, version, path node colorprofiles.colorprofile where name != \"\"");
	cstring name, type, ppath;
	SInt32 version = 0;
	// The variables are bound in the order of the select list, so the two orders must change
	// together.
	t >> name >> type >> version >> ppath;
	std::vector<cstring> missing, unsupported;
	if (t.execute(false)) {
		while (t.fetch()) {
			if (name.empty())
				continue;
			auto* profile = new ccolorprofile(name, ppath, type, static_cast<int32>(version));
			if (profile->fResult == 1)
				unsupported.push_back(name);
			else if (profile->fResult == 2)
				missing.push_back(cstring(nullptr, "%s, file '%s'", name.c_str(), xmlName.c_str()));
			clogfile::write("Color profile registered : '%s' at '%s'\n", profile->fName.c_str(),
				profile->fPath.c_str());
			stColorProfiles.insert(profile);
		}
	}
	if (!missing.empty()) {
		const cstring heading(nullptr, "Missing color profiles (check '%s')", xmlName.c_str());
		CAlert::ErrorAlert(heading);
		for (const cstring& m : missing)
			CAlert::WarningAlert(cstring(nullptr, "    %s", m.c_str()));
		clogfile::write("%s\n", heading.c_str());
		for (const cstring& m : missing)
			clogfile::write("    %s\n", m.c_str());
	}
	// Unsupported versions go only to the log here; the alert comes from IsValid when such a
	// profile is first used.
	if (!unsupported.empty()) {
		clogfile::write("Version 4 icc's not supported (check '%s')\n", xmlName.c_str());
		for (const cstring& u : unsupported)
			clogfile::write("    %s\n", u.c_str());
	}
	return 0;
}

ccolorprofile* ccolorprofiles::get_colorprofile(const cstring& name)
{
	if (name.empty())
		return nullptr;
	for (SInt32 i = 0; i < stColorProfiles.length(); ++i) {
		ccolorprofile* p = stColorProfiles.get_object(i);
		if (p && p->fName == name)
			return p;
	}
	return nullptr;
}

ErrorCode ccolorprofiles::convert_color(double* in, double* out, const cstring& profile, const cstring& intention,
	bool backward)
{
	ccolorprofile* p = get_colorprofile(profile);
	if (!p)
		return -1;
	return p->convert_color(in, out, backward, intention);
}

ErrorCode ccolorprofiles::convert_color(const UIDRef& docRef, double* in, double* out, int32 fromColorSpace,
	int32 toColorSpace)
{
	for (int i = 0; i < 4; ++i)
		out[i] = in[i];
	cdocument* doc = docRef.fDB ? docRef.fDB->get_document() : nullptr;
	if (!doc)
		return -1;
	if (fromColorSpace == toColorSpace)
		return 0;
	const cstring intent = doc->fColorPriority;
	double step[4] = { in[0], in[1], in[2], in[3] };
	ErrorCode result;
	// RGB to CMYK (5 to 6) goes to Lab with the RGB profile, then from Lab with the CMYK one. Lab
	// to RGB (7 to 5) also takes this branch but needs one backward step. If the second step
	// fails, out holds the Lab values of the first.
	if (fromColorSpace == kRGBSpace || (fromColorSpace == kLabSpace && toColorSpace == kRGBSpace)) {
		result = convert_color(step, out, doc->fRGB_colorprofile, intent, toColorSpace == kRGBSpace);
		if (result == 0 && toColorSpace == kCMYKSpace) {
			double lab[4] = { out[0], out[1], out[2], out[3] };
			result = convert_color(lab, out, doc->fCMYK_colorprofile, intent, true);
		}
	} else {
		result = convert_color(step, out, doc->fCMYK_colorprofile, intent, toColorSpace == kCMYKSpace);
		if (result == 0 && toColorSpace == kRGBSpace) {
			double lab[4] = { out[0], out[1], out[2], out[3] };
			result = convert_color(lab, out, doc->fRGB_colorprofile, intent, true);
		}
	}
	return result;
}

// Colour-profile registry: colorprofiles.xml entries registered by name
// (relative paths against the program folder, missing files and version-4
// entries reported), conversions between device values and Lab with the four
// intents cross-checked with transicc, the document conversions between RGB,
// CMYK and Lab, and the version refusal shown once.

#include <gtest/gtest.h>

#include <lcms2.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "document/ccolorprofiles.h"
#include "document/cdocument.h"
#include "driver_test_util.h"
#include "services/coreservices.h"

using namespace driver_test;

namespace {

// Registers colour profiles from small XML files and checks lookup, failure codes and conversions,
// with the transicc tool as an independent reference. ProfileFiles supplies the folders,
// write_srgb_v2 an RGB profile, and the system's Ghostscript profile serves for CMYK; tests that
// need the latter are skipped when it is not installed. The registry is shared by the whole
// program and each register_ call replaces its content, so a test registers its own XML before it
// converts anything. Conversions are called by profile name, through a document, or on a profile
// itself.
const char* const kCMYK = "/usr/share/color/icc/ghostscript/default_cmyk.icc";

// A folder beside the test program (profiles named relative to the program
// folder) and a folder in /tmp for the XML file; both removed afterwards.
struct ProfileFiles {
	fs::path local;  // inside the program folder
	// Kept separately because the XML needs the path relative to the program folder. The process
	// id in it keeps parallel runs apart.
	std::string localName;
	fs::path tmp;
	ProfileFiles()
	{
		localName = "icc_test_" + std::to_string(::getpid());
		local = fs::path(ICoreServiceUtils::get_apppath(1, cstring()).c_str()) / localName;
		fs::create_directories(local);
		// mkdtemp writes the final name into this buffer, so it has to be a writable array and not
		// a pointer to a literal.
		char templ[] = "/tmp/vomra_icc_XXXXXX";
		tmp = ::mkdtemp(templ);
	}
	~ProfileFiles()
	{
		// With an error code remove_all reports a failure instead of throwing, which matters
		// because an exception leaving a destructor ends the program.
		std::error_code ec;
		fs::remove_all(local, ec);
		fs::remove_all(tmp, ec);
	}
};

// An sRGB profile of ICC version 2, written by Little CMS.
void write_srgb_v2(const fs::path& path)
{
	cmsHPROFILE h = cmsCreate_sRGBProfile();
	// A failed ASSERT leaves only this helper. The calling test goes on and would then fail at
	// registering or converting.
	ASSERT_NE(h, nullptr);
	// Little CMS creates the profile as version 4, so the version has to be lowered before saving.
	cmsSetProfileVersion(h, 2.1);
	ASSERT_TRUE(cmsSaveProfileToFile(h, path.c_str()));
	cmsCloseProfile(h);
}

// transicc's answer for one colour (device values in its ranges: RGB 0..255,
// CMYK 0..100).
std::vector<double> transicc(const std::string& in, const std::string& out, int intent, const std::string& values)
{
	char templ[] = "/tmp/vomra_transicc_XXXXXX";
	const fs::path dir = ::mkdtemp(templ);
	spit(dir / "in.txt", values + "\n");
	// Terse output leaves bare numbers for the reading loop below, and -c0 turns off precalculated
	// tables, so the reference is not interpolated. The quotes keep the shell from expanding the
	// star in *Lab.
	const std::string cmd = "transicc -n -c0 -t" + std::to_string(intent) + " '-i" + in + "' '-o" + out + "' < " +
		(dir / "in.txt").string() + " > " + (dir / "out.txt").string() + " 2>/dev/null";
	// EXPECT and not ASSERT, because ASSERT cannot be used in a function that returns a value. If
	// the tool fails, the list comes back short or empty and the caller's size check stops the
	// test.
	EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
	std::istringstream text(slurp(dir / "out.txt"));
	fs::remove_all(dir);
	std::vector<double> v;
	// Ends at the first text that is not a number, or at the end of the file.
	for (double d; text >> d;)
		v.push_back(d);
	return v;
}

std::string numbers(const double* v, int n, double scale)
{
	std::string s;
	for (int i = 0; i < n; ++i)
		s += (i ? " " : "") + std::to_string(v[i] * scale);
	return s;
}

}  // namespace

// One usable entry stands among several that are unusable in different ways, to show that each is
// judged alone and that a bad one does not stop the rest.
TEST(ColorProfiles, RegisterFromXml)
{
	ProfileFiles files;
	write_srgb_v2(files.local / "srgb2.icc");
	const fs::path xml = files.tmp / "colorprofiles.xml";
	// "Modern" points to the same version 2 file as "Local RGB", so its refusal comes from the
	// version attribute in the XML and not from the file.
	spit(xml, "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<colorprofiles>\n"
			  "<colorprofile name=\"Local RGB\" type=\"RGB\" version=\"2\" path=\"" +
				  files.localName + "/srgb2.icc\"/>\n"
									"<colorprofile name=\"\" type=\"RGB\" version=\"2\" path=\"" +
				  files.localName + "/srgb2.icc\"/>\n"
									"<colorprofile name=\"No Path\" type=\"RGB\" version=\"2\" path=\"\"/>\n"
									"<colorprofile name=\"Gone\" type=\"CMYK\" version=\"2\" path=\"/nowhere/gone.icc\"/>\n"
									"<colorprofile name=\"Modern\" type=\"RGB\" version=\"4\" path=\"" +
				  (files.local / "srgb2.icc").string() +
				  "\"/>\n"
				  "<colorprofile name=\"Local RGB\" type=\"RGB\" version=\"2\" path=\"/nowhere/second.icc\"/>\n"
				  "</colorprofiles>\n");

	testing::internal::CaptureStdout();
	// Returns 0 although some entries are unusable. Their state is kept in each profile's fResult.
	EXPECT_EQ(ccolorprofiles::register_(cstring(xml.string())), 0);
	std::string out = testing::internal::GetCapturedStdout();
	EXPECT_NE(out.find("Missing color profiles (check 'colorprofiles.xml')"), std::string::npos) << out;
	EXPECT_NE(out.find("    No Path, file 'colorprofiles.xml'"), std::string::npos) << out;
	EXPECT_NE(out.find("    Gone, file 'colorprofiles.xml'"), std::string::npos) << out;
	EXPECT_EQ(out.find("Modern"), std::string::npos) << "version 4 goes to the log only: " << out;

	// Six entries are written and five remain. Missing and refused profiles stay registered, so a
	// later conversion can still find them and fail with a known cause.
	EXPECT_EQ(ccolorprofiles::registry().length(), 5);
	struct row {
		const char* name;
		// 0 is usable, 1 a refused version and 2 a missing file.
		ErrorCode result;
		std::string path;
	};
	// Files that exist are compared by their canonical path, because the registry stores the
	// resolved one. A missing file keeps the path from the XML. The repeated "Local RGB" must not
	// displace the first, whose path is expected here.
	const std::vector<row> rows = {
		{ "Local RGB", 0, fs::canonical(files.local / "srgb2.icc").string() },
		{ "No Path", 2, "" },
		{ "Gone", 2, "/nowhere/gone.icc" },
		{ "Modern", 1, fs::canonical(files.local / "srgb2.icc").string() },
	};
	for (const row& r : rows) {
		ccolorprofile* p = ccolorprofiles::get_colorprofile(r.name);
		ASSERT_NE(p, nullptr) << r.name;
		EXPECT_EQ(p->fResult, r.result) << r.name;
		EXPECT_EQ(std::string(p->fPath.c_str()), r.path) << r.name;
	}
	EXPECT_EQ(ccolorprofiles::get_colorprofile(""), nullptr);
	// Names are matched with their case.
	EXPECT_EQ(ccolorprofiles::get_colorprofile("local rgb"), nullptr);

	// Unusable profiles fail their conversions; the version message comes once.
	double in[4] = { 1, 0, 0, 0 }, lab[4] = { -1, -1, -1, -1 };
	testing::internal::CaptureStdout();
	// The two calls use different intents on purpose: the message is given once for the profile,
	// not once for each intent.
	EXPECT_EQ(ccolorprofiles::convert_color(in, lab, "Modern", "perceptual", false), -1);
	EXPECT_EQ(ccolorprofiles::convert_color(in, lab, "Modern", "relative", false), -1);
	out = testing::internal::GetCapturedStdout();
	const std::string refused = "Color conversion error : ICC profile 'Modern' has non supported version 4.";
	EXPECT_NE(out.find(refused), std::string::npos) << out;
	// The first and the last place found are the same, so the message occurs exactly once.
	EXPECT_EQ(out.find(refused), out.rfind(refused)) << out;
	EXPECT_EQ(ccolorprofiles::convert_color(in, lab, "Gone", "perceptual", false), -1);
	EXPECT_EQ(ccolorprofiles::convert_color(in, lab, "No Path", "perceptual", false), -1);
	EXPECT_EQ(ccolorprofiles::convert_color(in, lab, "Nobody", "perceptual", false), -1);
	// Failed conversions by profile name leave the output untouched, so the starting value -1 is
	// still there.
	EXPECT_EQ(lab[0], -1);

	// A file that does not exist: the program folder's colorprofiles.xml
	// stands in (with a notice); without it the registry stays empty.
	const fs::path fallback = fs::path(ICoreServiceUtils::get_apppath(1, cstring()).c_str()) / "colorprofiles.xml";
	// If the program folder has such a file, its entries would be loaded and the expected count of
	// 0 would not hold, so this part runs only without one.
	if (!fs::exists(fallback)) {
		testing::internal::CaptureStdout();
		EXPECT_EQ(ccolorprofiles::register_(cstring((files.tmp / "none.xml").string())), 0);
		out = testing::internal::GetCapturedStdout();
		EXPECT_NE(out.find("Color profiles xml '" + (files.tmp / "none.xml").string() +
					  "' not found, using default colorprofiles.xml"),
			std::string::npos)
			<< out;
		// The five entries from before are gone as well: registering clears the old content even
		// when no file can be read.
		EXPECT_EQ(ccolorprofiles::registry().length(), 0);
	}
}

// Compares each conversion with transicc on the same profile and intent, in both directions.
TEST(ColorProfiles, ConversionsAgreeWithTransicc)
{
	if (!fs::exists(kCMYK))
		GTEST_SKIP() << "the Ghostscript ICC profiles are not installed";
	ProfileFiles files;
	const fs::path rgb = files.local / "srgb2.icc";
	write_srgb_v2(rgb);
	const fs::path xml = files.tmp / "profiles.xml";
	spit(xml, "<colorprofiles>\n"
			  "<colorprofile name=\"RGB\" type=\"RGB\" version=\"2\" path=\"" +
				  rgb.string() + "\"/>\n<colorprofile name=\"CMYK\" type=\"CMYK\" version=\"2\" path=\"" + kCMYK +
				  "\"/>\n</colorprofiles>\n");
	ASSERT_EQ(ccolorprofiles::register_(cstring(xml.string())), 0);

	struct row {
		const char* profile;
		const char* intent;
		int code;  // transicc's -t
		// False converts device values to Lab, true converts Lab to device values.
		bool backward;
		std::vector<double> in;  // our ranges: device 0..1, Lab as is
	};
	const std::vector<row> rows = {
		{ "RGB", "perceptual", 0, false, { 1, 0, 0 } },
		{ "RGB", "relative", 1, false, { 0.2, 0.5, 0.8 } },
		{ "RGB", "saturation", 2, false, { 0, 0, 0 } },
		{ "RGB", "absolute", 3, false, { 1, 1, 1 } },
		{ "RGB", "relative", 1, true, { 50, 20, -30 } },
		{ "RGB", "absolute", 3, true, { 70, -10, 40 } },
		{ "CMYK", "perceptual", 0, false, { 0.1, 0.2, 0.3, 0.4 } },
		{ "CMYK", "relative", 1, false, { 1, 0, 0, 0 } },
		{ "CMYK", "saturation", 2, false, { 0, 0, 0, 1 } },
		{ "CMYK", "absolute", 3, false, { 0.5, 0.5, 0, 0 } },
		{ "CMYK", "perceptual", 0, true, { 50, 20, -30 } },
		{ "CMYK", "relative", 1, true, { 80, 0, 0 } },
		{ "CMYK", "absolute", 3, true, { 30, 40, 10 } },
	};
	for (const row& r : rows) {
		const bool cmyk = std::string(r.profile) == "CMYK";
		// CMYK has four channels that the tool counts from 0 to 100, RGB three from 0 to 255. Ours
		// run from 0 to 1, so a CMYK value of 0.4 is passed as 40.
		const int deviceN = cmyk ? 4 : 3;
		const double deviceScale = cmyk ? 100.0 : 255.0;
		double in[4] = { 0, 0, 0, 0 }, out[4] = { -9, -9, -9, -9 };
		for (size_t i = 0; i < r.in.size(); ++i)
			in[i] = r.in[i];
		ASSERT_EQ(ccolorprofiles::convert_color(in, out, r.profile, r.intent, r.backward), 0) << r.profile;
		const std::string path = cmyk ? kCMYK : rgb.string();
		std::vector<double> expected;
		// Only device values are scaled. Lab has the same range on both sides and passes with a
		// factor of 1.
		if (r.backward)
			expected = transicc("*Lab", path, r.code, numbers(in, 3, 1.0));
		else
			expected = transicc(path, "*Lab", r.code, numbers(in, deviceN, deviceScale));
		const int n = r.backward ? deviceN : 3;
		// Has to stop the test on a mismatch, because the loop below reads expected[i] without
		// checking its size.
		ASSERT_EQ(static_cast<int>(expected.size()), n) << r.profile << " " << r.intent;
		for (int i = 0; i < n; ++i) {
			const double ours = r.backward ? out[i] * deviceScale : out[i];
			// The tolerance is in the tool's units: half a step of 255 is about 0.002 in our RGB
			// range, and half a percent is 0.005 in CMYK.
			EXPECT_NEAR(ours, expected[i], 0.5) << r.profile << " " << r.intent << (r.backward ? " from Lab" : " to Lab")
												<< " channel " << i;
		}
	}
	// An intent name that differs only in case is the profile's default
	// intent (perceptual for both profiles here).
	double in[4] = { 0.1, 0.2, 0.3, 0.4 }, a[4], b[4];
	ASSERT_EQ(ccolorprofiles::convert_color(in, a, "CMYK", "Perceptual", false), 0);
	ASSERT_EQ(ccolorprofiles::convert_color(in, b, "CMYK", "perceptual", false), 0);
	for (int i = 0; i < 3; ++i)
		EXPECT_NEAR(a[i], b[i], 1e-9);
}

// Document conversions take their profiles and intent from the document's fields, so the caller
// names only the two colour spaces.
TEST(ColorProfiles, DocumentConversions)
{
	if (!fs::exists(kCMYK))
		GTEST_SKIP() << "the Ghostscript ICC profiles are not installed";
	ProfileFiles files;
	const fs::path rgb = files.local / "srgb2.icc";
	write_srgb_v2(rgb);
	const fs::path xml = files.tmp / "profiles.xml";
	spit(xml, "<colorprofiles><colorprofile name=\"RGB\" type=\"RGB\" version=\"2\" path=\"" + rgb.string() +
				  "\"/><colorprofile name=\"CMYK\" type=\"CMYK\" version=\"2\" path=\"" + kCMYK + "\"/></colorprofiles>");
	ASSERT_EQ(ccolorprofiles::register_(cstring(xml.string())), 0);

	auto* doc = new cdocument(cstring(), PMPoint(595, 842), kZeroRect, kZeroRect, 1, false);
	doc->fRGB_colorprofile = "RGB";
	doc->fCMYK_colorprofile = "CMYK";
	// Used as the intent of document conversions, which is why the single steps below pass
	// "relative" as well.
	doc->fColorPriority = "relative";
	const UIDRef ref = doc->fUIDRef;
	// The numbers convert_color expects for the colour spaces. The name kCMYKSpace avoids a clash
	// with kCMYK, the profile path.
	enum { kRGB = 5, kCMYKSpace = 6, kLab = 7 };

	// Each document conversion equals the chain of single conversions.
	double rgbIn[4] = { 0.9, 0.4, 0.1, 0 }, out[4], lab[4], step[4];
	// RGB to CMYK goes through Lab: first backward=false with the RGB profile, then backward=true
	// with the CMYK profile. Both ways do the same calculation, so the tolerance can be as small
	// as 1e-9.
	ASSERT_EQ(ccolorprofiles::convert_color(ref, rgbIn, out, kRGB, kCMYKSpace), 0);
	ASSERT_EQ(ccolorprofiles::convert_color(rgbIn, lab, "RGB", "relative", false), 0);
	ASSERT_EQ(ccolorprofiles::convert_color(lab, step, "CMYK", "relative", true), 0);
	for (int i = 0; i < 4; ++i)
		EXPECT_NEAR(out[i], step[i], 1e-9);
	// The lab values of the step above serve again here, so this check has to come before the CMYK
	// part overwrites them.
	ASSERT_EQ(ccolorprofiles::convert_color(ref, rgbIn, out, kRGB, kLab), 0);
	for (int i = 0; i < 3; ++i)
		EXPECT_NEAR(out[i], lab[i], 1e-9);

	double cmykIn[4] = { 0.1, 0.6, 0.2, 0.05 };
	ASSERT_EQ(ccolorprofiles::convert_color(ref, cmykIn, out, kCMYKSpace, kRGB), 0);
	ASSERT_EQ(ccolorprofiles::convert_color(cmykIn, lab, "CMYK", "relative", false), 0);
	ASSERT_EQ(ccolorprofiles::convert_color(lab, step, "RGB", "relative", true), 0);
	for (int i = 0; i < 3; ++i)
		EXPECT_NEAR(out[i], step[i], 1e-9);

	double labIn[4] = { 60, 10, -20, 0 };
	// Starting from Lab only the second half of the chain is left, a single backward conversion.
	ASSERT_EQ(ccolorprofiles::convert_color(ref, labIn, out, kLab, kRGB), 0);
	ASSERT_EQ(ccolorprofiles::convert_color(labIn, step, "RGB", "relative", true), 0);
	for (int i = 0; i < 3; ++i)
		EXPECT_NEAR(out[i], step[i], 1e-9);
	ASSERT_EQ(ccolorprofiles::convert_color(ref, labIn, out, kLab, kCMYKSpace), 0);
	ASSERT_EQ(ccolorprofiles::convert_color(labIn, step, "CMYK", "relative", true), 0);
	for (int i = 0; i < 4; ++i)
		EXPECT_NEAR(out[i], step[i], 1e-9);

	// Equal spaces copy; no document or a profile the registry lacks keeps
	// the input values.
	ASSERT_EQ(ccolorprofiles::convert_color(ref, labIn, out, kLab, kLab), 0);
	// All four values are copied, including the last one, which Lab does not use.
	for (int i = 0; i < 4; ++i)
		EXPECT_EQ(out[i], labIn[i]);
	EXPECT_EQ(ccolorprofiles::convert_color(UIDRef(), labIn, out, kLab, kRGB), -1);
	// The document holds only the profile's name, which is looked up at each conversion, so the
	// change takes effect with the next call.
	doc->fRGB_colorprofile = "Unknown";
	EXPECT_EQ(ccolorprofiles::convert_color(ref, rgbIn, out, kRGB, kCMYKSpace), -1);
	// On this failure the output receives the input: 0.9, 0.4, 0.1, 0 come back as they are. They
	// are still RGB values, so a caller has to look at the result code before treating them as
	// CMYK.
	for (int i = 0; i < 4; ++i)
		EXPECT_EQ(out[i], rgbIn[i]);
	delete doc;
}

TEST(ColorProfiles, ShippedFile)
{
	// Every entry of the shipped file names an installed profile of a
	// supported version.
	if (!fs::exists(kCMYK))
		GTEST_SKIP() << "the Ghostscript ICC profiles are not installed";
	testing::internal::CaptureStdout();
	ASSERT_EQ(ccolorprofiles::register_(cstring(VOMRA_SOURCE_DIR "/config/colorprofiles.xml")), 0);
	// A missing file would be printed here. Refused versions go to the log only, so silence alone
	// does not rule them out; the fResult check in the loop does.
	EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
	// Without this an empty registry would pass, because the loop below would not run at all.
	ASSERT_GT(ccolorprofiles::registry().length(), 0);
	for (SInt32 i = 0; i < ccolorprofiles::registry().length(); ++i) {
		ccolorprofile* p = ccolorprofiles::registry().get_object(i);
		EXPECT_EQ(p->fResult, 0) << p->fName.c_str();
		double in[4] = { 0.5, 0.5, 0.5, 0.5 }, out[4];
		// Called on the profile itself, where the direction comes before the intent, the reverse
		// of the order by name. Four input values are enough for RGB and CMYK alike, and only
		// success is checked, not the colour.
		EXPECT_EQ(p->convert_color(in, out, false, "perceptual"), 0) << p->fName.c_str();
	}
}

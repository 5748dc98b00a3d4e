// Fuzz target of the PDF preset: a ".joboptions" file read through the
// checked read (helpers::get_pdf_prefs) and every key the export asks for
// looked up in it with a value of the key's kind. Goal: any file ends in a
// text and answers, nothing crashes, leaks or reads past the text. A file
// read gives back its bytes up to the first zero byte.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "base/basetypes.h"
#include "base/cstring.h"
#include "base/safewrite.h"
#include "document/pdfsetup.h"
#include "scratch_dir.h"
#include "sdk/calert.h"
#include "sdk/pmrect.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	static scratch_dir stDir;
	static const std::string stFile = stDir.file("preset.joboptions");
	if (stFile.empty())
		return 0;
	CAlert::SetShowAlerts(false);
	CAlert::SetLogAlerts(false);
	const std::string bytes(reinterpret_cast<const char*>(data), size);
	if (safe_write_file(stFile, bytes) != 0)
		return 0;

	helpers::reset_pdf_prefs();
	const cstring text = helpers::get_pdf_prefs(cstring(stFile));
	const std::string expected = bytes.substr(0, bytes.find('\0'));
	if (std::string(text) != expected) {
		std::fprintf(stderr, "preset of %zu bytes read as %zu bytes\n", bytes.size(), text.size());
		std::abort();
	}

	for (const char* key : {"/IncludeBookmarks", "/IncludeHyperlinks", "/IncludeInteractive", "/IncludeLayers",
			 "/IncludeProfiles", "/UseDocumentBleed", "/AddCropMarks", "/AddBleedMarks", "/AddRegMarks",
			 "/AddColorBars", "/AddPageInfo"}) {
		bool flag = false;
		helpers::get_pdf_pref(text, cstring(key), &flag);
	}
	PMRect_ bleed{};
	helpers::get_pdf_pref(text, cstring("/BleedOffset"), &bleed);
	for (const char* key : {"/MarksOffset", "/MarksWeight"}) {
		double number = 0;
		helpers::get_pdf_pref(text, cstring(key), &number);
	}
	for (const char* key : {"/ConvertColors", "/UntaggedCMYKHandling", "/UntaggedRGBHandling"}) {
		int32 choice = 0;
		helpers::get_pdf_pref(text, cstring(key), &choice);
	}
	cstring profile;
	helpers::get_pdf_pref(text, cstring("/DestinationProfileName"), &profile);
	helpers::get_pdf_pref(text, cstring("/Unknown"), nullptr);
	return 0;
}

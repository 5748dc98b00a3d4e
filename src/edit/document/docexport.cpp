// Document export (docexport.h): the PDF export, the format front end and
// the presets; the rows document::pdf_export and document::export_ call them.

#include "edit/document/docexport.h"

#include "base/asciicase.h"
#include "base/cfile.h"
#include "base/corestate.h"
#include "document/cdocument.h"
#include "document/iapplication.h"
#include "edit/document/docscript.h"
#include "edit/rowcodes.h"
#include "sdk/calert.h"
#include "sdk/resultcodes.h"
#include "settings/args.h"

namespace document {

namespace {

// The name of a file name without its extension.
cstring stem(const cstring& name)
{
	// Only the last extension goes: "report.final.pdf" becomes "report.final". A name whose only
	// dot is the first character is kept whole, as it would otherwise become empty.
	const size_t dot = name.rfind('.');
	return dot == cstring::npos || dot == 0 ? name : cstring(name.substr(0, dot));
}

// Saves a run setting and restores it when the scope ends.
template <typename T>
class setting_scope {
public:
	// Keeps a reference and a copy of the old value, so the setting must outlive this object. The
	// destructor writes the copy back on every way out of the scope.
	explicit setting_scope(T& v) : fRef(v), fOld(v) {}
	~setting_scope() { fRef = fOld; }
	// A copy would restore the setting a second time, at the end of its own scope.
	setting_scope(const setting_scope&) = delete;
	setting_scope& operator=(const setting_scope&) = delete;

private:
	T& fRef;
	T fOld;
};

// The missing folders of the destination's path.
ErrorCode make_folders(const cstring& dest)
{
	const cstring folder = cfile(dest).path('/');
	// An empty folder part leaves nothing to create and counts as success.
	return folder.empty() ? 0 : static_cast<ErrorCode>(cfile::make_path(folder));
}

}  // namespace

// The first character decides before the path test: "[Print]" becomes
// settings/pdfprofiles/Print.joboptions below the program folder. With two characters or fewer
// there is no name between the brackets, and the name part stays empty.
cstring preset_setting(const cstring& preset, const cstring& current)
{
	cstring s;
	const cstring app = corestate::get_apppath(1, cstring());
	if (preset.empty())
		s = current;
	else if (preset[0] == '[')
		s = app + cstring("/settings/pdfprofiles/") + cstring(preset.size() > 2 ? preset.substr(1, preset.size() - 2) : std::string());
	else if (cfile::is_complete(preset))
		s = preset;
	else
		s = app + "/" + preset;
	// When preset and current are both empty the answer stays empty, rather than becoming a bare
	// extension.
	if (!s.empty()) {
		const size_t dot = s.rfind('.');
		const size_t slash = s.rfind('/');
		// A dot counts only after the last slash: in "/v1.2/print" the dot belongs to the folder,
		// so the extension is added. Another extension is kept and extended: "print.v2" becomes
		// "print.v2.joboptions".
		const bool hasExt = dot != cstring::npos && (slash == cstring::npos || dot > slash);
		if (!hasExt || ascii_lowered(cstring(s.substr(dot + 1))) != "joboptions")
			s += ".joboptions";
	}
	return s;
}

cstring default_destination(const cdocument& doc, const char* ext)
{
	const cfile f(doc.fPath);
	return f.path('/') + "/" + stem(f.name('/', false)) + ext;
}

ErrorCode pdf_export(const UIDRef& docRef, int, LongintList& indexes, const cstring& path, const cstring& pdfProfile,
	int32, int32 exportNotes)
{
	cdocument* doc = doc_of(docRef);
	wlog("# PDF EXPORT #\n");
	wlog("    Doc\t\t: '%s'\n", doc ? (doc->fPath.empty() ? cstring(cfile(doc->fPath).name()) : doc->fPath).c_str() : "");
	wlog("    Profile\t: '%s'\n", pdfProfile.c_str());
	wlog("    Dest\t\t: '%s'\n", path.c_str());

	// The answer for an empty path. The loop runs once; each break leads to the shared result
	// lines at the end, so every outcome is logged.
	ErrorCode result = -1;
	do {
		if (path.empty())
			break;
		const cfile dest(path);
		if (dest.exists() && dest.is_folder()) {
			wlog("    Error\t: Dest path is folder.\n");
			result = kDestIsFolder;
			break;
		}
		if ((result = make_folders(path)) != 0) {
			wlog("    Error\t: Cannot create dest folder.\n");
			break;
		}
		// An existing destination stays until the new file replaces it: the
		// export writes beside it and renames only on success.
		if (!doc || !gArgs) {
			wlog("    Error\t: Source document not found.\n");
			result = rowcodes::kDocNotFound;
			break;
		}
		// Both scopes must be opened before the assignments below, as they store the values found
		// here. They end with the loop body, after the export has returned.
		setting_scope<cstring> keepPreset(gArgs->pdfsettings);
		setting_scope<bool> keepNotes(gArgs->annotations);
		// The current setting is passed as the fallback, so an empty profile exports with the
		// preset already in force.
		gArgs->pdfsettings = preset_setting(pdfProfile, gArgs->pdfsettings);
		gArgs->annotations = exportNotes > 0;
		// An empty index list is passed as null, which selects every page.
		result = doc->export_to_doc(dest.fullpath(), gArgs->pdfliblogoptions, indexes.length() ? &indexes : nullptr);
		if (result)
			wlog("    Export\t: vomra_pdf error %d.\n", static_cast<int>(result));
		else
			wlog("    Export\t: Successfully done.\n");
	} while (false);

	if (result)
		wlog("    Result\t: Error code %d.\n", static_cast<int>(result));
	else
		wlog("    Result\t: OK\n");
	return result;
}

ErrorCode export_(const UIDRef* docRef, const cstring& destPath, const cstring& format, const cstring& profile,
	int32 uiflags, int32 fileflag, uint32, int32 exportNotes)
{
	if (destPath.empty())
		return -1;
	const cfile dest(destPath);
	const bool isPackage = format == "package";
	if (dest.exists()) {
		// The kind of the existing entry must match the format: a PDF aimed at a folder and a
		// package aimed at a plain file both give this code.
		if (isPackage != dest.is_folder())
			return kDestIsFolder;
		// Any fileflag other than 0 lets the export go on over an existing destination.
		if (fileflag == 0)
			return kDestInTheWay;
	}
	cdocument* doc = front(docRef);
	if (!doc)
		return rowcodes::kDocNotFound;
	if (const ErrorCode err = make_folders(destPath))
		return err;
	// Tested last, so a blocked destination or a missing document is reported ahead of an
	// unsupported format.
	if (format != "pdf")
		return kFormatNotSupported;
	LongintList all;
	return pdf_export(GetUIDRef(doc), 0, all, destPath, profile, uiflags, exportNotes);
}

void get_format_ext(int32& formatID, cstring& ext, uint32&, uint32& creator, int16& productID)
{
	(void)formatID;
	// Only the extension, creator and product are answered; formatID and the type argument keep
	// the caller's values.
	ext = "indd";
	creator = 0x496E446E;
	productID = 0;
}

void get_format_from_ext(const cstring&, int32& formatID, int16& productID)
{
	formatID = 1;
	productID = 0;
}

ErrorCode bookmark()
{
	CAlert::ErrorAlert("document::bookmark not supported by vomra_pdf.");
	return -1;
}

}  // namespace document

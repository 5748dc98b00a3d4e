// Recording and reporting of the problems met during an export.

#include "document/exportproblems.h"

#include <cstdio>
#include <cstring>
#include <map>

#include "base/runlimits.h"

#include "document/cdocument.h"
#include "sdk/calert.h"
#include "sdk/pmstring.h"

namespace exportproblems {

const char* const kOneWarning = "Export warning";
const char* const kManyWarnings = "%d export warnings";
const char* const kOneMissingImage = "Missing image";
const char* const kManyMissingImages = "%d missing images";
const char* const kMoreOfTheKind = "    ... and %d more %s not shown (%s)";

const char* category_name(int32 category)
{
	// The position in this array is the category value, so a new category needs its name at the
	// matching place. With eight names, categories -1 and 8 both fall back to the first.
	static const char* const kNames[] = { "export warnings", "missing properties", "rotated text wraps",
		"partial wrap intersections", "inlines not drawn", "oversets", "unknown export formats",
		"ICC profiles not loaded" };
	return category >= 0 && category < static_cast<int32>(sizeof kNames / sizeof kNames[0]) ? kNames[category]
																						   : kNames[0];
}

bool problem_list::add(int32 category, int32 type, const cstring& message)
{
	// The category goes in as its raw bytes. Their fixed length separates it from the message
	// without a delimiter, so category 1 with "2x" and category 12 with "x" stay distinct.
	std::string key(reinterpret_cast<const char*>(&category), sizeof category);
	key += message;
	if (!fKeys.insert(std::move(key)).second)
		return false;
	// The report reads these fields back as l1 (category), l2 (alert type) and s1 (message).
	insert(new idtype(category, type, 0, message));
	return true;
}

void problem_list::clear(bool delete_items)
{
	// The keys must go together with the records; a key left behind would make add drop the same
	// problem in the next export.
	fKeys.clear();
	idlist::clear(delete_items);
}

}  // namespace exportproblems

void cdocument::add_export_error(int32 category, int32 type, const cstring& message)
{
	fExportErrors.add(category, type, message);
}

void cdocument::add_export_error(const UIDRef& itemRef, int32 category, int32 type, const cstring& message)
{
	cdocument* doc = itemRef.fDB ? itemRef.fDB->get_document() : nullptr;
	// Without a document there is no list to record in, so the problem is shown at once and
	// repeats are not held back.
	if (!doc) {
		CAlert::DoAlert(PMString(message), static_cast<CAlert::AlertType>(type));
		return;
	}
	doc->add_export_error(category, type, message);
}

void cdocument::missing_image(const cstring& path, bool isEPS)
{
	// A path seen for the first time starts at 0 and becomes 1; repeats raise the count without a
	// new entry.
	++fMissingImages[path];
	if (isEPS)
		fShowEPSMessage = true;
}

void cdocument::write_missing_images()
{
	if (!fMissingImages.empty()) {
		// The heading counts distinct paths, not uses: one image missing twice and another once
		// give "2 missing images", and the first line then ends in "(2 times)".
		if (fMissingImages.size() == 1)
			CAlert::ErrorAlert(exportproblems::kOneMissingImage);
		else
			CAlert::ErrorAlert(
				cstring(nullptr, exportproblems::kManyMissingImages, static_cast<int>(fMissingImages.size())));
		for (const auto& [imagePath, count] : fMissingImages) {
			if (count == 1)
				CAlert::WarningAlert(cstring(nullptr, "    %s", imagePath.c_str()));
			else
				CAlert::WarningAlert(
					cstring(nullptr, "    %s (%d times)", imagePath.c_str(), static_cast<int>(count)));
		}
	}
	fMissingImages.clear();
	fShowEPSMessage = false;
}

void cdocument::write_export_errors()
{
	const SInt32 count = fExportErrors.length();
	if (count == 0)
		return;
	if (count == 1)
		CAlert::ErrorAlert(exportproblems::kOneWarning);
	else
		CAlert::ErrorAlert(cstring(nullptr, exportproblems::kManyWarnings, static_cast<int>(count)));
	CAlert::InformationAlert("    [To find frames by UIDs in the PDF, please use option -au.]");
	CAlert::InformationAlert("    [To find text frame oversets, option -ao may be usefull too.]");
	bool inlineInCell = false;
	bool icc = false;
	// Problems of each category printed, and those left out.
	const int64_t most = limit_of(run_limit::document_warnings);
	// For each category, the first number counts printed problems and the second those left out.
	// The map is sorted, so the closing lines come in category order.
	std::map<int32, std::pair<int64_t, int64_t>> shown;
	for (idtype* rec = fExportErrors.first(); rec; rec = fExportErrors.next()) {
		auto& [printed, left] = shown[rec->l1];
		// With a limit of 2 and five oversets, two are printed and the closing line reports 3
		// more.
		if (printed < most) {
			CAlert::DoAlert(PMString(cstring("    ") + rec->s1), static_cast<CAlert::AlertType>(rec->l2));
			++printed;
		} else {
			++left;
		}
		// Both checks also run for problems that were not printed, so the hints below appear even
		// if the limit hid their cause. This one depends on the wording of the recorded message.
		if (rec->l1 == kInlineNotDrawn && rec->s1.find("table in cell ") != std::string::npos)
			inlineInCell = true;
		if (rec->l1 == kICCProfileNotLoaded)
			icc = true;
	}
	for (const auto& [category, counts] : shown)
		if (counts.second > 0)
			CAlert::WarningAlert(cstring(nullptr, exportproblems::kMoreOfTheKind, static_cast<int>(counts.second),
				exportproblems::category_name(category), limit_variable(run_limit::document_warnings)));
	if (inlineInCell) {
		fputs("\n", stdout);
		CAlert::InformationAlert("    Inlines in cells cannot (like in in InDesign) overlap next columns.");
		CAlert::InformationAlert("    It may be a good idea to check whether all columns are wide enough.");
	}
	if (icc) {
		fputs("\n", stdout);
		CAlert::InformationAlert("    To load ICC profiles, please use option --apply_icc");
		CAlert::InformationAlert("    To configure ICC profile, edit file colorprofiles.xml.");
		CAlert::InformationAlert(
			"    See OFFLINE docu for more informations : InDesign/Plugins/vomra_pdf.html#icc.");
	}
	fputs("\n", stdout);
	fflush(stdout);
	// Deletes the records and forgets their keys, so a later export on the same document reports
	// its problems afresh.
	fExportErrors.clear(true);
}

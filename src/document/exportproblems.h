#pragma once
// Export problems: what an export met that does not stop it (missing images,
// undefined colour profiles, overset text, ...). Producers record them on the
// document (cdocument::add_export_error, cdocument::missing_image); the
// export driver reports them in one block when the export ends. The members
// live on cdocument (cdocument.h); this header names the report texts so
// that producers and tests share them, and holds the list they are kept in.
//
// Each distinct problem is kept once, looked up by a hash of its category and
// message, so that recording stays linear in the problems however many there
// are. The report prints at most VOMRA_LIMIT_DOCUMENT_WARNINGS problems of
// each category (base/runlimits.h) and counts the rest of that category in
// one line (kMoreOfTheKind), so that a document of 100,000 overset cells
// does not print 100,000 lines.

#include <string>
#include <unordered_set>

#include "base/idtype.h"
#include "sdk/sdktypes.h"

namespace exportproblems {

// Heads of the problem report.
extern const char* const kOneWarning;       // "Export warning"
extern const char* const kManyWarnings;     // "%d export warnings"
extern const char* const kOneMissingImage;  // "Missing image"
extern const char* const kManyMissingImages;  // "%d missing images"
// The line after the problems of one category that were printed: the count
// of the rest, the category's name and the setting's name.
extern const char* const kMoreOfTheKind;  // "    ... and %d more %s not shown (%s)"

// The name of a category in kMoreOfTheKind ("oversets", ...).
const char* category_name(int32 category);

// The problems of one document in the order recorded: an idlist of owned
// records (category, alert type, 0, message) whose add keeps each category
// and message once. Clear it with clear (it forgets the messages too);
// entries are added only through add.
class problem_list : public idlist {
public:
	// Appends a record unless one of the same category and message is
	// there (the first record's alert type stays); whether it was added.
	bool add(int32 category, int32 type, const cstring& message);
	void clear(bool delete_items = false);

private:
	std::unordered_set<std::string> fKeys;
};

}  // namespace exportproblems

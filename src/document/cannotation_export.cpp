// A document note in the PDF: a closed Text annotation at the note's
// reference point, written while the run's annotations setting is on.

#include "base/optquote.h"
#include "document/vezi_annotation.h"
#include "pdfkit/pdf_api.h"
#include "settings/args.h"

namespace {
// The icon's box (points) at the reference point.
constexpr double kIconSize = 20.0;
// The contents: the title, then each comment's plain text on its own line.
cstring note_contents(const cannotation& note)
{
	cstring text = note.title;
	for (const cannotation::comment& c : note.comments)
		if (!c.plain.empty())
			text += (text.empty() ? cstring() : cstring("\n")) + c.plain;
	return text;
}
}  // namespace

ErrorCode cannotation::export_(PDF* pdf, ExportState state, bool)
{
	if (!pdf || state != kExport || !gArgs || !gArgs->annotations)
		return 0;
	cstring opts = "usercoordinates=true";
	const cstring contents = quoted_value(note_contents(*this));
	if (!contents.empty())
		opts += cstring(" contents=") + contents;
	const double x = referenceX, y = referenceY;
	PDF_create_annotation(pdf, x, y, x + kIconSize, y + kIconSize, "Text", opts.c_str());
	return 0;
}

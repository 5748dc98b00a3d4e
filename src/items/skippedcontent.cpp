#include "items/skippedcontent.h"

#include "document/cdocument.h"
#include "items/adornments.h"
#include "items/chierarchy.h"
#include "items/itemlimits.h"
#include "sdk/calert.h"
#include "sdk/iids.h"
#include "settings/args.h"

namespace {

enum skip_kind { kLineEnds, kKinds };

// What is missing, in "<what> of <count> <items>" and why.
const struct {
	const char* what;
	const char* items;
	const char* why;
} kKindText[kKinds] = {
	{ "Line ends", "line(s)", "arrowheads and other line ends are not drawn by this build yet" },
};

struct tally {
	long count = 0;
	cstring first;
};
tally stTally[kKinds];

void note(skip_kind k, const chierarchy* item)
{
	tally& t = stTally[k];
	if (t.count++ == 0)
		t.first = item_label(item);
}

bool has_line_end(chierarchy* item)
{
	for (PMIID iid : { IID_ISTROKELINESTART, IID_ISTROKELINEEND }) {
		auto* v = dynamic_cast<cint32val*>(item->fProperties.find(iid));
		if (v && v->fValue != 0)
			return true;
	}
	return false;
}

}  // namespace

void reset_skipped_content()
{
	for (tally& t : stTally)
		t = tally();
}

void note_skipped_content(const chierarchy* citem)
{
	if (!citem)
		return;
	auto* item = const_cast<chierarchy*>(citem);
	if (has_line_end(item))
		note(kLineEnds, item);
}

void report_skipped_content(cdocument* doc)
{
	auto report = [doc](const cstring& message) {
		if (doc)
			doc->add_export_error(cdocument::kUndef, CAlert::kWarningAlert, message);
		else
			CAlert::WarningAlert(message);
	};
	for (int k = 0; k < kKinds; ++k) {
		tally& t = stTally[k];
		if (t.count > 0)
			report(cstring(nullptr, "%s of %ld %s not drawn (%s), first: %s", kKindText[k].what, t.count,
				kKindText[k].items, kKindText[k].why, t.first.c_str()));
	}
	// In a PDF, hidden characters (-a i) are shown by the text output, the
	// placeholder marks (-a p) by the text styles of its text flow
	// (local_style::mark_placeholder), the item adornments by adornments.cpp,
	// the page-element overlay (-a e) by the page export and the cell edges
	// (-a c) by the table flow. The HTML export draws the letters F f U u e c
	// P itself and none of the others. The letters left are reported.
	if (gArgs) {
		UInt32 shown = 0;
		if (gArgs->desttype == "html") {
			for (char c : cstring("FfUuecP"))
				shown |= adornment_bit(c);
		} else {
			shown = kAdornItemLetters | adornment_bit('i') | adornment_bit('e') | adornment_bit('c') |
				adornment_bit('p');
		}
		cstring left;
		for (char c : gArgs->adorns)
			if ((adornment_bit(c) & ~shown) != 0 && left.find(c) == cstring::npos)
				left += c;
		if (!left.empty())
			report(cstring(nullptr, "Adornments (-a %s) not drawn (adornments are not drawn by this build yet)",
				left.c_str()));
	}
	reset_skipped_content();
}

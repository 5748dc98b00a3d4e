// Previews of document parts: see preview.h.

#include "batch/preview.h"

#include "base/cfile.h"
#include "document/cdocument.h"
#include "document/cpage.h"
#include "document/cspread.h"
#include "edit/document/docscript.h"
#include "edit/item/itemscript.h"
#include "settings/args.h"

namespace server {

namespace {

// Drawing is left entirely to this hook. As long as it is null, create_preview answers -1 wherever
// it would render.
image_renderer gRenderer = nullptr;

constexpr long kPreviewNoDocumentErr = 201;
constexpr long kEmptySpreadErr = 1219;

// Decides what the renderer's index counts: spreads when true, pages when false. Without settings,
// pages are used.
bool spreadwise() { return gArgs && gArgs->spreadwise; }

// The width of the pages before page in its spread.
double width_before(const cspread* spread, const cpage* page)
{
	// The cast only satisfies the iterator, as the loop just reads. A page that is not in the
	// spread yields the width of all its pages.
	double x = 0.0;
	clist_iterator<cpage> it(const_cast<cpages*>(&spread->fPages));
	for (cpage* p = it.first(); p && p != page; p = it.next())
		x += ToDouble(p->fSize.x);
	return x;
}

PMRect_ shifted(const PMRect_& r, double dx) { return PMRect_(r.left + dx, r.top, r.right + dx, r.bottom); }

}  // namespace

void set_image_renderer(image_renderer renderer) { gRenderer = renderer; }
image_renderer get_image_renderer() { return gRenderer; }

// The frame list decides the path: null previews the context's target, an empty list the start of
// the document, a filled one the box around the frames.
long create_preview(CmdContext& cmdContext, double resolution, const cstring& path, const PMRect_*, UIDList* frames,
	StringList* created_files)
{
	cdocument* doc = document::doc_of(cmdContext.docRef);
	if (!doc)
		return kPreviewNoDocumentErr;
	const cstring format = cmdContext.getOptionStringValue(CmdContext::kImageFormat, "jpeg").tolower();
	// The format was put into lower case above, so "PNG" also turns alpha on by default; an
	// explicit option still wins.
	const bool alpha = cmdContext.getOptionBooleanValue(CmdContext::kAddAlpha, format == "png");
	const cfile target(path);
	const cstring folder = target.path('/');
	if (!folder.empty())
		cfile::make_path(folder);
	const PMReal dpi(resolution);
	// The index counts from 0, and an empty rectangle asks for the whole page or spread.
	const auto render = [&](long index, long count, const PMRect_& clip) -> long {
		return gRenderer ? gRenderer(doc, index, count, clip, path, format, dpi, alpha) : -1;
	};
	const auto page_of_spread = [&](cpage* page, const PMRect_& clip) -> long {
		cspread* spread = page->get_spread();
		const int32 position = spread ? doc->get_spread_index(spread) : -1;
		if (position < 0)
			return -1;
		// Clips arrive in page coordinates, but the renderer draws the spread. For a page with 595
		// pt of pages to its left, a clip from 50 to 150 becomes 645 to 745.
		return render(position, 1, shifted(clip, width_before(spread, page)));
	};
	if (frames && frames->IsEmpty()) {
		// Nothing to frame: the first page whole (the first spread in
		// spread mode).
		if (doc->count_pages() < 1)
			return -1;
		return render(0, 1, PMRect_());
	}
	if (frames) {
		PMReal l = 0.0, t = 0.0, r = 0.0, b = 0.0;
		itemlist::bbox(frames, l, t, r, b, false, false);
		const PMRect_ box(l, t, r, b);
		// The page is that of the first frame alone, although the box spans all frames. Its number
		// counts from 1, hence the subtraction for the index.
		const int32 number = frames->IsEmpty() ? -1 : page::get2(frames->GetRef(0));
		cpage* page = number >= 1 ? doc->get_page(static_cast<uint32>(number - 1)) : nullptr;
		if (!page)
			return -1;
		return spreadwise() ? page_of_spread(page, box) : render(number - 1, 1, box);
	}
	long result = -1;
	if (cmdContext.scope == CmdContext::kSpread) {
		auto* spread = dynamic_cast<cspread*>(cmdContext.targetRef.get_data());
		if (!spread)
			return -1;
		if (spreadwise()) {
			const int32 position = doc->get_spread_index(spread);
			if (position < 0)
				return -1;
			result = render(position, 1, PMRect_());
		} else {
			cpage* first = spread->fPages.first();
			if (!first)
				return kEmptySpreadErr;
			// In page mode a spread becomes a run of pages: a spread of pages 2 and 3 is rendered
			// as index 1 with a count of 2.
			result = render(doc->get_page_index(first->fUIDRef.GetUID()), spread->count_pages(), PMRect_());
		}
	} else {
		auto* page = dynamic_cast<cpage*>(cmdContext.targetRef.get_data());
		if (!page)
			return -1;
		const int32 number = doc->get_page_num(page);
		if (spreadwise()) {
			cspread* spread = page->get_spread();
			// A page alone in its spread needs no clip, so the whole spread is rendered; otherwise
			// the page is cut out of it. A page without a spread leaves result at -1.
			if (spread && spread->count_pages() == 1) {
				const int32 position = doc->get_spread_index(spread);
				if (position < 0)
					return -1;
				result = render(position, 1, PMRect_());
			} else if (spread) {
				result = page_of_spread(page, PMRect_(0, 0, page->fSize.x, page->fSize.y));
			}
		} else {
			result = render(number - 1, 1, PMRect_());
		}
	}
	// Previews of frames have returned before this point, so only those of a spread or page target
	// add their path, and only on success.
	if (result == 0 && created_files)
		created_files->insert(new cstring(path));
	return result;
}

}  // namespace server

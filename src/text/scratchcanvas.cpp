#include "text/scratchcanvas.h"

#include "base/cfile.h"
#include "base/corestate.h"
#include "pdfkit/pdf_api.h"

namespace {

PDF* stCanvas = nullptr;

}  // namespace

PDF* open_canvas()
{
	if (stCanvas)
		return stCanvas;
	// Without a cache folder there is no place for the canvas file.
	if (corestate::cache_path().empty())
		return nullptr;
	PDF* canvas = PDF_new();
	if (!canvas)
		return nullptr;
	const cstring folder = cache_path();
	if (!folder.empty() && !cfile(folder).exists())
		cfile::make_path(folder);
	const cstring path = cfile(folder + "/canvas_.pdf").fullpath();
	try {
		PDF_set_option(canvas, "errorpolicy=return");
		// The file is removed with the cache folder: it need not reach the
		// disk before the run goes on.
		if (PDF_begin_document(canvas, path.c_str(), 0, "objectstreams=none scratch") == -1) {
			PDF_delete(canvas);
			return nullptr;
		}
		PDF_set_option(canvas, "topdown=true");
		PDF_begin_page_ext(canvas, 0, 0, "width=70 height=70");
	} catch (const pdfkit::error&) {
		PDF_delete(canvas);
		return nullptr;
	}
	stCanvas = canvas;
	return stCanvas;
}

PDF* get_canvas() { return stCanvas; }

void close_canvas()
{
	if (!stCanvas)
		return;
	PDF* canvas = stCanvas;
	stCanvas = nullptr;
	try {
		PDF_end_page_ext(canvas, "");
		PDF_end_document(canvas, "");
	} catch (const pdfkit::error&) {
		// A canvas that cannot be ended is discarded with its kit object.
	}
	PDF_delete(canvas);
}

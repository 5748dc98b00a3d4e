#pragma once
// The content writers of the HTML export: a story as paragraphs and spans
// (with its inline tables and frames), a table as a table element, an image
// as an img element with its copy in the image folder.

#include "base/basetypes.h"
#include "base/cstring.h"
#include "sdk/sdktypes.h"

class chierarchy;
class cimg;
class ctablemodel;
class ctextmodel;

namespace html {

class htmlout;

// The story's paragraphs and spans; moreIndents extra tabs. 0 (also without
// text), -1 without database or document.
ErrorCode export_story(htmlout& out, ctextmodel& story, long moreIndents);
// The table element of an inline table of story; frame may be null.
ErrorCode export_table(htmlout& out, ctablemodel& table, ctextmodel& story, chierarchy* frame, long indention);
// The img element of an image; -1 without parent frame.
ErrorCode export_image(htmlout& out, cimg& image, long moreIndents);
// Renders a PDF file into an image file (format "png", resolution in dpi,
// with alpha): 0 when done. Installed at start-up by the layer that starts
// the converters; without it Illustrator images stay PDFs.
typedef long (*pdf_renderer)(const cstring& infile, const cstring& outfile, const cstring& format,
	double resolution, bool addAlpha);
void set_pdf_renderer(pdf_renderer renderer);
pdf_renderer get_pdf_renderer();

// The src text of a referenced image: the path, or its copy in the image
// folder of the run's HTML options (relative to the HTML file below it).
cstring export_html_image(htmlout& out, const cstring& path);

}  // namespace html

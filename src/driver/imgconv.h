#pragma once
// The external converters: PostScript to PDF, PDF pages to image files and
// the metadata of image files. Each conversion is first offered to a user
// script in the folder imgconv beside the program (ps2pdf.cpp,
// pdf2image.cpp, read_exif.cpp), run through the script interpreter; when
// there is no script, or it declines or fails, PostScript and PDF go to the
// standard tools (Ghostscript's ps2pdfwr, ImageMagick's convert, started
// from an argument list, never through a shell), metadata to nobody.
//
// Script protocol: a preamble declares the converter's globals (paths and
// texts as string literals that read back byte for byte, numbers, and
// gResult, a pointer to an integer holding 1), then the user's script
// follows. *gResult = 0 says the job is done; a negative value says it is
// not and that the script wants no further calls in this run; any other
// value, or a run that fails, leaves the job to the fall-back. gResult and
// the metadata lists gKeys and gValues hold handles of the script space
// that reach the caller's integer and lists (no native address enters the
// script text).
//
// A script file is read once per run, on the first use of its converter
// (a file added or changed later is not seen); a missing or empty file
// means no script for the rest of the run.
//
// Failure: results, never messages (the callers decide what to report).
// Threads: main thread only.

#include "base/basetypes.h"
#include "base/cfile_net.h"
#include "base/cstring.h"
#include "sdk/pmrect.h"

class cdocument;
class StringList;
class StringListCl;

namespace helpers {

// Runs an external conversion tool (ps2pdfwr, convert, pdftocairo) within
// the conversions' limits (base/runlimits.h): conversion_seconds for this
// one, within what is left of run_conversion_seconds for all of the run,
// whose clock it advances; what names the converted file in the log lines.
// The tool's raw wait status (a time-out gives a failure status and a log
// line naming both limits); -1 without starting it when the run's time is
// used up.
int run_conversion_tool(tool_run run, const cstring& what);
// True for a status of run_conversion_tool that ended at its time limit.
bool conversion_timed_out(int status);

// While it lives, every conversion of run_conversion_tool takes at most
// seconds as well (the time of one preview). Main thread only.
class conversion_cap {
public:
	explicit conversion_cap(long long seconds);
	~conversion_cap();
	conversion_cap(const conversion_cap&) = delete;
	conversion_cap& operator=(const conversion_cap&) = delete;

private:
	long long fBefore;
};

// True when the script ps2pdf converted pspath into pdfpath.
bool exec_ps2pdf_script(const cstring& pspath, const cstring& pdfpath);

// True when the script pdf2image rendered infile into outfile; pageSize is
// the size of infile's first page (0 by 0 when unknown), clipping the
// caller's rectangle (all 0 for none).
bool exec_pdf2image_script(const cstring& infile, const PMPoint& pageSize, const PMRect_& clipping,
	const cstring& outfile, const cstring& format, const PMReal& resolution, bool addAlpha);

// True when the script read_exif delivered the metadata of imgfile: tag
// names in keys, values in values, pair by pair. Both lists (when not
// null) are emptied first, their strings deleted.
bool exec_readexif_script(const cstring& imgfile, StringListCl* keys, StringListCl* values);

// exec_readexif_script for lists of the base library (the hook of the image
// metadata): the delivered strings are moved into keys and values.
bool exec_readexif_lists(const cstring& imgfile, StringList& keys, StringList& values);

// Renders numPages pages from the 0-based page pageNum of doc (side by side,
// or the clipping rectangle of one page) into the image outfile through
// the partial PDF "$CACHE/<outfile's name without extension>.pdf", which
// stays in the cache folder. -1 without document; the non-zero result of
// create_partial_pdf; 0 when the script did it; otherwise the status of
// convert (0 on success).
long make_image(cdocument* doc, long pageNum, long numPages, const PMRect_& clipping, const cstring& outfile,
	const cstring& format, const PMReal& resolution, bool addAlpha);

// Renders the PDF file infile into the image outfile. -43 when infile does
// not exist; 0 when the script did it; otherwise the status of convert.
long make_image(const cstring& infile, const cstring& outfile, const cstring& format, const PMReal& resolution,
	bool addAlpha);

// The text of the file at path up to its first zero byte: 0; -1 with an
// empty content when path is no file, cannot be read or yields no byte.
long read_file(const cstring& path, cstring& content);

// Forgets the scripts read and their switches; the scripts are then looked
// for in folder (empty: imgconv beside the program). For tests.
void reset_imgconv(const cstring& folder = cstring());

}  // namespace helpers

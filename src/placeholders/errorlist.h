#pragma once
// The placeholder error list: the errors that frame placeholder actions
// (load, store, build, repeating element data) report, each with its frame
// or story range, the page and the frame's box, and for a failed script the
// interpreter's own code and text. The list holds the errors of one document
// only, the document of the first error, while it is open; errors of other
// documents are not recorded. The list is emptied when that document is
// closed, and the errors of a later document start it again. On its first
// read the list is sorted into reading order (page,
// then frame before text, then position on the page) and, with the log on,
// written to the log as one block; later reads neither sort nor log again.
// Beside it: the global error (the first non-zero code reported), the image
// placement values a frame's load statement may deliver in further result
// columns (frame_infos), and layer_locked.
//
// State: process-wide, kept while the document of its errors is open.
// Ownership: the list owns its entries.
// Threads: main thread only.

#include "base/basetypes.h"
#include "base/cstring.h"
#include "base/order.h"
#include "items/cimg.h"
#include "sdk/pmrect.h"
#include "sdk/uid.h"

class ctextmodel;
class statement;

class error_place {
public:
	// A frame place.
	error_place(ErrorCode err, const UIDRef& frame);
	// A text place of story.
	error_place(ErrorCode err, ctextmodel* story, int32 start, int32 len);
	virtual ~error_place() = default;

	virtual void query_page();
	virtual void query_rect();

	bool is_frame() const { return start < 0; }
	bool is_text() const { return start >= 0; }
	int32 get_page() const { return pg; }
	PMRect_ get_rect() const { return rect; }
	// The frame of the entry (for a text place the frame showing start);
	// the null reference when it is no page item.
	UIDRef get_frame_ref() const;

	bool operator<(const error_place& b) const;
	bool operator==(const error_place& b) const;
	bool operator>(const error_place& b) const;

	ErrorCode result = 0;
	ErrorCode script_result = 0;
	cstring script_errstr;
	UIDRef uidref;
	int32 start = -1;
	int32 len = -1;
	int32 pg = -1;
	PMRect_ rect = PMRect_(0, 0, -1, -1);

private:
	void fill(ErrorCode err);
};

// Records a frame place or a text place (see the header comment).
void add_error(ErrorCode err, const UIDRef& frame);
void add_error(ErrorCode err, ctextmodel* textModel, int32 start, int32 len);
// Entry ix (from 0) of the sorted list; false (nothing written) outside it.
bool get_error(int32 ix, ErrorCode& err, UIDRef& ref, int32& start, int32& len);
int32 count_errors();
UIDRef get_error_docref();
ErrorCode get_global_error();
void set_global_error(ErrorCode err);
// 1 when both are given and p1 orders before p2, else 0.
int sortByPage(const error_place* p1, const error_place* p2);
// Layers never lock frames against placeholder actions: false.
bool layer_locked(const UIDRef& frameRef, bool doAnyway);

// The image placement values of a load statement's further result columns:
// column 2 the position code, 3 the size, 4 to 12 the clip (path index,
// path name, flags, clip to frame, tolerance, minimum path size, inset,
// alpha index, alpha path). An XML statement binds all of them.
class frame_infos : public service {
public:
	bool has_position = false;
	SInt32 position = -7;
	bool has_size = false;
	double size = 0;
	bool has_clip = false;
	clipinfo clip;
	// Binds the columns of the open query (or XML tree) data of stmt; 1.
	SInt32 get(void* stmt, void* data);
};

// The script error text of an entry as the log block shows it: a line
// break, then the first 500 characters of text (never a part of one),
// with blank lines folded and every line break indented by two tabs.
cstring script_error_text(const cstring& text);

#pragma once
// cimage: the bytes of one image file in a memory handle, moved between
// files, addresses (downloaded), files cached from the publishing server and
// database columns of raw bytes (whose callers read and write the handle).
//
// It does not decode images. The geometry queries answer zeros or empty
// values on this platform; callers that need pixel sizes ask the PDF output
// kit. SetRect fills a rectangle, scale_rect fits one into a square.
//
// Ownership: an image owns its file object and, when my_handle is set, its
// handle. Copies and assignments copy the bytes into a handle of their own.
//
// Failure: nothing throws. Errors are kept in err and err_mess (mutable, so
// set_error works on a constant image); create and operator>> also return
// them. Codes: 0 success; -43 file not found or not openable; -50 short read
// or empty rectangle; -108 out of memory; the codes of the file operations
// and of the download pass through. A missing file is no error for reading.
// Files are read through the checked read of base/regularfile.h: a FIFO or
// device is not opened (an empty file), a file larger than
// VOMRA_LIMIT_IMAGE_BYTES of base/runlimits.h is refused unread (EFBIG, the
// message naming the file and the limit).
//
// Threads: the serial counter stID and the counter of temporary download
// names are class-wide and unguarded; images are made on the main thread.

#include "base/basetypes.h"
#include "base/cstring.h"
#include "base/memhandle.h"
#include "base/order.h"

class cfile;
class database;

typedef void* GraphicsImportComponent;

struct Rect {
	SInt16 left;
	SInt16 top;
	SInt16 right;
	SInt16 bottom;
};

class cimage {
public:
	cimage();
	// Adopts data; with my_data the image frees it. created is icreated.
	cimage(Handle data, bool my_data, bool icreated);
	// Keeps a copy of fi; with readOriginal reads the file's bytes.
	cimage(const cfile& fi, bool readOriginal);
	// The image stored on the publishing server under id: its local copy in
	// the cache folder basepath (fetched through dbc when needed; startTime,
	// in the short date-and-time form, is the login time), read whole.
	cimage(database* dbc, const cstring& basepath, const cstring& id, const cstring& startTime, order progress);
	// A new ID, the rest as assignment.
	cimage(const cimage& other);
	// Copies the flags, the bytes (into a new handle of its own) and the file
	// object; keeps its own ID, err and err_mess. Self-assignment changes
	// nothing.
	cimage& operator=(const cimage& other);
	virtual ~cimage();

	// Frees an owned handle and clears the bytes, flags and error; keeps the
	// file object.
	virtual void destroy();
	// Makes the bytes available: 0 when already created; -43 without a file;
	// an address is downloaded first (to downloadPath, else to a temporary
	// cache file that is deleted afterwards) and its error returned. size,
	// type, resolution and depth are not used here.
	virtual OSErr create(short size, OSType type, double resolution, SInt32 depth, const cstring& downloadPath);
	// Clears the error and returns a copy.
	virtual cimage make_preview(short size, OSType type, double resolution, SInt32 depth) const;
	// Null on this platform.
	virtual Handle convert(GraphicsImportComponent gi, short size, OSType type, double resolution, SInt32 depth) const;
	// Leaves w and h untouched.
	virtual void pixel_dimension(SInt32& w, SInt32& h);
	// 0 x 0.
	virtual void dimension(double& w, double& h);
	virtual void resolution(SInt32& x, SInt32& y);
	virtual void resolution_hi(double& x, double& y);
	virtual SInt32 bit_depth();
	virtual bool is_gray();
	virtual cstring type();

	// Writes the bytes to the file path (an old file there is replaced; a
	// folder there is left alone and gives -43). An image without bytes leaves
	// an empty file. 0, -43, or the error of creating the file.
	OSStatus_ operator>>(const cstring& path);

	void set_error(OSErr code, const cstring& text) const;
	OSErr get_error() const { return err; }
	cstring get_error_message() const { return err_mess; }
	cfile* get_file() const { return file; }

	// The type code of a type name (compared lower-cased and whole); 7 for a
	// null, empty or unknown name.
	static OSType imagetype(const char* tp);

	// --- data ---
	bool created = false;
	OSErr created_err = 0;
	void* desc = nullptr;  // never set on this platform
	Handle handle = nullptr;
	bool my_handle = false;
	cfile* file = nullptr;  // owned
	SInt64 ID;
	mutable OSErr err = 0;
	mutable cstring err_mess;

	static SInt64 stID;
	// The number in the next temporary download name; starts at 1.
	static SInt32 stDownloadCounter;

private:
	// Takes h as its own bytes, releasing those it held.
	void take_handle(Handle h);
};

// Fills left, top, right and bottom; a null rectangle is left alone.
void SetRect(Rect* rc, short l, short t, short r, short b);
// Moves r to the origin and, when it is larger than size, scales it down to
// fit a square of size (keeping its proportions, truncated). -50 and r
// unchanged for a width or height of 0 or less.
OSErr scale_rect(Rect& r, short size);

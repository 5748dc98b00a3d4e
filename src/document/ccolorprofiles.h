#pragma once
// ccolorprofiles: the registry of ICC colour profiles known by name, and the
// colour conversions of documents and scripts through them.
//
// colorprofiles.xml (beside the program, or the file of --icc) lists the
// profiles:
//   <colorprofiles>
//     <colorprofile name="..." type="RGB" version="2" path="..."/>
//   </colorprofiles>
// A relative path is taken against the program's folder. Profiles whose file
// is missing, and profiles of ICC version 4 or later (which documents of this
// system do not use for conversions), are reported and registered anyway;
// conversions with them fail.
//
// Conversions run through Little CMS between device values and CIE Lab (D50):
// device values are fractions from 0 to 1 for every colour space (CMYK too),
// Lab is L* 0 to 100 and a*, b* in their natural range. Values travel in
// arrays of four doubles; RGB and Lab use the first three.
//
// Ownership: the registry owns its profiles; get_colorprofile answers a
// pointer that stays valid until the next register_. A profile opens its
// file on the first conversion and keeps it until clear or deletion.
// Failure: register_ always answers 0 and reports through alerts and the log;
// conversions answer 0 or -1 and leave the output as stated below.
// Threads: main thread only; the registry and the message list are not
// guarded.

#include "base/basetypes.h"
#include "base/clist.h"
#include "base/cstring.h"
#include "base/typedlists.h"
#include "sdk/sdktypes.h"
#include "sdk/uid.h"

class ccolorprofile {
public:
	cstring fName;
	cstring fPath;     // made absolute when the file exists
	cstring fType;     // as read; not interpreted here
	int32 fVersion = 0;
	// 0 usable; 1 version above 3 (not supported); 2 no path or no such file.
	ErrorCode fResult = 0;
	// The version messages already shown (each once per run).
	static StringList fWarnedProfiles;

	// Copies the values and notes whether the profile can be used; a
	// relative path is completed with the program's folder.
	ccolorprofile(const cstring& name, const cstring& path, const cstring& type, int32 version);
	virtual ~ccolorprofile();
	ccolorprofile(const ccolorprofile&) = delete;
	ccolorprofile& operator=(const ccolorprofile&) = delete;

	// Releases the loaded profile.
	virtual void clear();
	// Reads the profile file once; 0 when loaded, -1 when it cannot be read.
	virtual ErrorCode load_icc();
	// Device values to Lab (backward false) or Lab to device values (backward
	// true) with the intent named "perceptual", "relative", "saturation" or
	// "absolute" (anything else: the profile's own default intent). 0, or -1
	// (unsupported version, unreadable profile, no such conversion).
	virtual ErrorCode convert_color(double* in, double* out, bool backward, const cstring& intention);
	// False (with an error alert shown once per text) for a version above 3.
	virtual bool IsValid(double* in);

	// The Little CMS intent code of an intent name; 99 for the default.
	static int intent_code(const cstring& intention);

private:
	void* fProfile = nullptr;  // cmsHPROFILE while loaded
};

class ccolorprofiles_internal : public typedlist<ccolorprofile> {
};

class ccolorprofiles : public ccolorprofiles_internal {
public:
	ccolorprofiles() = default;
	~ccolorprofiles() { clear(true); }
	ccolorprofiles(const ccolorprofiles&) = delete;
	ccolorprofiles& operator=(const ccolorprofiles&) = delete;

	// (Re)builds the registry from the file at path, or from the program
	// folder's colorprofiles.xml when path is empty or names no file (with
	// an information alert when a path was given). Always 0.
	static ErrorCode register_(const cstring& path);
	// The first profile of that name; null for "" or no match.
	static ccolorprofile* get_colorprofile(const cstring& name);
	// Converts with the named profile; -1 when no such profile is registered.
	static ErrorCode convert_color(double* in, double* out, const cstring& profile, const cstring& intention,
		bool backward);
	// Converts between the colour spaces 5 (RGB), 6 (CMYK) and 7 (Lab) through
	// the document's RGB and CMYK profiles with its colour priority as intent.
	// out starts as a copy of in; -1 when docRef names no document, 0 for
	// equal spaces, else the result of the last step.
	static ErrorCode convert_color(const UIDRef& docRef, double* in, double* out, int32 fromColorSpace,
		int32 toColorSpace);

	// The registry of the run.
	static ccolorprofiles& registry();
};

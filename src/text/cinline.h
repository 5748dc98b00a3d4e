#pragma once
// cinline: the inline (anchored) frame property of a story run
// (IID_IINLINE_FRAME). Its tag record mytag names the tag ("in"), the anchor
// settings text (value) and the content; the frame is the page item anchored
// at the run's position.
//
// Ownership: with set_frame(item, true) the inline owns the frame and
// destroys it with itself; set_frame(null, ...) forgets the frame without
// destroying it.

#include "styles/cproperty.h"

class chierarchy;

class cinline : public cproperty {
public:
	struct tag {
		cstring fName;
		cstring value;
		cstring content;
	};

	tag mytag;
	chierarchy* fFrame = nullptr;
	bool fOwnsFrame = false;
	// The height the text output gives the inline's place in the line.
	double fHeight = 0.0;

	cinline() : cproperty(IID_IINLINE_FRAME) {}
	cinline(const cinline&) = delete;
	cinline& operator=(const cinline&) = delete;
	~cinline() override;

	tag* get_value() { return &mytag; }
	void set_frame(chierarchy* item, bool owner);
	chierarchy* get_frame() const { return fFrame; }
	void set_height(double h) { fHeight = h; }
	double get_height() const { return fHeight; }
	// kName: the tag name; kContent: the anchor settings text.
	cstring write(info_type tp) const override;
};

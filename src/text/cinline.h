#pragma once
// cinline: the inline (anchored) frame property of a story run
// (IID_IINLINE_FRAME). Its tag record mytag names the tag ("in"), the anchor
// settings text (value) and the content; the frame is the page item anchored
// at the run's position.
//
// In the story an inline is a pair of runs: the start run at the anchor
// character (kInlineAnchor, U+200C) holding the inline, and an end run one
// character later (name "in", empty content). The story operations that
// anchor, find, list, remove and report inlines are in
// ctextmodel_inlines.cpp; their drawing on the page in inline_export.cpp.
//
// Ownership: with set_frame(item, true) the inline owns the frame and
// destroys it with itself; set_frame(null, ...) forgets the frame without
// destroying it.

#include "styles/cproperty.h"

class chierarchy;
class ctextmodel;

// The anchor character of an inline frame: U+200C (zero width non-joiner).
extern const char* const kInlineAnchor;
// A placeholder a caller may put where an inline is to be anchored: U+200B.
extern const char* const kInlinePlaceholder;

class cinline final : public cproperty {
public:
	// How the frame is anchored (the anchor keywords of the tag).
	struct anchor_v {
		int32 type = 0;         // 0 inline, 1 anchored, 2 above the line
		double yoff2 = 0.0;     // vertical offset of an inline object
		int32 halign = 3;       // above the line: 0 right, 1 center, 2 left, 3 text
		bool spine2 = false;    // halign counts towards (0) or away from (2) the spine
		double above = 0.0;     // room above and below an above-line object
		double below = 0.0;
		bool spine = false;     // anchored: mirrored on right-hand pages
		int32 refpoint_obj = 0; // reference point of the object, 0..8
		int32 refpoint_pt = 3;  // reference point at the anchor, 0..8
		int32 xrel = 4;         // 0 column, 1 frame, 2 margins, 3 page, 4 anchor
		double xoff = 0.0;
		int32 yrel = 4;         // 0 column .. 3 page, 4 baseline .. 11 em box bottom
		double yoff = 0.0;
		bool keepWithin = true;
		int32 zorder = 1;
		bool locked = false;
	};
	// The text wrap keyword of the tag.
	struct wrap_v {
		bool active = false;
		int32 ignore = 0;
		int32 mode = 0;
		double l = 0.0, t = 0.0, r = 0.0, b = 0.0;
	};

	struct tag {
		cstring fName;
		cstring value;
		cstring content;
		// Filled by scan from value.
		double width = 0.0;
		double height = 0.0;
		anchor_v vanchor;
		wrap_v vwrap;

		// Reads value (the frame grammar of the "in" tag: width, height, the
		// positional record ids or path, then keywords separated by commas)
		// into the fields above. A tag scanned before is read again only
		// when its name or value changed. 0; 802 when the size or a record
		// id group is malformed; -1 for a name other than "in", "floating"
		// or "graphiccell". Any other malformed part ends the scan with 0,
		// the fields read so far set.
		ErrorCode scan();
		bool is_scanned() const { return fScanned; }
		// false makes the next scan read the text again.
		void set_scanned(bool state) { fScanned = state; }

	private:
		bool fScanned = false;
		cstring fScannedName, fScannedValue;
	};

	tag mytag;
	chierarchy* fFrame = nullptr;
	bool fOwnsFrame = false;
	// The height the text output gives the inline's place in the line.
	double fHeight = 0.0;
	// The frame was drawn on a real page during the current export, last
	// into that kit object on that page (only compared, never followed).
	bool fDrawn = false;
	const void* fDrawnPDF = nullptr;
	const void* fDrawnPage = nullptr;
	// The story the inline was made for; not owned.
	ctextmodel* fOwner = nullptr;

	// The frame of an inline is made as it is read, by the in-text tag
	// placement (text::hooks::make_frame, text/texthooks.h); without it
	// inlines are made without frames.

	cinline() : cproperty(IID_IINLINE_FRAME) {}
	// An inline read from the text of an in-text tag without its brackets:
	// the name is the text in front of the first ":" (all of str without
	// one), the anchor settings the text behind it; content (none for null)
	// is its content. Its frame is made at once for story at pos
	// (read_and_create).
	cinline(const cstring& str, const cstring* content, ctextmodel* story, int32 pos);
	cinline(const cinline&) = delete;
	cinline& operator=(const cinline&) = delete;
	~cinline() override;

	// Frees an owned frame (taking it off its page first) and forgets frame
	// and story.
	void clean();
	// Drops an owned frame and makes the frame the tag asks for, for story
	// at pos: 0 and no frame for an empty value, for "##undef##" and without
	// story; the scan's error (no frame) for settings that do not scan;
	// otherwise what the placement answers. The inline keeps story as its
	// owner.
	ErrorCode read_and_create(ctextmodel* story, int32 pos);
	tag* get_value() { return &mytag; }
	void set_frame(chierarchy* item, bool owner);
	chierarchy* get_frame() const { return fFrame; }
	void set_height(double h) { fHeight = h; }
	double get_height() const { return fHeight; }
	void set_drawn(bool state) { fDrawn = state; }
	bool was_drawn() const { return fDrawn; }
	// Marks the frame drawn into pdf on page; drawn_on tells whether it was
	// drawn there last. A page of a master is drawn again on every page
	// that uses it.
	void set_drawn_on(const void* pdf, const void* page)
	{
		fDrawn = true;
		fDrawnPDF = pdf;
		fDrawnPage = page;
	}
	bool drawn_on(const void* pdf, const void* page) const { return fDrawn && fDrawnPDF == pdf && fDrawnPage == page; }
	ctextmodel* get_owner() const { return fOwner; }
	void set_owner(ctextmodel* owner) { fOwner = owner; }
	// Unless the value is exactly "##undef##".
	bool16 is_valid() const override;
	// kName: the tag name; kContent: the anchor settings text; kAll:
	// "<" name ":" value ">" with "<" and ">" of the value escaped by a
	// backslash.
	cstring write(info_type tp) const override;
	// For IID_IHIERARCHY the frame; other IDs are asked of the frame; null
	// without frame.
	cdocobject* QueryInterface(PMIID id) override;

	// The anchor settings of a tag value as the text attribute writer needs
	// them (type, inline offset, space above and below); the defaults when
	// the value cannot be scanned.
	static void anchor_of(cinline* in, int32& type, double& yoff2, double& above, double& below);
};

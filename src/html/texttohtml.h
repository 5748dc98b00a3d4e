#pragma once
// TextToHTMLParser: the process-wide holder of the style operations of the
// HTML export (class names, the order of the styles, the styles based on a
// style) and of the records of a text-to-HTML conversion: its options, the
// Change records of attributed text ranges, the StyleDef elements of a style
// path and the list nodes. No conversion engine fills or reads the records;
// the options keep their defaults, and the class-name escape reads their
// escape mode.
//
// Threads: main thread only; the instance is made without locking on first
// use and lives until the process ends.

#include <set>
#include <vector>

#include "base/cstring.h"
#include "html/stylename_css.h"
#include "sdk/uid.h"
#include "styles/cstyle.h"

class cdocument;
class XMLNode;

class TextToHTMLParser {
public:
	struct Options {
		using CSSEscapeMode = html::CSSEscapeMode;
		static constexpr CSSEscapeMode kCSSEscapeModeHex = html::kCSSEscapeModeHex;
		static constexpr CSSEscapeMode kCSSEscapeModeSlash = html::kCSSEscapeModeSlash;

		int64_t fStartPosition = 0;
		int64_t fLength = -1;
		cstring fOutputFolder;
		cstring fOutputName;
		cstring* fOutputBuffer = nullptr;  // not owned
		cstring fDocumentTitle;
		bool fCopyImages = false;
		bool fExportUnsupportedImagesAsPNG = false;
		bool fExportNonExistingImagesFromPreviews = false;
		cstring fInputCSS;
		bool fWriteCSS = true;
		CSSEscapeMode fCSSEscapeMode = kCSSEscapeModeHex;
		bool fBodyOnly = false;
		bool fEscapeBrackets = false;
		bool fHexColors = false;

		// An output name and folder, or an output buffer.
		bool isValid() const;
		// The fields, one "Name: value" line each.
		cstring toString() const;
	};

	// One attributed text range.
	struct Change {
		enum typeClass { kInvalid = 0, kTable = 1, kParagraph = 2, kInline = 3, kGraphic = 4, kHyperlink = 5,
			kCharacter = 6 };
		int64_t position = -1;
		int64_t length = 0;
		typeClass type = kInvalid;
		Change* parent = nullptr;  // not owned
		std::vector<Change> children;
		UID fUID;

		Change() = default;
		Change(int64_t pos, int64_t len, typeClass t, const UID& uid) : position(pos), length(len), type(t), fUID(uid)
		{
		}
		// By position; at one position tables, then paragraphs, then the
		// rest; hyperlinks and characters before nothing of another kind;
		// the shorter of two ranges of one ordered kind first.
		bool operator<(const Change& o) const;
	};

	struct StyleDef {
		UID fUID;
		cstring fName;
		StyleDef(const UID& uid, const cstring& name) : fUID(uid), fName(name) {}
	};

	enum ListType { kNone = 0, kBulletedList = 1, kNumberedList = 2 };
	struct listNodeEntry {
		XMLNode* node = nullptr;  // not owned
		UID listStyle;
		ListType listType = kNone;
	};

	std::set<int64_t> supportedTextToCSSAttributeClasses;
	std::vector<listNodeEntry> listNodes;
	cstring fCSS;
	bool fCSSIsPath = false;
	Options fOptions;

	static TextToHTMLParser& getInstance();

	// The class name of a style name, in place.
	void escapeStyleName(cstring& inStyleName, bool forCSSDefinition) const;
	UIDList getAllStyles(cdocument& document, cstyle::StyleType type) const;
	UIDList getStylesBasedOnStyle(cdocument& document, const UID& styleUID) const;
	// The style can be looked up and is a root style.
	bool isRootStyle(const UIDRef& styleRef) const;
	// The selector text of a paragraph or character style; empty otherwise.
	cstring styleToCSS(cdocument& document, const UID& styleUID) const;
	// The path elements of a style: none are defined.
	std::vector<StyleDef> styleToCSSPath(cdocument& document, const UID& styleUID, bool forCSSDefinition) const;

	TextToHTMLParser(const TextToHTMLParser&) = delete;
	TextToHTMLParser& operator=(const TextToHTMLParser&) = delete;

private:
	TextToHTMLParser();
};

#pragma once
// The script host: an interpreter with the table of script built-ins, the
// host's error handler (the error text stored and shown as an error alert)
// and include handler, the document context of a run (document, frame, text
// range with its placeholder tag, the caller's frame list, a table cell) and
// the process-wide current host gScript.
//
// gScript is a stack: every host pushes itself when it is made and pops
// (restores the host before it) when it is destroyed, so hosts must end in
// the reverse order of their making.
//
// Ownership: the document, story, tag, frame lists, rules and texts are the
// creator's; the host owns its command sequence and the frame references it
// collects (fUngrouped).
//
// Failure: as cinterpreter; a failed run leaves its error text in
// cinterpreter::stErrDescr.

#include <memory>
#include <string>
#include <vector>

#include "facades/cmdutils.h"
#include "facades/zorder.h"
#include "script/interpreter/cinterpreter.h"
#include "sdk/uid.h"

class ctextmodel;
class IDataLinkDataTagTextAttr;
class XMLNode;
class tag_rules;
class tag_rule;

namespace script {

// The context of tag-applying runs: the rule set, the current rule and four
// texts, all the caller's. Script hosts and the output records of runs carry
// it.
struct rule_context {
	tag_rules* fRules = nullptr;
	tag_rule* fRule = nullptr;
	char* fString1 = nullptr;
	char* fString2 = nullptr;
	char* fString3 = nullptr;
	char* fString4 = nullptr;
};

class cscript : public cinterpreter, public rule_context {
public:
	// The constructors and the table of built-ins are the host's
	// (script/host): the class stays here for the layers that read a run's
	// context.
	// A run without document context (a frame run on no frame).
	cscript(int min_script_space, const std::string& name, int32_t id);
	// A frame run: fFrameUID is frame.
	cscript(UIDRef* docRef, const UIDRef& frame, int min_script_space, const std::string& name, int32_t id);
	// A text-range run on textModel (may be empty) from start, len
	// characters long, for the placeholder tag currentTag (may be null).
	cscript(UIDRef* docRef, ctextmodel* textModel, int32 start, int len, int min_script_space,
		IDataLinkDataTagTextAttr* currentTag, const std::string& name, int32_t id);
	// An XML-element run: not supported; shows an error alert, and the host
	// is usable like the others.
	cscript(UIDRef* docRef, XMLNode* xmlElement, int min_script_space, const std::string& name, int32_t id);
	~cscript() override;

	// The caller's frame list: kept (not owned) with a copy as handed over.
	void welcome(UIDList* pass);
	// Ends the open command sequence; restart begins a new one.
	void end_sequ(bool restart, IDataBase* target = nullptr);
	// The story for a text operation: frameRef's story (no story is made),
	// or the host's own story when frameRef is null or the null reference;
	// start and len are then normalised against it (justify_index). 1 with
	// textModel set, 0 without a story (start and len unchanged).
	// placeholderRelative has no effect.
	int text_destination(const UIDRef* frameRef, ctextmodel*& textModel, int32& start, int32& len,
		bool placeholderRelative = false);
	// Turns a script range into a range of the host's story, in place: a
	// placeholder run addresses only its own text (positions relative to
	// fStart, -1 its end), then the range is clamped to the story (-1 the
	// end of the primary text, -3 the end of all text). The text context's
	// textmodel::scriptable::justify_index is this.
	void justify_index(int32& pos, int32& len);

	// The error text of a failed run: "Error while executing script :",
	// the script line, "Error %d - %s", "Line %d".
	static std::string errstring(const std::string& scriptName, int32_t scriptID, int errn, const std::string& descr,
		int linenum, const std::string& lineText = std::string(), const std::string& nearby = std::string());

	// The script dump: switched on when "$DESKTOP/_cscripts_123.cpp" exists
	// at the first call of the process (the file then starts anew); every
	// call appends a header line and either the content wrapped in a
	// numbered namespace block or, for the content "EXIT VALUE :...", the
	// outcome of the latest run. id -120456 marks an include.
	static void dump_script(int32_t id, const std::string& name, const std::string& content);

	// The table of built-ins every host installs: the rows of every script
	// module, in module order (of two rows of one name the later wins).
	static const std::vector<INTRINSIC>& intrinsics();

	// The standard handlers a bare interpreter may install: errors printed
	// to standard output as "ERROR #%d : Line %d : %s" (without ": %s" for
	// an empty description); every include answered with the 27 integer
	// constants of table strokes (sides, attributes, line types).
	static std::string std_error_text(int code, int line, const std::string& descr);
	static void std_error_handler(const std::string& name, int32_t id, int code, const std::string& descr, int line);
	static int std_include_handler(const std::string& path, std::string& text, std::string& errmess);

	// The document context. Every field is the creator's to set; the script
	// functions of the document world read them at call time.
	XMLNode* fxmlElement = nullptr;
	UIDRef* fDocRef = nullptr;
	ctextmodel* fTextModel = nullptr;  // a registered story: never owned
	int32 fStart = 0;
	int fLen = 0;
	IDataLinkDataTagTextAttr* fCurrentTag = nullptr;
	UIDRef fFrameUID;
	std::unique_ptr<ICommandSequence> scriptSeq;
	std::string seqName;
	UIDList* fPassengers = nullptr;
	UIDList fPassengersOrg;
	std::unique_ptr<UIDRefList> fUngrouped;
	bool fGlobalTextIndex = false;
	UIDRef fTableRef;
	int32 fTableColumn = -1;
	int32 fTableRow = -1;
	int32 fTableSlotType = 0;

	// The objects the globals gDocument, gFrame and gItem, gOutFrame name:
	// fDocRef, the frame of the run (fItemFrame, none for the null
	// reference) and the caller's output frame (fOutFrame, may be null).
	UIDRef fItemFrame;
	UIDRef* fOutFrame = nullptr;

protected:
	// gStart and gLen: the range's start and length; -1 without a story.
	// gDocument, gFrame, gItem, gOutFrame: handles of their reference
	// objects (kUIDRef, registered with the run, never freed by it); 0 when
	// there is none.
	bool host_global(std::string_view name, int64_t& v) override;

private:
	void iinit();
	cscript* fLastGScript = nullptr;
};

// The current host; null when no script runs.
extern cscript* gScript;

}  // namespace script

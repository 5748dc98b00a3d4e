/*
 * Ties a script run to the document it works on: it maps ranges named by a script onto the run's
 * story, answers the globals for range, document and frames, and writes script sources and errors
 * out as text. text_destination picks a story and passes the range through justify_index, which
 * reads the story from fTextModel. The dump state is shared by the whole process and decided on
 * the first dump_script call. The destructor sets gScript back to the host that was current
 * before.
 */
#include "script/interpreter/cscript.h"

#include <cstdio>

#include "base/cfile.h"
#include "base/corestate.h"
#include "items/chierarchy.h"
#include "sdk/calert.h"
#include "sdk/logalerts.h"
#include "text/ctextmodel.h"

namespace script {

cscript* gScript = nullptr;

namespace {

int stDumpScripts = -1;  // -1 undecided, 0 off, 1 on
int stScriptCounter = 0;
std::string stDumpfile;
constexpr int32_t kIncludeDumpID = -120456;
// The script position "end of all text" (textmodel::kTotalEnd).
constexpr int32 kTotalEndPosition = -3;

}  // namespace

cscript::~cscript()
{
	set_intrinsics(nullptr, 0);
	gScript = fLastGScript;
}

void cscript::welcome(UIDList* pass)
{
	fPassengers = pass;
	// A null list leaves the copy of an earlier call in place; only fPassengers becomes null.
	if (pass)
		fPassengersOrg = *pass;
}

void cscript::end_sequ(bool restart, IDataBase*)
{
	// release() empties scriptSeq as the sequence ends, so a later call cannot end the same one
	// twice.
	if (scriptSeq)
		CmdUtils::EndCommandSequence(scriptSeq.release());
	if (restart) {
		scriptSeq.reset(CmdUtils::BeginCommandSequence());
		scriptSeq->SetName(PMString("unnamed cmd sequence"));
	}
}

bool cscript::host_global(std::string_view name, int64_t& v)
{
	// The reference objects are the caller's: the run never frees them.
	auto reference = [this](UIDRef* ref) -> int64_t {
		// end_record calls this empty release function, so clearing the run's records leaves the
		// UIDRef untouched.
		return ref ? alloc(kUIDRef, ref, [](void*) {}) : 0;
	};
	if (name == "gLen" || name == "gStart")
		v = !fTextModel ? -1 : name == "gLen" ? static_cast<int64_t>(fLen) : static_cast<int64_t>(fStart);
	else if (name == "gDocument")
		v = reference(fDocRef);
	else if (name == "gOutFrame")
		v = reference(fOutFrame);
	else
		v = reference(fItemFrame == UIDRef::gNull ? nullptr : &fItemFrame);
	return true;
}

void cscript::justify_index(int32& pos, int32& len)
{
	// Any negative pos means the end of the placeholder here, -3 included. With fStart 100 and
	// fLen 20, pos 5 and len 50 become 105 and 15, and pos -1 becomes 120 with len 0.
	if (fCurrentTag) {
		const int32 end = static_cast<int32>(fStart + fLen);
		pos = pos < 0 ? end : pos + fStart;
		if (pos >= end)
			pos = end;
		if (len < 0 || pos + len > end)
			len = end - pos;
	}
	ctextmodel* story = fTextModel;
	if (!story)
		return;
	const int32 maxlenTab = story->TotalLength() - 1;
	const int32 maxlen = story->GetPrimaryStoryThreadSpan() - 1;
	if (pos == kTotalEndPosition)
		pos = maxlenTab;
	else if (pos < 0)
		pos = maxlen;
	if (pos > maxlenTab)
		pos = maxlenTab;
	// A range starting in the primary text stops at its end; one starting at or after that may run
	// to the end of all text. With maxlen 30 and maxlenTab 49, pos 10 and len 100 give len 20,
	// while pos -1 and len -1 give 30 and 19.
	const int32 limit = pos < maxlen ? maxlen : maxlenTab;
	if (len < 0)
		len = limit - pos;
	else if (len > 0 && pos + len > limit)
		len = limit - pos;
}

int cscript::text_destination(const UIDRef* frameRef, ctextmodel*& textModel, int32& start, int32& len,
	bool)
{
	textModel = nullptr;
	if (!frameRef || *frameRef == UIDRef::gNull) {
		textModel = fTextModel;
	} else {
		// The story of the frame's chain; no story is made.
		InterfacePtr<chierarchy> frame(*frameRef, IID_IHIERARCHY);
		// The text is looked up at the first frame of the chain. If that has none, textModel stays
		// null and the call returns 0, without falling back to the host's own story.
		chierarchy* first = frame.get();
		while (first && first->fPrev)
			first = first->fPrev;
		if (first && first->fTextData)
			textModel = first->fTextData;
	}
	if (!textModel)
		return 0;
	// justify_index measures against the member fTextModel, so the chosen story is put there for
	// the call and the host's own is restored afterwards.
	ctextmodel* const kept = fTextModel;
	fTextModel = textModel;
	justify_index(start, len);
	fTextModel = kept;
	return 1;
}

void cscript::dump_script(int32_t id, const std::string& name, const std::string& content)
{
	if (stDumpScripts == 0)
		return;
	if (stDumpScripts < 0) {
		// Set before the look at the disk, so a missing file turns the dump off for good.
		stDumpScripts = 0;
		const cfile dump(cstring("$DESKTOP/_cscripts_123.cpp"));
		if (dump.exists() && !dump.is_folder()) {
			stDumpScripts = 1;
			stDumpfile = dump.fullpath();
			remove(stDumpfile.c_str());
		}
		if (stDumpScripts == 0)
			return;
	}
	FILE* f = fopen(stDumpfile.c_str(), "ab");
	if (!f)
		return;
	if (id == kIncludeDumpID)
		fprintf(f, "// ####### cscript #include \"%s\"\n", name.c_str());
	else if (id != 0)
		fprintf(f, "// ####### cscript ID %d : '%s'\n", static_cast<int>(id), name.c_str());
	else
		fprintf(f, "// ####### cscript '%s'\n", name.c_str());
	if (content.rfind("EXIT VALUE :", 0) == 0 && !content.empty()) {
		// The counter is not raised here: the number is that of the last content dumped, and
		// includes count too.
		fprintf(f, "// # Script call no. %d done\n", stScriptCounter);
		fprintf(f, "// # Exit value of main\t: %d\n", stExitValue);
		fprintf(f, "// # Script error code\t: %d\n", stErr);
		fprintf(f, "// # Script error\t\t: '%s'\n\n", stErrDescr.c_str());
	} else {
		++stScriptCounter;
		fprintf(f, "namespace script_%d\n{\n", stScriptCounter);
		fwrite(content.data(), 1, content.size(), f);
		fprintf(f, "\n}\n\n");
	}
	fclose(f);
}

std::string cscript::errstring(const std::string& scriptName, int32_t scriptID, int errn, const std::string& descr,
	int linenum, const std::string& lineText, const std::string& nearby)
{
	std::string r = "Error while executing script :\n\n";
	char b[128];
	if (!scriptName.empty() && scriptID != 0)
		r += "Script '" + scriptName + "' with ID " + std::to_string(scriptID) + "\n";
	else if (!scriptName.empty())
		r += "Script '" + scriptName + "'\n";
	else if (scriptID != 0)
		r += "Action " + std::to_string(scriptID) + "\n";
	if (!descr.empty()) {
		// Only the low 16 bits of the number are shown, as a signed value: 70000 prints as 4464.
		snprintf(b, sizeof b, "Error %d - ", static_cast<int16_t>(errn));
		r += b + descr + "\n\n";
	} else {
		snprintf(b, sizeof b, "Error %d\n\n", static_cast<int16_t>(errn));
		r += b;
	}
	if (linenum > 0)
		r += "Line " + std::to_string(linenum) + "\n";
	if (!lineText.empty())
		r += lineText + "\n";
	if (!nearby.empty())
		r += "Near '" + nearby + "'\n";
	return r;
}

std::string cscript::std_error_text(int code, int line, const std::string& descr)
{
	char b[64];
	snprintf(b, sizeof b, "ERROR #%d : Line %d", code, line);
	return descr.empty() ? std::string(b) + "\n" : std::string(b) + " : " + descr + "\n";
}

void cscript::std_error_handler(const std::string&, int32_t, int code, const std::string& descr, int line)
{
	const std::string t = std_error_text(code, line, descr);
	fwrite(t.data(), 1, t.size(), stdout);
	fflush(stdout);
}

int cscript::std_include_handler(const std::string&, std::string& text, std::string& errmess)
{
	static const struct {
		const char* name;
		int value;
	} kStrokeConstants[] = {
		{"eNoSides", 0}, {"eLeftSide", 1}, {"eRightSide", 2}, {"eTopSide", 4}, {"eBottomSide", 8},
		{"eInteriorRows", 16}, {"eInteriorCols", 32}, {"eAllSides", 63},
		{"eNoAttrs", 0}, {"eWeight", 1}, {"eColor", 2}, {"eLineType", 4}, {"eTint", 8}, {"eOverprint", 16},
		{"eAllAttrs", 31}, {"eRGBColor", 64},
		{"eNone", 0}, {"eSolid", 1}, {"eThickThick", 2}, {"eThinThin", 3}, {"eThickThin", 4}, {"eThinThick", 5},
		{"eThickThinThick", 6}, {"eThinThickThin", 7}, {"eThinThickThin2", 7}, {"eThinThickThin3", 7},
		{"eThinThickThin4", 7},
	};
	errmess.clear();
	text.clear();
	// Each entry becomes one line of script source, such as "int eLeftSide = 1;".
	for (const auto& c : kStrokeConstants)
		text += std::string("int ") + c.name + " = " + std::to_string(c.value) + ";\n";
	return 0;
}

}  // namespace script

#pragma once
// Inside the layout rules: one run of the interpreter over a frame's rule
// list, the stored statement of an entry and the frame helpers the built-in
// kinds share. Not for other areas.

#include <initializer_list>
#include <map>
#include <optional>
#include <string>

#include "base/basetypes.h"
#include "base/cstring.h"
#include "base/idtype.h"
#include "db/datapool.h"
#include "items/tagrules.h"
#include "sdk/pmrect.h"
#include "sdk/uid.h"

class chierarchy;
class IDataLinkDataTagTextAttr;
class statement;
class statements1;

namespace layoutrules {

// The stored statement of an entry, bound to the frame while it is held.
struct statement1_holder {
	statement* fStatement = nullptr;
	statement1_holder(statements1* cache, const datapool& pool, int32 id, const UIDRef& frame);
	~statement1_holder();
	statement1_holder(const statement1_holder&) = delete;
	statement1_holder& operator=(const statement1_holder&) = delete;
	std::string text() const;
};

// One call of the single-frame interpreter from the start of its walk.
class run {
public:
	run(const UIDRef& frameRef, int32 iwhat, bool holdFrame3, long* counter, const idtype& iobjID,
		const UIDRef& callerRef, const cstring& key, const cstring& callData1, const cstring& callData2,
		const UIDList& siblings, bool needsAutoUndo);
	// Reads the rules of tag and walks them; the call's result.
	ErrorCode execute(IDataLinkDataTagTextAttr* tag);

private:
	ErrorCode walk();
	cstring log_name(const tag_rule& r, bool isCondition) const;
	void log_end(bool isCondition, const cstring& name, bool outcome, ErrorCode result) const;
	// Runs body behind the globals block; the outcome of a condition.
	bool script_outcome(const std::string& body, tag_rule& r, bool isCondition, ErrorCode& result);
	// The native kinds: true when r is one (its outcome or result set).
	bool native_condition(tag_rule& r, int32 index, bool& outcome, bool& keyOk, int32& keyOffIndex);
	bool native_action(tag_rule& r, ErrorCode& result);
	ErrorCode send_event(tag_rule& r);
	void leave_for_event();
	void enter_after_event();

	UIDRef fFrame;
	int32 fWhat;
	bool fHoldFrame3;
	long* fCounter;
	// The caller's values, read where the run is made (apply_layout_rules
	// holds them for the run's whole life): most runs end at once, for a
	// frame without rules, and copy nothing.
	const idtype& fObjID;
	UIDRef fCaller;
	const cstring& fKey;
	const cstring& fData1;
	const cstring& fData2;
	const UIDList& fSiblings;
	bool fAutoUndo;
	// Made once the run goes ahead (the log lines of its rules name them).
	cstring fTriggers;
	IDataLinkDataTagTextAttr* fTag = nullptr;
	idtype fRecordID;
	PMRect_ fOrigin;
	std::optional<datapool> fPool;
	tag_rules fRules;
};

// The marker values of a built-in template for the entry (the parameters of
// -6 and -7 conditions become their base words); error 403 for a marker
// standing as code whose parameter is not a number.
using markers = std::map<std::string, std::string>;
markers prepare_markers(tag_rule& r, bool isCondition, const UIDRef& frameRef, ErrorCode& error);

// Parameter conventions: the (lowered) base word of v, an empty v replaced
// by def first; whether it is one of words (exactOne: also "1").
cstring base_word(const cstring& v, bool lowered, const char* def);
bool is_yes(const cstring& v, const char* def, std::initializer_list<const char*> words, bool exactOne);
// The grid number of a vertical and a horizontal base word; 0 when either is
// another word.
int32 grid_point(const cstring& vertical, const cstring& horizontal);
cstring comma_to_point(const cstring& v);
// "%lf" scanning; 0 for no number.
double scan_real(const cstring& v);
// The first number of v and the next (a separator token passed over);
// percent when a "%" follows the first.
void scan_numbers(const cstring& v, double& first, double& second, bool& percent);

struct table_break_values {
	int32 hr = 0, hrc = 0, hc = 0, hcc = 0, just = 1, prop = 1;
	double delim = 0.0;
};
table_break_values table_break(const cstring& v2, const cstring& v3, const cstring& v4);
int32 fit_table_column(const cstring& v2);
int32 rendering_intent(const cstring& v);
// 'Fit image': the parameters; answers no-enlarging after the exceptions.
bool fit_image_params(const UIDRef& frameRef, const tag_rule& r, bool& proportional, bool& noEnlarge, double& inset);

// The native actions.
ErrorCode fit_image(const UIDRef& frameRef, const tag_rule& r);
ErrorCode place_image(const UIDRef& frameRef, const tag_rule& r);
ErrorCode apply_magnets(const UIDRef& frameRef);
ErrorCode apply_fitting_options(const UIDRef& frameRef);

// Frame helpers.
int32 smart_type(const UIDRef& frame);
cstring image_link_path(chierarchy* item);
bool is_last_text_frame(const UIDRef& frame);

}  // namespace layoutrules

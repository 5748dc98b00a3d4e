// linklist::load, linklist::store and linklist::apply: the list becomes a
// selection (placeholder definitions for a kPlaceholders list, record ids and
// the first link's class for a kRecords list, nothing for a kAny list) and
// the placeholder services run the actions of the matching placeholders of a
// scope of the front document, of a frame, or of a text range widened to
// whole placeholders.

#include <memory>

#include "base/idtype.h"
#include "document/cdocument.h"
#include "document/iapplication.h"
#include "edit/frame/frametext.h"
#include "placeholders/framelinkservice.h"
#include "placeholders/funcvars.h"
#include "placeholders/linkcodes.h"
#include "placeholders/linklistrows.h"
#include "placeholders/sclinklist.h"
#include "placeholders/taglinkservice.h"
#include "script/host/execscript.h"
#include "script/interpreter/cscript.h"
#include "script/text/textcontext.h"
#include "sdk/resultcodes.h"
#include "services/coreservices.h"
#include "text/ctextmodel.h"

namespace sclinklist_scriptable {

// The story of a frame and the range from iStart for iLen characters,
// clipped to the story and widened to the placeholders its ends lie in
// (never beyond the story part): 0, 200 without a story, or the error of
// the clipping.
ErrorCode query_textmodel(const UIDRef* ref, int32 iStart, int32 iLen, ctextmodel*& textModel, int32& start,
	int32& len)
{
	textModel = nullptr;
	start = len = 0;
	if (ref)
		textModel = frame::scriptable::get_textmodel(*ref, false);
	if (!textModel)
		return 200;
	int32 s = iStart, l = iLen;
	if (const ErrorCode r = textmodel::justify_index(textModel, &s, &l); r != 0)
		return r;
	int32 a = s, b = s + l;
	int32 ta = a, la = 0, tb = b, lb = 0;
	IDataLinkDataTagTextAttr* tagA = ITagLinkServiceUtils::get_tag(textModel, ta, la);
	IDataLinkDataTagTextAttr* tagB = ITagLinkServiceUtils::get_tag(textModel, tb, lb);
	int32 minPos = 0, maxPos = 0;
	if (ICoreServiceUtils::story_boundaries(textModel, a, minPos, maxPos) != 0)
		return 200;
	auto tag_at = [&](int32 pos) {
		int32 p = pos, n = 0;
		return ITagLinkServiceUtils::get_tag(textModel, p, n);
	};
	if (tagA)
		while (a > minPos && tag_at(a - 1) && !ITagLinkServiceUtils::tag_changed(tag_at(a - 1), tagA))
			--a;
	if (tagB)
		while (b < maxPos && tag_at(b) && !ITagLinkServiceUtils::tag_changed(tag_at(b), tagB))
			++b;
	start = a;
	len = b - a;
	return 0;
}

}  // namespace sclinklist_scriptable

namespace sclinklists {

using script::callargs;
using script::cinterpreter;

namespace {


enum action { kLoad, kStore, kApply };

// The selection a list stands for.
struct selection {
	std::unique_ptr<PlaceholderDefinitions> defs;
	std::unique_ptr<idlist> ids;  // its ids are owned
	int32 classID = 0;
	~selection()
	{
		if (ids)
			ids->clear(true);
	}
};

int64_t run(cinterpreter& ip, callargs& a, action what)
{
	sclinklist* l = list_arg(a);
	if (!l)
		return kParameterMissingErr;
	if (l->type != sclinklist::kAny && l->length() == 0)
		return 0;
	selection sel;
	switch (l->type) {
	case sclinklist::kAny:
		break;
	case sclinklist::kPlaceholders:
		sel.defs.reset(create_placeholder_defs(l));
		break;
	case sclinklist::kRecords: {
		sel.ids = std::make_unique<idlist>();
		clist_iterator<sclink> it(l);
		for (sclink* k = it.first(); k; k = it.next()) {
			if (k == it.first())
				sel.classID = k->value.classid;
			*sel.ids += k->value.id;
		}
		break;
	}
	default:
		return linkcodes::kLinkListTypeErr;
	}
	// Argument positions after the action id of apply.
	const int o = what == kApply ? 1 : 0;
	const int32 actionID = what == kApply ? static_cast<int32>(a.integer(1)) : 0;
	script::cscript* host = textmodel::scriptable::host_of(&ip);
	if (a.count() >= 4 + o) {
		// The text form.
		ctextmodel* story = nullptr;
		int32 start = 0, len = 0;
		const UIDRef* ref = a.object<UIDRef>(3 + o, script::kUIDRef);
		if (const ErrorCode r = sclinklist_scriptable::query_textmodel(ref, static_cast<int32>(a.integer(1 + o)),
				static_cast<int32>(a.integer(2 + o)), story, start, len);
			r != 0)
			return r;
		IDataLinkDataTagTextAttr* current = host ? host->fCurrentTag : nullptr;
		if (what == kStore)
			return ITagLinkServiceUtils::store(story, start, len, current, sel.defs.get(), sel.ids.get(), 0);
		return ITagLinkServiceUtils::load(story, start, len, current, sel.defs.get(), sel.ids.get(), actionID, 0,
			nullptr, nullptr, false);
	}
	// The scope form.
	const auto designate = static_cast<IDesignate::State>(a.integer(1 + o, IDesignate::kDocument));
	const UIDRef* frame = a.object<UIDRef>(2 + o, script::kUIDRef);
	std::unique_ptr<UIDList> frames(frame && *frame ? new UIDList(*frame) : nullptr);
	cdocument* front = GetFrontDocument();
	UIDList skip(frame && frame->fDB ? frame->fDB : front ? &front->fDB : nullptr);
	script::script_outdata outdata;
	ErrorCode first = 0, second = 0;
	if (what == kStore) {
		first = ITagLinkServiceUtils::store(sel.classID, designate, sel.defs.get(), sel.ids.get(), frames.get());
		second = IFrameLinkServiceUtils::store(frames.get());
	} else {
		first = ITagLinkServiceUtils::load(sel.classID, designate, sel.defs.get(), sel.ids.get(), frames.get(),
			actionID, nullptr, nullptr, &skip, false);
		second = IFrameLinkServiceUtils::load(&outdata, sel.classID, designate, sel.defs.get(), sel.ids.get(),
			frames.get(), false, cstring(), nullptr, 0, nullptr, &skip, false);
	}
	return first != 0 ? first : second;
}

}  // namespace

int64_t SI_load(cinterpreter& ip, callargs& a) { return run(ip, a, kLoad); }
int64_t SI_store(cinterpreter& ip, callargs& a) { return run(ip, a, kStore); }
int64_t SI_apply(cinterpreter& ip, callargs& a) { return run(ip, a, kApply); }

}  // namespace sclinklists

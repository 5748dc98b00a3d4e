#include "placeholders/sclink.h"

#include <iterator>
#include <string>

#include "base/corestate.h"
#include "document/cdocument.h"
#include "document/cpage.h"
#include "edit/frame/frametext.h"
#include "edit/textmodel.h"
#include "items/chierarchy.h"
#include "items/cimg.h"
#include "placeholders/linkcodes.h"
#include "placeholders/taglinkservice.h"
#include "script/interpreter/alloctypes.h"
#include "script/interpreter/cinterpreter.h"
#include "script/interpreter/scriptspace.h"
#include "sdk/resultcodes.h"
#include "text/ctextmodel.h"

namespace {

constexpr float kNoSide = -10000.0f;

}  // namespace

const FuncVars* sclink::funcvars(ActionType type) const
{
	switch (type) {
	case PlaceHolderFunctionVariable::kLoadAction:
		return &fFuncVars_Load;
	case PlaceHolderFunctionVariable::kWriteAction:
		return &fFuncVars_Write;
	case PlaceHolderFunctionVariable::kSyncAction:
		return &fFuncVars_Sync;
	case PlaceHolderFunctionVariable::kBuildAction:
		return &fFuncVars_Build;
	default:
		return nullptr;
	}
}

int32 sclink::count_funcvars(ActionType type) const
{
	const FuncVars* v = funcvars(type);
	if (!v) {
		wlog("# Unknown script type %d for function variables\n", static_cast<int>(type));
		return 0;
	}
	return static_cast<int32>(v->size());
}

int32 sclink::get_nth_funcvar(ActionType type, int32 n, cstring& name, cstring& val) const
{
	const FuncVars* v = funcvars(type);
	if (!v) {
		wlog("# Function variables of type %d not found\n", static_cast<int>(type));
		return -1;
	}
	if (n < 0 || n >= static_cast<int32>(v->size())) {
		wlog("# Function variables of type %d has only %d entries, entry %d not defined\n", static_cast<int>(type),
			static_cast<int>(v->size()), static_cast<int>(n));
		return -1;
	}
	const PlaceHolderFunctionVariable& f = (*v)[static_cast<size_t>(n)];
	name = f.fName;
	val = f.fValue.fActualValue;
	return 0;
}

namespace sclinks {

using script::callargs;
using script::cinterpreter;

int64_t link_handle(cinterpreter& ip, int64_t listHandle, sclink* link)
{
	if (!link || !listHandle)
		return 0;
	return ip.space().track_inside(listHandle, script::kLinkObject, link);
}

sclink* link_arg(const callargs& a, int i) { return a.object<sclink>(i, script::kLinkObject); }

void forget_link(sclink* link) { script::process_space().end_object(script::kLinkObject, link); }

namespace {

// A row reading one value of the link, with its answer without a link.
template <int64_t (*Get)(const sclink&), int64_t None>
int64_t int_row(cinterpreter&, callargs& a)
{
	const sclink* l = link_arg(a, 0);
	return l ? Get(*l) : None;
}

template <double (*Get)(const sclink&)>
int64_t real_row(cinterpreter&, callargs& a)
{
	const sclink* l = link_arg(a, 0);
	return callargs::real_result(l ? Get(*l) : kNoSide);
}

// A text field of the link as the row's text (a copy the row holds);
// without a link no text (Null) or the empty text.
template <const cstring& (*Get)(const sclink&), bool Null = false>
int64_t text_row(cinterpreter&, callargs& a)
{
	const sclink* l = link_arg(a, 0);
	if (!l && Null)
		return 0;
	return a.text_result(l ? std::string(Get(*l)) : std::string());
}

// A frame reference of the link as a new ItemRef of the run.
template <const UIDRef& (*Get)(const sclink&)>
int64_t ref_row(cinterpreter& ip, callargs& a)
{
	const sclink* l = link_arg(a, 0);
	return l ? ip.alloc(script::kUIDRef, new UIDRef(Get(*l))) : 0;
}

int64_t classid(const sclink& l) { return l.value.classid; }
int64_t id1(const sclink& l) { return l.value.id.l1; }
int64_t id2(const sclink& l) { return l.value.id.l2; }
int64_t id3(const sclink& l) { return l.value.id.l3; }
int64_t plid(const sclink& l) { return l.value.placeholderid; }
int64_t state(const sclink& l) { return l.value.state; }
int64_t pos(const sclink& l) { return l.value.isframe ? -1 : l.value.pos; }
int64_t length(const sclink& l) { return l.value.isframe ? -1 : l.value.len; }
int64_t pagenum(const sclink& l) { return l.value.pgnum; }
int64_t isframe(const sclink& l) { return l.value.isframe ? 1 : 0; }
double left(const sclink& l) { return l.bbox.Left().fRealValue; }
double top(const sclink& l) { return l.bbox.Top().fRealValue; }
double right(const sclink& l) { return l.bbox.Right().fRealValue; }
double bottom(const sclink& l) { return l.bbox.Bottom().fRealValue; }
double width(const sclink& l) { return (l.bbox.Right() - l.bbox.Left()).fRealValue; }
double height(const sclink& l) { return (l.bbox.Bottom() - l.bbox.Top()).fRealValue; }
const cstring& sid(const sclink& l) { return l.value.id.s1; }
const UIDRef& frame(const sclink& l) { return l.frameRef; }

// Cross references.
const cstring& xname(const sclink& l) { return l.hl_name; }
const cstring& xdest(const sclink& l) { return l.hl_destName; }
const cstring& xinfo(const sclink& l) { return l.hl_info; }
double xx(const sclink& l) { return l.hl_textxy.X().fRealValue; }
double xy(const sclink& l) { return l.hl_textxy.Y().fRealValue; }
double xleft(const sclink& l) { return l.hl_frame.Left().fRealValue; }
double xtop(const sclink& l) { return l.hl_frame.Top().fRealValue; }
double xright(const sclink& l) { return l.hl_frame.Right().fRealValue; }
double xbottom(const sclink& l) { return l.hl_frame.Bottom().fRealValue; }
int64_t xpos(const sclink& l) { return l.hl_textpos; }
int64_t xsrcpos(const sclink& l) { return l.hl_src_pos; }
int64_t xsrclen(const sclink& l) { return l.hl_src_len; }
int64_t xtype(const sclink& l) { return l.hl_type; }
const UIDRef& xframe(const sclink& l) { return l.hl_frameRef; }
const UIDRef& xsrcframe(const sclink& l) { return l.hl_src_frameRef; }
const UIDRef& xsrcref(const sclink& l) { return l.hl_src_ref; }
const UIDRef& xdestref(const sclink& l) { return l.hl_dest_ref; }

int64_t SI_content_length(cinterpreter&, callargs& a)
{
	if (a.count() == 0)
		return -1;
	const sclink* l = link_arg(a, 0);
	return l ? static_cast<int64_t>(l->value.content.size()) : 0;
}

// The current text of the placeholder, kept in the link.
int64_t SI_content(cinterpreter&, callargs& a)
{
	sclink* l = link_arg(a, 0);
	if (!l)
		return 0;
	const int32 fmt = static_cast<int32>(a.integer(1, 0));
	if (l->textModel) {
		l->value.content = textmodel::get(l->textModel, l->value.pos, l->value.len, fmt);
	} else {
		ctextmodel* story = frame::scriptable::get_textmodel(l->frameRef, false);
		if (!story)
			return 0;
		l->value.content = textmodel::get(story, static_cast<int32>(a.integer(2, 0)),
			static_cast<int32>(a.integer(3, -1)), fmt);
	}
	return a.text_result(l->value.content);
}

int64_t SI_clear_content(cinterpreter&, callargs& a)
{
	sclink* l = link_arg(a, 0);
	if (!l)
		return kItemEmptyErr;
	l->value.content = cstring();
	return 0;
}

int64_t SI_gettext(cinterpreter& ip, callargs& a)
{
	const sclink* l = link_arg(a, 0);
	if (!l || !a.value(1))
		return 0;
	wlog("# Function link::gettext is deprecated! Please use link::content instaed.\n");
	if (a.type(1) == script::cstring_)
		ip.override_return_type(script::cstring_);
	if (a.write_text(1, l->value.content) < 0)
		return 0;
	return a.value(1);
}

int64_t SI_layer(cinterpreter&, callargs& a)
{
	sclink* l = link_arg(a, 0);
	if (!l)
		return 0;
	l->layer = ITagLinkServiceUtils::get_frame_layer(l->frameRef);
	return a.text_result(l->layer);
}

// The path of the image the frame shows; empty without one.
cstring image_path(const UIDRef& frameRef)
{
	const chierarchy* item = frameRef ? dynamic_cast<chierarchy*>(frameRef.get_data()) : nullptr;
	return item && item->fImageData ? cstring(item->fImageData->get_path()) : cstring();
}

int64_t SI_imagepath(cinterpreter&, callargs& a)
{
	sclink* l = link_arg(a, 0);
	if (!l)
		return 0;
	l->imagePath = image_path(l->frameRef);
	return a.text_result(l->imagePath);
}

// The page string of the link (its own, else the title of its page).
int64_t SI_pagestr(cinterpreter& ip, callargs& a)
{
	if (a.type(1) == script::cstring_)
		ip.override_return_type(script::cstring_);
	a.write_text(1, std::string());
	const sclink* l = link_arg(a, 0);
	if (!l)
		return a.value(1);
	cstring title = l->value.pg;
	if (title.empty()) {
		cdocument* doc = nullptr;
		if (l->value.isframe)
			doc = l->frameRef.fDB ? l->frameRef.fDB->get_document() : nullptr;
		else if (l->textModel)
			doc = l->textModel->get_document();
		const cpage* page = doc && l->value.pgnum >= 1 ? doc->get_page(static_cast<uint32>(l->value.pgnum - 1)) : nullptr;
		if (page)
			title = page->fTitle;
	}
	a.write_text(1, title);
	return a.value(1);
}

int64_t SI_set_maxlen(cinterpreter&, callargs& a)
{
	if (sclink* l = link_arg(a, 0))
		l->value.maxlen = static_cast<SInt32>(a.integer(1, -1));
	return 0;
}

int64_t SI_count_funcvars(cinterpreter&, callargs& a)
{
	const sclink* l = link_arg(a, 0);
	return l ? l->count_funcvars(static_cast<sclink::ActionType>(a.integer(1))) : 0;
}

int64_t SI_get_nth_funcvar(cinterpreter&, callargs& a)
{
	const sclink* l = link_arg(a, 0);
	if (!l)
		return linkcodes::kLinkListEmptyErr;
	const int64_t n = a.integer(2);
	if (n < 0)
		return linkcodes::kRangErr;
	cstring name, val;
	const int32 r = l->get_nth_funcvar(static_cast<sclink::ActionType>(a.integer(1)), static_cast<int32>(n), name, val);
	if (r != 0)
		name = val = cstring();
	if (a.has(3))
		a.write_text(3, name);
	if (a.has(4))
		a.write_text(4, val);
	return r;
}

int64_t SI_x_document(cinterpreter&, callargs& a)
{
	const sclink* l = link_arg(a, 0);
	if (!l)
		return a.text_result(std::string());
	const int64_t what = a.integer(1, 0);
	return a.text_result(what == 1 ? l->hl_docName : what == 2 ? l->hl_docFolder : l->hl_docPath);
}

int64_t SI_x_page(cinterpreter&, callargs& a)
{
	const sclink* l = link_arg(a, 0);
	return l ? (a.integer(1, 0) ? l->hl_docPage : l->hl_bookPage) : 0;
}

int64_t SI_x_pagename(cinterpreter&, callargs& a)
{
	const sclink* l = link_arg(a, 0);
	if (!l)
		return a.text_result(std::string());
	return a.text_result(a.integer(1, 0) ? l->hl_docPageName : l->hl_bookPageName);
}

const script::INTRINSIC kRows[] = {
	{"link::classid", int_row<classid, 0>, script::int_},
	{"link::id", int_row<id1, 0>, script::int_},
	{"link::id2", int_row<id2, 0>, script::int_},
	{"link::id3", int_row<id3, 0>, script::int_},
	{"link::sid", text_row<sid, true>, script::string_},
	{"link::placeholderid", int_row<plid, 0>, script::int_},
	{"link::sync", int_row<state, 0>, script::int_},
	{"link::pos", int_row<pos, -1>, script::int_},
	{"link::length", int_row<length, -1>, script::int_},
	{"link::content_length", SI_content_length, script::int_},
	{"link::pagenum", int_row<pagenum, -1>, script::int_},
	{"link::isframe", int_row<isframe, 0>, script::int_},
	{"link::frame", ref_row<frame>, script::int_},
	{"link::left", real_row<left>, script::float_},
	{"link::top", real_row<top>, script::float_},
	{"link::right", real_row<right>, script::float_},
	{"link::bottom", real_row<bottom>, script::float_},
	{"link::width", real_row<width>, script::float_},
	{"link::height", real_row<height>, script::float_},
	{"link::content", SI_content, script::string_},
	{"link::clear_content", SI_clear_content, script::int_, 1, kParameterMissingErr},
	{"link::gettext", SI_gettext, script::string_, 2, 0},
	{"link::layer", SI_layer, script::string_},
	{"link::imagepath", SI_imagepath, script::string_},
	{"link::pagestr", SI_pagestr, script::string_, 2, 0},
	{"link::set_maxlen", SI_set_maxlen, script::int_},
	{"link::count_funcvars", SI_count_funcvars, script::int_, 2, 0},
	{"link::get_nth_funcvar", SI_get_nth_funcvar, script::int_, 3, kParameterMissingErr},
	{"link::crossref::document", SI_x_document, script::string_},
	{"link::crossref::page", SI_x_page, script::int_},
	{"link::crossref::pagename", SI_x_pagename, script::string_},
	{"link::crossref::name", text_row<xname>, script::string_},
	{"link::crossref::destination", text_row<xdest>, script::string_},
	{"link::crossref::x", real_row<xx>, script::float_},
	{"link::crossref::y", real_row<xy>, script::float_},
	{"link::crossref::left", real_row<xleft>, script::float_},
	{"link::crossref::top", real_row<xtop>, script::float_},
	{"link::crossref::right", real_row<xright>, script::float_},
	{"link::crossref::bottom", real_row<xbottom>, script::float_},
	{"link::crossref::pos", int_row<xpos, -1>, script::int_},
	{"link::crossref::frame", ref_row<xframe>, script::int_},
	{"link::crossref::src_frame", ref_row<xsrcframe>, script::int_},
	{"link::crossref::src_textpos", int_row<xsrcpos, 0>, script::int_},
	{"link::crossref::src_textlen", int_row<xsrclen, 0>, script::int_},
	{"link::crossref::hyperlink_ref", ref_row<xsrcref>, script::int_},
	{"link::crossref::anchor_ref", ref_row<xdestref>, script::int_},
	{"link::crossref::type", int_row<xtype, 0>, script::int_},
	{"link::crossref::info", text_row<xinfo>, script::string_},
};

}  // namespace

const script::rowtable kLinkRows = {kRows, std::size(kRows)};

}  // namespace sclinks

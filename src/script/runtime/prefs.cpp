#include "script/runtime/prefs.h"

#include <cmath>
#include <iterator>
#include <string>

#include "base/cfile.h"
#include "base/corestate.h"
#include "edit/frame/policyhooks.h"
#include "edit/textmodel.h"
#include "script/interpreter/rowbind.h"
#include "script/runtime/valueargs.h"
#include "sdk/calert.h"
#include "sdk/resultcodes.h"
#include "settings/args.h"

namespace preferences {

namespace {

constexpr int64_t kDefaultBuffer = 1048576;
constexpr int64_t kFallbackBuffer = 131072;
constexpr float kPrecisionEpsilon = 5e-5f;

int64_t stScriptBufferSize = kDefaultBuffer;
long stShowURLProgress = 0;
float stFitframePrec = 0.0f;
uint32_t stActiveMagnets = 0xFFFFFFFFu;
int64_t stEnableUnicodeEscapes = 1;
int stUpdateType = kUpdateStd;
cstring stUpdatePathValue;

}  // namespace

int64_t script_buffer_size()
{
	if (stScriptBufferSize <= 0) {
		stScriptBufferSize = kFallbackBuffer;
		wlog("# Global script buffer size : %d kB\n", static_cast<int>(stScriptBufferSize / 1024));
	}
	return stScriptBufferSize;
}

long show_url_progress(long value)
{
	if (value == 0)
		stShowURLProgress = 0;
	else if (value > 0)
		stShowURLProgress = 1;
	return stShowURLProgress;
}

void set_fitframe_precision(float precision)
{
	stFitframePrec = precision;
	if (std::fabs(precision) < kPrecisionEpsilon || precision < kPrecisionEpsilon)
		wlog("# Std precision for frame::fit disabled, using InDesign method as default.\n");
	else
		wlog("# Std precision for frame::fit set to %f.\n", static_cast<double>(precision));
	wlog("# Attenion : Precisions NOT necessary for vomra_pdf!\n");
}

float get_fitframe_precision() { return stFitframePrec; }

uint32_t activate_magnets(uint32_t kinds, int what)
{
	// The frame-policy services hold the mask of the run when installed.
	if (const auto hook = framepolicy::get_hooks().activate_magnets)
		return hook(kinds, what);
	const uint32_t before = stActiveMagnets;
	switch (what) {
	case 0: stActiveMagnets &= ~kinds; break;
	case 1: stActiveMagnets |= kinds; break;
	case -1: stActiveMagnets ^= kinds; break;
	default: break;
	}
	return before;
}

uint32_t active_magnets() { return activate_magnets(0, 2); }
int64_t log_text_inserts() { return textmodel::log_text_inserts(); }
int64_t unicode_escapes() { return stEnableUnicodeEscapes; }
int get_updatetype() { return stUpdateType; }

namespace {

// Stores the update folder: an empty path means the run setting or the
// program folder + "/dump"; the folder is made when missing.
void set_updatepath(const cstring& path)
{
	cstring p = path;
	if (p.empty() && gArgs)
		p = gArgs->updatePath;
	if (p.empty())
		p = corestate::get_apppath(1, cstring()) + cstring("/dump");
	cfile folder(p);
	if (!folder.exists())
		cfile::make_path(folder.full_path);
	stUpdatePathValue = folder.full_path;
}

}  // namespace

cstring get_updatepath()
{
	if (stUpdatePathValue.empty())
		set_updatepath(cstring());
	return stUpdatePathValue;
}

}  // namespace preferences

namespace script {

namespace {

using namespace preferences;

constexpr size_t kMaxPanelUser = 254;
constexpr int64_t kMinBufferKB = 128;
constexpr int64_t kMaxBufferKB = 8192;

int64_t stAddIDMLToTemplates = 1;
int64_t stAddVEZIToTemplates = 1;
int16_t stTagsReadable = 1;
int16_t stTagsWriteable = 1;
int64_t stRemoveOldMasters = 1;
int64_t stCanSavePreviews = 1;
bool stTexWarnEnableMagnets = true;
int64_t stRecordingUpdates = 0;
scvalues::text_holder stUpdatePathHolder;

int64_t SI_set_script_buffer(cinterpreter&, callargs& args)
{
	if (args.count() > 0) {
		int64_t kb = args.integer(0);
		kb = kb < kMinBufferKB ? kMinBufferKB : kb > kMaxBufferKB ? kMaxBufferKB : kb;
		stScriptBufferSize = kb * 1024;
	}
	return stScriptBufferSize / 1024;
}

int64_t SI_get_script_buffer(cinterpreter&, callargs&)
{
	stScriptBufferSize = 0;
	return script_buffer_size() / 1024;
}

template <int64_t* Value>
int64_t stored_value(cinterpreter&, callargs& args)
{
	if (args.count() > 0)
		*Value = args.integer(0);
	return *Value;
}

int64_t SI_show_url_progress(cinterpreter&, callargs& args)
{
	return show_url_progress(args.count() > 0 ? static_cast<long>(args.integer(0)) : -1);
}

template <int16_t* Value>
int64_t get16(cinterpreter&, callargs&)
{
	return *Value;
}

template <int16_t* Value>
int64_t set16(cinterpreter&, callargs& args)
{
	const int64_t old = *Value;
	*Value = static_cast<int16_t>(args.integer(0, 1));
	return old;
}

template <int64_t* Value>
int64_t get_value(cinterpreter&, callargs&)
{
	return *Value;
}

template <int64_t* Value, int64_t Default>
int64_t set_value(cinterpreter&, callargs& args)
{
	const int64_t old = *Value;
	*Value = args.integer(0, Default);
	return old;
}

int64_t SI_set_fitframe_precision(cinterpreter&, callargs& args)
{
	set_fitframe_precision(args.count() > 0 ? args.number(0) : 0.0f);
	return 0;
}

int64_t SI_get_fitframe_precision(cinterpreter&, callargs&) { return callargs::real_result(get_fitframe_precision()); }

int64_t SI_enable_magnets(cinterpreter&, callargs& args)
{
	if (args.integer(2) != 0) {
		if (stTexWarnEnableMagnets) {
			stTexWarnEnableMagnets = false;
			CAlert::ErrorAlert("prefs::enable_magnets for vomra_pdf does NOT support suppressi magnets of single Vomra groups.");
		}
		return 0;
	}
	return activate_magnets(static_cast<uint32_t>(args.integer(0, 0xFFFFFFFFLL)), static_cast<int>(args.integer(1, 1)));
}

int64_t SI_set_logstate(cinterpreter&, callargs& args)
{
	if (args.integer(0) != 1)
		return 0;
	return textmodel::set_log_text_inserts(args.integer(1));
}

int64_t SI_enable_unicode_escapes(cinterpreter&, callargs& args)
{
	const int64_t old = stEnableUnicodeEscapes;
	const int64_t state = args.integer(0, -1);
	if (state >= 0)
		stEnableUnicodeEscapes = state;
	return old;
}

int64_t SI_set_updatetype(cinterpreter&, callargs& args)
{
	stUpdateType = static_cast<int>(args.integer(0));
	return 0;
}

int64_t SI_get_updatetype(cinterpreter&, callargs&) { return stUpdateType; }

int64_t SI_set_updatepath(cinterpreter&, callargs& args)
{
	std::string p;
	args.text(0, p);
	set_updatepath(cstring(p));
	return 0;
}

int64_t SI_get_updatepath(cinterpreter& ip, callargs&)
{
	return scvalues::hold_text(ip, stUpdatePathHolder, get_updatepath());
}

int64_t SI_enable_recording_updates(cinterpreter&, callargs& args)
{
	stRecordingUpdates = args.integer(0);
	return 0;
}

int64_t SI_can_recording_updates(cinterpreter&, callargs&) { return stUpdateType == kUpdateRecord ? 1 : 0; }

int64_t SI_enable_panel(cinterpreter&, callargs& args)
{
	std::string user;
	if (!args.text(2, user) || user.empty())
		return kParameterMissingErr;
	if (user.size() > kMaxPanelUser)
		return kLengthErr;
	wlog("\n\nEnable panel %d=%d\n\n", static_cast<int>(args.integer(0)), static_cast<int>(args.integer(1)));
	return -1;
}

}  // namespace

#include "builtin_table_prefs.inc"

}  // namespace script

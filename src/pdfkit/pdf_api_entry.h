#pragma once
// The entry of every call of the kit's C interface (pdf_api.cpp and
// pdf_api_text.cpp): the trap each PDF_* function runs its body in, and the
// checks of the arguments it hands on.

#include "pdfkit/kit_common.h"
#include "pdfkit/kit_document.h"
#include "pdfkit/kit_path.h"
#include "pdfkit/optlist.h"
#include "pdfkit/pdf_api.h"

#include <qpdf/QPDFExc.hh>

#include <cmath>
#include <new>
#include <string>
#include <string_view>
#include <type_traits>

namespace pdfkit::api_entry {

inline void record(PDF* p, int errnum, const char* api, const std::string& message)
{
	p->fErrnum = errnum;
	p->fApiname = api;
	p->fErrmsg = message;
}

// The one trap every entry point runs through: it turns every failure into a
// recorded error, then answers -1 (handle calls under the return policy) or
// throws pdfkit::error.
template <typename F>
auto trap(PDF* p, const char* api, bool handleCall, F&& body) -> decltype(body())
{
	using R = decltype(body());
	if (!p)
		throw pdfkit::error(kErrParameter, api, "Kit object is null");
	p->fCallPolicy = -1;
	if (p->fLog)
		p->log_line(api);
	try {
		return body();
	} catch (const kit_failure& e) {
		record(p, e.errnum, api, e.message);
	} catch (const std::bad_alloc&) {
		record(p, kErrMemory, api, "Out of memory");
	} catch (const QPDFExc& e) {
		record(p, kErrInternal, api, std::string("PDF library: ") + e.getMessageDetail());
	} catch (const std::exception& e) {
		record(p, kErrInternal, api, std::string("Unexpected failure: ") + e.what());
	}
	if (p->fLog)
		p->log_line("  error [" + std::to_string(p->fErrnum) + "] " + p->fErrmsg);
	bool returnPolicy = p->fCallPolicy >= 0 ? p->fCallPolicy == 1 : p->fOptions.returnPolicy;
	if constexpr (std::is_same_v<R, int>) {
		if (handleCall && returnPolicy)
			return -1;
	}
	throw pdfkit::error(p->fErrnum, p->fApiname, p->fErrmsg);
}

inline std::string_view text_view(const char* text, int len, const char* what)
{
	if (!text)
		fail(kErrParameter, std::string(what) + " must not be null");
	if (len < 0)
		fail(kErrParameter, std::string(what) + " length must not be negative");
	return len > 0 ? std::string_view(text, static_cast<size_t>(len)) : std::string_view(text);
}

inline std::string text_arg(const char* text, int len, const char* what)
{
	return std::string(text_view(text, len, what));
}

inline void finite(double v, const char* what)
{
	if (!std::isfinite(v))
		fail(kErrParameter, std::string(what) + " is not a number");
}

// Reads the call's own errorpolicy option into the trap's record.
inline void call_policy(PDF* p, const optlist& opts)
{
	int idx = 0;
	if (opts.get_keyword("errorpolicy", { "exception", "return", "legacy" }, idx))
		p->fCallPolicy = idx == 1 ? 1 : 0;
}

inline pathobj& get_path(PDF* p, int path)
{
	if (path < 0 || path >= static_cast<int>(p->fPaths.size()) || !p->fPaths[path])
		fail(kErrHandle, "Path handle " + std::to_string(path) + " is not valid");
	return *p->fPaths[path];
}

}  // namespace pdfkit::api_entry

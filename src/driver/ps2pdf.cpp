/*
 * Runs Ghostscript under timeout(1) into a temporary file and renames that over the target only
 * after success, so a failure leaves an earlier target as it was.
 */
#include "driver/ps2pdf.h"

#include <unistd.h>

#include <cstdio>
#include <string>

#include "base/cfile.h"
#include "base/cfile_net.h"
#include "sdk/calert.h"

namespace helpers {

int32 ps2pdf(const cstring& src, const cstring& target)
{
	// Lies beside the target, so the rename stays in one folder; the process id keeps parallel
	// processes apart.
	const std::string temp = target + cstring(nullptr, ".%d.tmp", static_cast<int>(::getpid()));
	tool_run run;
	// timeout(1) ends Ghostscript after the time limit (and kills it when
	// it does not stop).
	run.argv = { "timeout", "-k", "5", std::to_string(kPs2pdfSeconds), "gs", "-q", "-dSAFER", "-dBATCH",
		"-dNOPAUSE", "-dEPSCrop", "-sDEVICE=pdfwrite", "-sOutputFile=" + temp, tool_safe_path(src) };
	run.out = tool_run::kDiscard;
	run.err = tool_run::kDiscard;
	const int status = run_tool(run);
	if (status != 0) {
		std::remove(temp.c_str());
		// The exit code is the wait status divided by 256: 31744 shows as 124.
		CAlert::ErrorAlert(cstring(nullptr, "Cannot convert '%s' to PDF (Ghostscript status %d)", src.c_str(),
			status < 0 ? -1 : status / 256));
		return -1;
	}
	if (std::rename(temp.c_str(), target.c_str()) != 0) {
		std::remove(temp.c_str());
		return -1;
	}
	return 0;
}

}  // namespace helpers

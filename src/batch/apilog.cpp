#include "batch/apilog.h"

#include <cstring>

#include "base/cfile.h"
#include "base/clogfile.h"
#include "base/csystem.h"
#include "base/datetime.h"
#include "sdk/calert.h"
#include "settings/args.h"

namespace server {

bool gLogInitialized = false;
bool gDoLog = false;
cstring gApiLog;
ServerRunMode runmode = kUndefinedMode;
cstring jsx_basepath;
jsx_document_map jsx_documents;
bool jsx_arglist_started = false;

bool cmp_cstrings::operator()(const cstring& a, const cstring& b) const
{
	return std::strcmp(a.c_str(), b.c_str()) < 0;
}

bool logEnabled() { return logEnabled(cstring()); }

bool logEnabled(const cstring& msg)
{
	if (gLogInitialized)
		return gDoLog;
	gLogInitialized = true;
	gApiLog = gArgs ? gArgs->apilog : cstring();
	if (gApiLog.empty())
		return false;
	gDoLog = true;
	gApiLog = cfile(gApiLog).fullpath();
	CAlert::InformationAlert(cstring(nullptr, "Writing Vomra API Log to %s", gApiLog.c_str()));

	std::string separator = "\n\n\n\n";
	for (int i = 0; i < 44; ++i)
		separator += "/\\";
	separator += "\n\n\n\n\n";
	clogfile::pwrite(gApiLog, cstring(separator.c_str()));

	const cstring when = datetime(shortDateTime).write(longDateLongTime);
	clogfile::pwrite(gApiLog,
		"\n//***************************************************************************\n//\n// %s\n// %s\n// "
		"%s\n//\n//***************************************************************************\n\n",
		msg.c_str(), csystem::user_name().c_str(), when.c_str());
	return true;
}

void log(const cstring& msg)
{
	if (!gLogInitialized) {
		logEnabled(msg);
		return;
	}
	if (gDoLog)
		clogfile::pwrite(gApiLog, "%s\n", msg.c_str());
}

void jsx_init() {}

namespace {

bool recording()
{
	jsx_init();
	return runmode == kRecordingMode;
}

// One argument: the separator when it is not the first, then the value.
void add_argument(const cstring& value)
{
	cstring fragment = jsx_arglist_started ? cstring(", ") : cstring();
	jsx_arglist_started = true;
	fragment += value;
	jsx_log(fragment);
}

}  // namespace

void jsx_log(const cstring& str)
{
	if (!recording())
		return;
	clogfile::pwrite(cstring(nullptr, "%s/synopsis.jsx", jsx_basepath.c_str()), str);
}

void jsx_startmethod(const cstring& methodname)
{
	if (!recording())
		return;
	jsx_arglist_started = false;
	jsx_log(methodname + "(");
}

void jsx_addplainparam(const cstring& value)
{
	if (recording())
		add_argument(value);
}

void jsx_addparam(const cstring& value)
{
	if (recording())
		add_argument(cstring("\"") + mask(value) + "\"");
}

void jsx_addparam(long value)
{
	if (recording())
		add_argument(cstring(nullptr, "%ld", value));
}

void jsx_addparam(bool value)
{
	if (recording())
		add_argument(value ? "true" : "false");
}

void jsx_addparam(double value)
{
	if (recording())
		add_argument(cstring(nullptr, "%lf", value));
}

void jsx_addparam(const long* values, unsigned long length)
{
	if (!recording())
		return;
	std::string text = "[";
	for (unsigned long i = 0; i < length; ++i) {
		if (i > 0)
			text += ",";
		text += cstring(nullptr, "%ld", values[i]).c_str();
	}
	text += "]";
	add_argument(cstring(text.c_str()));
}

void jsx_addparam(StringList* values)
{
	if (!recording())
		return;
	std::string text = "\"";
	if (values) {
		clist_iterator<cstring> it(values);
		bool first = true;
		for (cstring* item = it.first(); item; item = it.next()) {
			if (!first)
				text += ",";
			first = false;
			text += "\\\"";
			text += mask(*item).c_str();
			text += "\\\"";
		}
	}
	text += "\"";
	add_argument(cstring(text.c_str()));
}

void jsx_endmethod()
{
	if (!recording())
		return;
	jsx_arglist_started = false;
	jsx_log(");\n\n");
}

void jsx_opendoc(const cstring& documentpath)
{
	if (!recording() || jsx_documents.count(documentpath))
		return;
	cfile file(documentpath);
	const cstring name = file.name();
	const cstring ext = file.extender('.');
	const std::string n = name.c_str();
	const size_t dot = n.rfind('.');
	const cstring stem = dot == std::string::npos ? name : cstring(n.substr(0, dot).c_str());
	const cstring folder = jsx_basepath + "/documents";
	const cstring recorded = next_not_existing_file(folder, stem + "_" + csystem::md5(file.fullpath()), ext);
	cfile target(folder);
	// The entry is made even when the copy fails: the trace names the copy
	// the replay expects.
	file.duplicate(target, target, recorded.c_str(), true);
	jsx_documents[documentpath] = cstring("documents/") + recorded;
}

void jsx_closedoc(const cstring& documentpath)
{
	if (recording())
		jsx_documents.erase(documentpath);
}

cstring jsx_documentpath(const cstring& documentpath)
{
	cstring mapped = documentpath;
	if (runmode == kRecordingMode) {
		const auto found = jsx_documents.find(documentpath);
		if (found != jsx_documents.end())
			mapped = found->second;
	}
	return cstring("basepath + \"") + mask(mapped) + "\"";
}

}  // namespace server

cstring mask(const cstring& in)
{
	cstring out = in;
	out.replace_all("\\", "\\\\");
	out.replace_all("\"", "\\\"");
	out.replace_all("\n", "\\n");
	out.replace_all("\r", "\\r");
	return out;
}

cstring next_not_existing_file(const cstring& folder, const cstring& name, const cstring& ext)
{
	for (long n = 1;; ++n) {
		const cstring counter(nullptr, "_%04ld", n);
		const cstring path(nullptr, "%s/%s%s.%s", folder.c_str(), name.c_str(), counter.c_str(), ext.c_str());
		if (!cfile(path).exists())
			return name + counter + "." + ext;
	}
}

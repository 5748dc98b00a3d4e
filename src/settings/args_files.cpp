// args: whole-file reading, the HTML options file, the PDF preset listing and
// the argument log.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "base/cfile.h"
#include "base/corestate.h"
#include "base/regularfile.h"
#include "sdk/calert.h"
#include "settings/args.h"
#include "settings/options.h"
#include "settings/safefile.h"

namespace {

bool is_space(char c)
{
	return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

} // namespace

cstring args::read_file(const cstring& path)
{
	if (path.empty())
		return cstring();
	cfile f(path);
	// The checked read (base/regularfile.h): a FIFO, device or folder is
	// refused as a missing file, before anything opens it; a file over the
	// run's size limit is refused unread.
	std::string buffer;
	const int e = regular_file::read_all(std::string(f.fullpath().c_str()), buffer);
	if (e == ENOENT || e == EISDIR || e == EINVAL) {
		CAlert::ErrorAlert(cstring(nullptr, "Cannot read file, file does not exist : '%s'", path.c_str()));
		return cstring();
	}
	if (e != 0) {
		CAlert::ErrorAlert(cstring(nullptr, "Cannot open file, error %d : '%s' (%s)", e, path.c_str(),
			regular_file::reason(e).c_str()));
		return cstring();
	}
	// The text ends at its first zero byte.
	const size_t zero = buffer.find('\0');
	if (zero != std::string::npos)
		buffer.resize(zero);
	return cstring(buffer);
}

void args::html_options::reset()
{
	fImagePath = "";
	fNamesPolicy = "full";
	fCanOverride = "no";
	fJQueryAddress = kDefaultJQueryAddress;
}

void args::html_options::read_options(const cstring& path)
{
	reset();
	const std::string text = read_file(path);
	static const struct {
		const char* key;
		cstring html_options::*member;
	} stKeys[] = {
		{ "image-path=", &html_options::fImagePath },
		{ "image-names=", &html_options::fNamesPolicy },
		{ "image-override=", &html_options::fCanOverride },
		{ "jquery=", &html_options::fJQueryAddress },
	};
	size_t pos = 0;
	while (pos < text.size()) {
		if (is_space(text[pos])) {
			++pos;
			continue;
		}
		if (text[pos] == '#' || text.compare(pos, 2, "//") == 0) {
			size_t eol = text.find('\n', pos);
			pos = eol == std::string::npos ? text.size() : eol + 1;
			continue;
		}
		bool matched = false;
		for (const auto& k : stKeys) {
			size_t klen = std::strlen(k.key);
			if (text.compare(pos, klen, k.key) != 0)
				continue;
			size_t start = pos + klen;
			size_t end = start;
			while (end < text.size() && !is_space(text[end]))
				++end;
			this->*(k.member) = cstring(text.substr(start, end - start));
			pos = end;
			matched = true;
			break;
		}
		if (!matched) {
			CAlert::WarningAlert(cstring(nullptr, "Invalid definitions in '%s':\n'%s'\n", path.c_str(),
				text.c_str() + pos));
			return;
		}
	}
}

void args::list_pdf_presets(const cstring& path)
{
	std::printf("\n");
	if (path.empty()) {
		std::printf("\n");
		std::fflush(stdout);
		return;
	}
	std::fflush(stdout);
	cfile out(path);
	if (out.is_folder()) {
		CAlert::ErrorAlert(cstring(nullptr, "Cannot write pdf presets to FOLDER '%s'.", out.name('/', false).c_str()));
		std::printf("\n");
		fEndRunFailed = true;
		return;
	}
	if (make_parent_folders(path) != 0) {
		CAlert::ErrorAlert(cstring(nullptr, "Cannot create out file '%s'.", path.c_str()));
		std::printf("\n");
		fEndRunFailed = true;
		return;
	}

	std::string listing;
	std::vector<cstring> names;
	cfile folder(fProgramFolder + "/settings/pdfprofiles/");
	if (folder.exists() && folder.is_folder()) {
		UInt32 n = folder.count();
		for (UInt32 i = 0; i < n; ++i) {
			cfile entry = folder[i];
			if (entry.is_folder() || entry.extender('.') != "joboptions")
				continue;
			cstring base = entry.shortname('.', false);
			listing += base + "\n";
			names.push_back(base);
		}
	}
	// The listing is complete before the file appears: nothing partial is
	// ever left at the path.
	if (write_file_replacing(path, listing) != 0) {
		CAlert::ErrorAlert(cstring(nullptr, "Cannot open out file '%s'.", path.c_str()));
		std::printf("\n");
		fEndRunFailed = true;
		return;
	}
	CAlert::InformationAlert(cstring(nullptr, "Writing PDF presets into '%s'", path.c_str()));
	for (const auto& n : names)
		std::printf("\t%s\n", n.c_str());
	std::printf("\n");
	std::fflush(stdout);
}

void args::log_args(int argc, const char** argv)
{
	gArgStrings.clear(true);
	for (int i = 0; i < argc; ++i) {
		cstring* s = new cstring(i == 0 ? corestate::get_apppath(0, cstring()) : cstring(argv[i]));
		gArgStrings.insert(s, -1);
	}

	const std::vector<cstring> shown = masked_arguments(argc, argv);
	wlog("# Application arguments :\n");
	bool shortcutFlag = false;
	for (int i = 0; i < argc; ++i) {
		const cstring& a = shown[static_cast<size_t>(i)];
		const char* raw = argv[i] ? argv[i] : "";
		if (raw[0] == '-') {
			wlog("\n    %s", a.c_str());
			if (std::strcmp(raw, "-s") == 0 || std::strcmp(raw, "--shortcut") == 0)
				shortcutFlag = true;
			continue;
		}
		wlog(" %s", a.c_str());
		if (!shortcutFlag)
			continue;
		shortcutFlag = false;
		std::vector<shortcut_entry> shortcuts;
		if (!read_shortcuts(fProgramFolder + "/shortcuts.xml", shortcuts) || shortcuts.empty())
			break;
		for (const auto& sc : shortcuts) {
			if (sc.name != a)
				continue;
			for (const auto& node : sc.nodes) {
				const char* text = is_password_option(node.first) ? kPasswordMask : node.second.c_str();
				if (node.first.size() == 1)
					wlog("\n        -%s %s", node.first.c_str(), text);
				else
					wlog("\n       --%s %s", node.first.c_str(), text);
			}
			break;
		}
	}
	wlog("\n\n");
}

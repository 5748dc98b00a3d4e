#pragma once
// Helpers of the statement engine tests: a private copy of the fixture data
// folder, running a statement into text rows, capturing the main log and the
// statement error handler.

#include <filesystem>
#include <string>
#include <vector>

#include "base/datetime.h"
#include "base/order.h"
#include "db/datapool.h"
#include "services/coreservices.h"
#include "xmldb/cxmltree.h"
#include "xmltest_util.h"

namespace xst {

// A copy of tests/fixtures/xmldata in a fresh folder (changes stay private).
class folder {
public:
	folder()
	{
		std::error_code ec;
		for (const auto& e : std::filesystem::directory_iterator(VOMRA_FIXTURES "/xmldata"))
			std::filesystem::copy(e.path(), fDir.path() + "/" + e.path().filename().string(), ec);
	}
	datapool pool(cxmldatafiles* files = nullptr) const
	{
		return datapool(nullptr, cstring(fDir.path()), datetime::now(), cstring(), files);
	}
	std::string file(const std::string& name) const { return fDir.file(name); }
	const std::string& path() const { return fDir.path(); }

private:
	xmltest::tempdir fDir;
};

// Sends stmt, binds n text outputs, executes and fetches every row; each row
// is its values joined by "|".
inline std::vector<std::string> rows(cxmltree& t, const std::string& stmt, int n, bool* ok = nullptr)
{
	t.send(cstring(stmt));
	std::vector<cstring> values(static_cast<size_t>(n));
	for (cstring& v : values)
		t >> v;
	bool r = t.execute(false);
	if (ok)
		*ok = r;
	std::vector<std::string> out;
	while (t.fetch()) {
		std::string s;
		for (size_t i = 0; i < values.size(); ++i) {
			if (i)
				s += "|";
			s += std::string(values[i]);
		}
		out.push_back(s);
	}
	return out;
}

// The main log, switched on into a private file while the object lives.
class logcapture {
public:
	logcapture()
	{
		fPath = fDir.file("main.log");
		ICoreServiceUtils::set_log_path(cstring(fPath));
	}
	~logcapture() { ICoreServiceUtils::set_log_path(cstring()); }
	std::string text() const { return xmltest::read_file(fPath); }

private:
	xmltest::tempdir fDir;
	std::string fPath;
};

// Counts the calls of the statement error handler while the object lives.
class handlercapture : public service {
public:
	handlercapture()
	{
		fOld = cxmltree::show_error_handler;
		cxmltree::change_error_hdl(order(this, &handlercapture::called));
	}
	~handlercapture() { cxmltree::change_error_hdl(fOld); }
	SInt32 called(void* engine, void*)
	{
		++count;
		last = static_cast<cxmltree*>(engine);
		return 1;
	}
	int count = 0;
	cxmltree* last = nullptr;

private:
	order fOld;
};

}  // namespace xst

#pragma once
// Test helper: the example brochure (A5, facing pages: page 1 alone, pages
// 2 and 3 one spread) read into a document of its own, and command contexts
// over it. Page 1 holds 201 (layer Background) and 202, page 2 the group
// 210 (211, 212) and 213, page 3 the image frame 220 and 221.

#include <memory>
#include <string>

#include "base/cfile.h"
#include "batch/cmdcontext.h"
#include "document/cdocument.h"
#include "document/cpage.h"
#include "document/cspread.h"
#include "document/vezi_reader.h"
#include "items/chierarchy.h"

namespace batchtest {

struct Brochure {
	cdocument* doc = new cdocument(cstring(), PMPoint(595, 842), kZeroRect, kZeroRect, 2, true);
	Brochure()
	{
		cfile file{cstring((std::string(VOMRA_SOURCE_DIR) + "/examples/brochure.vezi").c_str())};
		vezi_reader::read_file(*doc, file, false);
	}
	~Brochure() { delete doc; }
	Brochure(const Brochure&) = delete;
	Brochure& operator=(const Brochure&) = delete;

	UIDRef ref(long uid) const { return UIDRef(&doc->fDB, UID(uid)); }
	chierarchy* item(long uid) const { return dynamic_cast<chierarchy*>(ref(uid).get_data()); }
	UIDRef spread(uint32 index) const { return doc->get_spread(index)->fUIDRef; }
	UIDRef page(uint32 index) const { return doc->get_page(index)->fUIDRef; }
	// A context with the options parsed over the document.
	std::unique_ptr<CmdContext> context(const UIDRef& target, CmdContext::Scope scope, const char* options = "") const
	{
		auto c = std::make_unique<CmdContext>(GetUIDRef(doc), target, scope);
		c->validateRequest(options);
		c->parseOptions();
		return c;
	}
};

}  // namespace batchtest

#pragma once
// Test helper: the services of a run started through the program's own
// start-up (driver::install_services, the function main calls), so a test
// runs with every hook the program installs and none is forgotten.
//
// services_scope starts them for its lifetime; with its destruction the
// hooks of the document model (text and items), of the document operations,
// of the scripts and the data-pool source in force before come back, so that later tests of the
// same program draw, read and run as they did before. Other hooks stay
// installed, as in the program.

#include "db/datapool.h"
#include "driver/startup.h"
#include "hooks_scope.h"

namespace testutil {

class services_scope {
public:
	services_scope() : fPool(datapool::set_current_source(nullptr)) { driver::install_services(); }
	~services_scope() { datapool::set_current_source(fPool); }
	services_scope(const services_scope&) = delete;
	services_scope& operator=(const services_scope&) = delete;

private:
	text_hooks_scope fText;
	item_hooks_scope fItems;
	edit_hooks_scope fEdit;
	script_hooks_scope fScript;
	datapool::current_source fPool;
};

}  // namespace testutil

#include "driver/autoload.h"

#include "base/corestate.h"
#include "db/database.h"
#include "db/datapool.h"
#include "placeholders/placeholderservice.h"
#include "products/pageitemlist.h"
#include "products/pagetemplatelist.h"
#include "products/productsservice.h"
#include "placeholders/taglinkservice.h"
#include "script/runtime/includes.h"
#include "services/connection.h"
#include "services/coreservices.h"
#include "tablemodule/datapanel.h"

autoload* autoload::stService = nullptr;
bool autoload::inited = false;
bool autoload::stInXML = false;

autoload* autoload::init()
{
	if (!stService)
		stService = new autoload;
	inited = true;
	return stService;
}

void autoload::startup()
{
	autoload* a = init();
	ICoreServiceUtils::add_dbc_action(database::after_login, order(a, &autoload::login_action), -1);
	ICoreServiceUtils::add_dbc_action(database::after_logout, order(a, &autoload::logout_action), -1);
	ICoreServiceUtils::add_xml_action(order(a, &autoload::xmlpath_changed), -1);
}

void autoload::shutdown()
{
	datapool pool = ICoreServiceUtils::get_datapool(false, true);
	if (pool.soaped())
		connection::logout(datapool::SOAP_Pool);
	else if (pool.dbased())
		connection::logout(datapool::DATABASE_Pool);
	else if (pool.xmled())
		connection::logout(datapool::XML_Pool);
}

namespace {

// Empties what the lists of a pool hold: after a logout, and before a login,
// which need not follow one (a script's login to another XML folder).
void release_pool_lists()
{
	IProductsServiceUtils::release_pageitems();
	IPlaceHolderServiceUtils::release_placeholders();
	ITagLinkServiceUtils::reset_statements();
	// The tag colours are read again: a login within the second of the one
	// before has its start time.
	ITagLinkServiceUtils::load_colors(true);
	IPageItemsServiceUtils::release_pageitems();
	IPageTemplatesUIServiceUtils::release_pagetemplates();
	DataPanel::stTableShapes.clear(true);
	script::clear_includes();
}

}  // namespace

SInt32 autoload::login_action(void*, void*)
{
	wlog("\n# Executing additional 'after login' actions.\n");
	release_pool_lists();
	DataPanel::LoadCellActions(true);
	DataPanel::LoadShapeActions(-1, true);
	// The page-item lists and the page-template list of the new pool: asking
	// a property loads the templates.
	IProductsServiceUtils::load_pageitems();
	cstring unused;
	IPageTemplatesUIServiceUtils::get_page_info(-1, "", unused);
	wlog("# Executing additional 'after login' actions done.\n\n");
	return 0;
}

SInt32 autoload::logout_action(void*, void*)
{
	wlog("\n# Executing additional 'after logout' actions.\n");
	release_pool_lists();
	DataPanel::ClearCellActions(true);
	DataPanel::ClearShapeActions(true);
	wlog("# Executing additional 'after logout' actions done.\n\n");
	return 0;
}

SInt32 autoload::xmlpath_changed(void* in, void*)
{
	const cstring* path = static_cast<const cstring*>(in);
	// A login to another folder empties what the one before left (see
	// login_action).
	if (path && !path->empty()) {
		login_action(nullptr, nullptr);
		stInXML = true;
	} else if (stInXML) {
		logout_action(nullptr, nullptr);
		stInXML = false;
	}
	return 0;
}

#pragma once
// Test helpers for product pools in temporary folders: the stored document
// of a page item with one text frame, and the release of the product
// service's page-item, page-template and XML state a pool left behind.

#include <string>

#include "base/corestate.h"
#include "products/pageitemlist.h"
#include "products/pagetemplatelist.h"
#include "products/productsservice.h"
#include "services/coreservices.h"

namespace testutil {

// A page-item document of one w x h text frame at (0, 0) holding text;
// properties: further XML inside the frame's properties.
inline std::string pageitem_vezi(const std::string& text, int w, int h, const std::string& properties = "")
{
	return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
		   "<vkt:elementlist xmlns:vkt=\"http://www.vomra.org/vkt/elements/1.0\" version=\"4.1.6\" "
		   "pluginRevision=\"24810\" documentPath=\"\" documentName=\"p.vezi\">\n"
		   " <settings last_used_uid=\"600\" pageelements_shown=\"0\" rgb_colorprofile=\"\" cmyk_colorprofile=\"\" "
		   "color_priority=\"\" default_pagewidth=\"600\" default_pageheight=\"800\" facing_pages=\"false\" "
		   "first_page_type=\"right\"/>\n"
		   " <layers>\n  <layer name=\"Layer 1\" uid=\"110\" visible=\"1\" printable=\"1\" locked=\"0\" selected=\"1\" "
		   "uilayer=\"1\" colorindex=\"0\"/>\n </layers>\n"
		   " <pages>\n  <page uid=\"160\" num=\"0\" width=\"600\" height=\"800\" pagetemplate=\"0\" "
		   "section_index=\"0\"/>\n </pages>\n"
		   " <elements>\n  <element id=\"201\" textmodel=\"501\" chainParentID=\"0\" seq=\"0\">\n"
		   "   <parents idgroup=\"0\" pageID=\"0\" textmodel=\"0\"/>\n   <properties>\n"
		   "    <bbox x=\"0\" y=\"0\" w=\"" +
		std::to_string(w) + "\" h=\"" + std::to_string(h) +
		"\" type=\"TextFrame\" layer=\"110\" shape=\"Rectangle\" origin=\"lt\"/>\n" + properties +
		"   </properties>\n"
		"   <textcontent>\n    <paragraph><content parastyle=\"[No paragraph style]\">" +
		text + "</content></paragraph>\n   </textcontent>\n  </element>\n </elements>\n</vkt:elementlist>\n";
}

// Forgets the page items, page templates and XML settings of the pool.
inline void release_product_pool()
{
	IProductsServiceUtils::release_pageitems();
	IPageItemsServiceUtils::release_pageitems();
	IPageTemplatesUIServiceUtils::release_pagetemplates();
	IProductsServiceUtils::fPageitemsLoaded = false;
	ICoreServiceUtils::clear_xml_actions();
	corestate::set_xmlpath(cstring(), nullptr);
	ICoreServiceUtils::reset_global_buffers();
}

}  // namespace testutil

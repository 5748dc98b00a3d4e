#pragma once
// Hands the page-template and page-item lists down to the page records and
// the page scripts (document/pagetemplates.h), and the product values and
// smart groups to the snippets (services/snippets.h). Called once at
// start-up by the driver.

#include <vector>

#include "services/servicehooks.h"

class clist;

namespace products {
void install();
// A new product list of the server's rows, each row one product appended at
// the end (doubles allowed); owned by the caller. Handed to the core
// services at start-up (services::hooks::product_list).
clist* list_of_rows(const std::vector<services::product_row>& rows);
}  // namespace products

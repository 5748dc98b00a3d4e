#pragma once
// Hands the page-template and page-item lists down to the page records and
// the page scripts (document/pagetemplates.h), and the product values and
// smart groups to the snippets (services/snippets.h). Called once at
// start-up by the driver.

namespace products {
void install();
}  // namespace products

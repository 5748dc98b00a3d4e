#pragma once
// Hands the page-template list down to the page records and the page
// scripts (document/pagetemplates.h). Called once at start-up by the driver.

namespace products {
void install();
}  // namespace products

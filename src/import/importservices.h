#pragma once
// The data import framework as the script layer reaches it: installed at
// start-up into script::set_import_services, so that xmlquery::process loads
// descriptions through the framework's cache.

namespace importservices {

void install();

}  // namespace importservices

#pragma once
// The start-up of the services: every hook a lower layer takes from the
// layers above it is installed here, in one place. main calls
// install_services before it reads the command line; the tests that need the
// services of a run call it through their fixture (tests/common/services.h),
// so both run with the same hooks.
//
// What it hands down, lowest layer first:
//   base      corestate::hooks: the main-log switch, the transfer login,
//             the server-file cache
//   db        datapool's current source: the logged-in pool of the core
//             services, which every reader of the run's pool below them asks
//   document  the vezi reader
//   text      text::hooks: the font-name registry, the language registry,
//             the translation of output text, the in-text frame placement
//   items     items::hooks: the PostScript converter, the external metadata
//             reader, the XML structure told of placed files, language texts
//   facades   the content fitter of the frame functions
//   script    the message catalogue, help pages and document ids; the core
//             services of the data rows; the text functions' HTML values and
//             image imports; the frame functions' content placement
//   services  the -g globals of the login and folder actions, the page-item
//             script runner, the data-pool login callbacks (autoload)
// and builds the attribute name tables of tagged text (ctext::init).
//
// Idempotent: a second call installs the same hooks again (hooks a test
// replaced come back) and registers no callback twice. Nothing throws.
// Threads: main thread, before any job.

namespace driver {

void install_services();

}  // namespace driver

/*
 * Holds one process-wide hook table, copied in whole and read by reference.
 */
#include "edit/frame/areahooks.h"

namespace areabuild {

namespace {
hooks stHooks;
}  // namespace

void set_hooks(const hooks& h) { stHooks = h; }

const hooks& get_hooks() { return stHooks; }

}  // namespace areabuild

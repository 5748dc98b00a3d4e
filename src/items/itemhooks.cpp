#include "items/itemhooks.h"

namespace items {

namespace {
hooks stHooks;
}  // namespace

void set_hooks(const hooks& h) { stHooks = h; }

const hooks& get_hooks() { return stHooks; }

}  // namespace items

/*
 * Stores and hands back the item hooks through the shared hook_store.
 */
#include "items/itemhooks.h"

#include "base/hookstore.h"

namespace items {

void set_hooks(const hooks& h) { hook_store<hooks>() = h; }

const hooks& get_hooks() { return hook_store<hooks>(); }

}  // namespace items

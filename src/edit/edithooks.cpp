/*
 * Keeps the edit layer's hooks in hook_store's one hooks object.
 */
#include "edit/edithooks.h"

#include "base/hookstore.h"

namespace edit {
void set_hooks(const hooks& h) { hook_store<hooks>() = h; }
const hooks& get_hooks() { return hook_store<hooks>(); }
}  // namespace edit

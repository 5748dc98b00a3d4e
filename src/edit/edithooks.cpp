#include "edit/edithooks.h"

namespace edit {
namespace { hooks stHooks; }  // namespace
void set_hooks(const hooks& h) { stHooks = h; }
const hooks& get_hooks() { return stHooks; }
}  // namespace edit

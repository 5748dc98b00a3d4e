#include "text/texthooks.h"

namespace text {

namespace {
hooks stHooks;
}  // namespace

void set_hooks(const hooks& h) { stHooks = h; }

const hooks& get_hooks() { return stHooks; }

}  // namespace text

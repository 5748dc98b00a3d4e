#include "script/frame/policyhooks.h"

namespace framepolicy {

namespace {
hooks stHooks;
}  // namespace

void set_hooks(const hooks& h) { stHooks = h; }

const hooks& get_hooks() { return stHooks; }

}  // namespace framepolicy

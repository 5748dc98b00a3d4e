#include "base/cstring.h"

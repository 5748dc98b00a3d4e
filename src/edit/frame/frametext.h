#pragma once
// The story a frame shows (a linked frame shows its chain's story), made on
// request for a frame without one.

#include "sdk/uid.h"

class ctextmodel;

namespace frame {
namespace scriptable {

// The story the frame shows (a linked frame shows its chain's story); null
// for the null reference or no page item. Without a story and with
// autoCreate the frame becomes a text frame with a new empty story.
ctextmodel* get_textmodel(const UIDRef& ref, bool autoCreate);

}  // namespace scriptable
}  // namespace frame

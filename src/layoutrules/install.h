#pragma once
// Hands the frame-policy and area-build services down to the script
// functions (edit/frame/policyhooks.h, edit/frame/areahooks.h). Called once at
// start-up by the driver.

namespace framepolicy {
void install();
}  // namespace framepolicy

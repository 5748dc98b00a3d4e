#pragma once
// Hands the frame-policy services down to the script functions
// (script/frame/policyhooks.h). Called once at start-up by the driver.

namespace framepolicy {
void install();
}  // namespace framepolicy

#pragma once

#include "sivra/platform/single_instance.h"

namespace sivra::app {

// `sivra trigger`: asks the running copy to do what the hotkey does (take
// the selection, bring the popup forward, look it up), over the same
// per-user socket a second launch uses, then ends with status 0; status 1
// and a line on standard error when no copy runs. Desktops whose sessions
// give programs no global keys (Wayland) bind a shortcut to this command.
// `sivra trigger --region` starts 截图识字 instead.
int runTriggerCommand(int argc, char** argv);

// A hand-over message is a trigger when its arguments are `sivra trigger`;
// any other message (a plain second launch) only shows the popup.
bool isTrigger(const platform::SingleInstanceGuard::Message& message);
// `sivra trigger --region`.
bool isRegionTrigger(const platform::SingleInstanceGuard::Message& message);

} // namespace sivra::app

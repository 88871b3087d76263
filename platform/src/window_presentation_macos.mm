#include "sivra/platform/window_presentation.h"

#import <AppKit/AppKit.h>

namespace sivra::platform {

void setAccessoryActivationPolicy() {
    [NSApp setActivationPolicy:NSApplicationActivationPolicyAccessory];
}

// An accessory application has no Dock entry to keep the window out of.
void prepareToShow(QWindow&) {}

} // namespace sivra::platform

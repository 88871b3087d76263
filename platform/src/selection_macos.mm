#include "backends.h"

#import <AppKit/AppKit.h>
#include <ApplicationServices/ApplicationServices.h>
#include <Carbon/Carbon.h>

#include <chrono>
#include <thread>

namespace sivra::platform {
namespace {

// The key that types "c" in the current keyboard layout (on Dvorak it is not
// the key labelled C on a US keyboard); the US position when none does.
CGKeyCode keyTypingC() {
    CGKeyCode result = kVK_ANSI_C;
    TISInputSourceRef source = TISCopyCurrentKeyboardLayoutInputSource();
    if (!source)
        return result;
    auto data =
        static_cast<CFDataRef>(TISGetInputSourceProperty(source, kTISPropertyUnicodeKeyLayoutData));
    if (data) {
        auto layout = reinterpret_cast<const UCKeyboardLayout*>(CFDataGetBytePtr(data));
        for (UInt16 code = 0; code < 128; ++code) {
            UInt32 deadKeys = 0;
            UniChar chars[4];
            UniCharCount length = 0;
            if (UCKeyTranslate(layout, code, kUCKeyActionDown, 0, LMGetKbdType(),
                               kUCKeyTranslateNoDeadKeysMask, &deadKeys, 4, &length,
                               chars) == noErr &&
                length == 1 && chars[0] == 'c') {
                result = code;
                break;
            }
        }
    }
    CFRelease(source);
    return result;
}

void post(CGEventSourceRef source, CGKeyCode key, bool down) {
    CGEventRef event = CGEventCreateKeyboardEvent(source, key, down);
    if (!event)
        return;
    // Only Command: a Shift the user still holds from the hotkey must not
    // turn the keystroke into Command-Shift-C.
    CGEventSetFlags(event, down || key != kVK_Command ? kCGEventFlagMaskCommand : CGEventFlags(0));
    CGEventPost(kCGHIDEventTap, event);
    CFRelease(event);
}

class MacSelectionSource final : public SelectionSource {
public:
    CapturedText capture() override {
        if (CGEventSourceRef source = CGEventSourceCreate(kCGEventSourceStateHIDSystemState)) {
            const CGKeyCode c = keyTypingC();
            post(source, kVK_Command, true);
            post(source, c, true);
            post(source, c, false);
            post(source, kVK_Command, false);
            CFRelease(source);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        @autoreleasepool {
            NSPasteboard* board = [NSPasteboard generalPasteboard];
            // Password managers mark what they copy as concealed.
            if ([board.types containsObject:@"org.nspasteboard.ConcealedType"])
                return {};
            NSString* text = [board stringForType:NSPasteboardTypeString];
            // The copy the keystroke just made is the selection itself.
            return {text ? QString::fromNSString(text) : QString(), false};
        }
    }
};

} // namespace

std::unique_ptr<SelectionSource> createNativeSelectionSource(CaptureMode) {
    return std::make_unique<MacSelectionSource>();
}

} // namespace sivra::platform

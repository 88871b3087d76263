#include "file_manager.h"

#import <AppKit/AppKit.h>

namespace sivra::platform {

bool showInFileManager(const QString& path) {
    @autoreleasepool {
        NSURL* url = [NSURL fileURLWithPath:path.toNSString()];
        [[NSWorkspace sharedWorkspace] activateFileViewerSelectingURLs:@[ url ]];
        return true;
    }
}

} // namespace sivra::platform

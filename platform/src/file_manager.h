#pragma once

#include <QString>

namespace sivra::platform {

// Shows the file in the system's file manager, selected where the file
// manager can do that; false when nothing could show it.
bool showInFileManager(const QString& path);

} // namespace sivra::platform

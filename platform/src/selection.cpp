/*
 * Maps the setting's text to a mode: " Copy " gives Copy, anything else Selection.
 */
#include "sivra/platform/selection.h"

namespace sivra::platform {

CaptureMode captureModeFromSetting(const QString& value) {
    return value.trimmed().compare(QLatin1String("copy"), Qt::CaseInsensitive) == 0
               ? CaptureMode::Copy
               : CaptureMode::Selection;
}

} // namespace sivra::platform

#pragma once

#include <QString>

namespace sivra::platform {

// Where every interface of the desktop's portal lives, and the interface of
// the Request objects through which its calls answer.
inline const QString kPortalService = QStringLiteral("org.freedesktop.portal.Desktop");
inline const QString kPortalPath = QStringLiteral("/org/freedesktop/portal/desktop");
inline const QString kPortalRequest = QStringLiteral("org.freedesktop.portal.Request");

} // namespace sivra::platform

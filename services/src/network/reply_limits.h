#pragma once

#include "sivra/services/failure.h"

#include <QNetworkReply>
#include <QString>

namespace sivra::services {

// Bounds on one answer from outside: a transfer that brings more than
// `maxBytes`, or is not done after `deadlineMs` (however steadily it drips),
// is aborted, and limitReached() then says which bound it hit.
void limitReply(QNetworkReply* reply, qint64 maxBytes, int deadlineMs);
QString limitReached(const QNetworkReply* reply);

// Why a reply brought no usable answer, for one line of diagnostics; never
// contains a request header or a key.
Failure failureOf(const QNetworkReply* reply);

} // namespace sivra::services

#pragma once

#include <QString>
#include <QUrl>

namespace sivra::services {

// Where the translation client may send requests: https URLs on the
// endpoint's host or under its hosting domain (an endpoint on
// abc.example.co admits any *.example.co). An endpoint given as an IP
// address or "localhost" admits only that exact host. An endpoint that is
// not a valid https URL admits nothing.
class HttpScope {
public:
    explicit HttpScope(const QUrl& endpoint);

    bool admits(const QUrl& url) const;

private:
    QString m_host;   // empty: nothing is admitted
    QString m_domain; // empty: only m_host is admitted
};

} // namespace sivra::services

#include "sivra/services/http_scope.h"

#include <QHostAddress>

namespace sivra::services {
namespace {

bool isHttps(const QUrl& url) {
    return url.isValid() && url.scheme() == QLatin1String("https") && !url.host().isEmpty();
}

bool isExactOnlyHost(const QString& host) {
    return host == QLatin1String("localhost") || !QHostAddress(host).isNull();
}

} // namespace

HttpScope::HttpScope(const QUrl& endpoint) {
    if (!isHttps(endpoint))
        return;
    m_host = endpoint.host();
    if (isExactOnlyHost(m_host))
        return;
    // The hosting domain is the host without its first label. A two-label
    // host ("example.com") is its own domain, so the scope never widens to
    // a whole top-level domain.
    const int dot = m_host.indexOf(QLatin1Char('.'));
    const bool hasSubdomain = dot > 0 && m_host.indexOf(QLatin1Char('.'), dot + 1) > 0;
    m_domain = hasSubdomain ? m_host.mid(dot + 1) : m_host;
}

bool HttpScope::admits(const QUrl& url) const {
    if (m_host.isEmpty() || !isHttps(url))
        return false;
    const QString host = url.host();
    if (host == m_host)
        return true;
    if (m_domain.isEmpty())
        return false;
    return host.endsWith(QLatin1Char('.') + m_domain);
}

} // namespace sivra::services

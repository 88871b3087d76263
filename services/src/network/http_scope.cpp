/*
 * Decides which URLs belong to a configured endpoint. The constructor reduces the endpoint to a
 * host plus either a loopback scheme and port or a registrable domain, and admits() compares later
 * URLs with that. An endpoint that fits neither form leaves m_host empty, and then nothing is
 * admitted.
 */
#include "sivra/services/http_scope.h"

#include <QHostAddress>

#include <libpsl.h>

namespace sivra::services {
namespace {

bool isScheme(const QUrl& url, const char* scheme) {
    return url.isValid() && url.scheme() == QLatin1String(scheme) && !url.host().isEmpty();
}

bool isExactOnlyHost(const QString& host) {
    return host == QLatin1String("localhost") || !QHostAddress(host).isNull();
}

int defaultPort(const QString& scheme) {
    return scheme == QLatin1String("https") ? 443 : 80;
}

bool isLoopback(const QString& host) {
    return host == QLatin1String("localhost") || QHostAddress(host).isLoopback();
}

// The registrable domain ("example.co.uk" for "a.example.co.uk"), from the
// system's public suffix list when installed, else the library's built-in
// copy; empty when the host is itself a public suffix.
QString registrableDomain(const QString& host) {
    // Loaded on the first call and kept for the life of the process.
    static const psl_ctx_t* const list = [] {
        const psl_ctx_t* latest = psl_latest(nullptr);
        return latest ? latest : psl_builtin();
    }();
    const QByteArray name = host.toLower().toUtf8();
    const char* domain = list ? psl_registrable_domain(list, name.constData()) : nullptr;
    // The returned pointer points into name, so it is copied before name goes away.
    return domain ? QString::fromUtf8(domain) : QString();
}

} // namespace

HttpScope::HttpScope(const QUrl& endpoint) {
    if ((isScheme(endpoint, "http") || isScheme(endpoint, "https")) &&
        isLoopback(endpoint.host())) {
        m_host = endpoint.host();
        m_loopback = true;
        m_scheme = endpoint.scheme();
        // Port 80 or 443 is filled in when none is given, so localhost and localhost:80 compare
        // equal under http.
        m_port = endpoint.port(defaultPort(m_scheme));
        return;
    }
    if (!isScheme(endpoint, "https"))
        return;
    m_host = endpoint.host();
    // For an IP address m_domain stays empty, and admits() then accepts the exact host alone.
    if (!isExactOnlyHost(m_host))
        m_domain = registrableDomain(m_host);
}

bool HttpScope::admits(const QUrl& url) const {
    if (m_host.isEmpty())
        return false;
    if (m_loopback)
        return url.isValid() && url.scheme() == m_scheme && url.host() == m_host &&
               url.port(defaultPort(m_scheme)) == m_port;
    if (!isScheme(url, "https"))
        return false;
    const QString host = url.host();
    if (host == m_host)
        return true;
    if (m_domain.isEmpty())
        return false;
    // The added dot keeps the match on a label boundary: for example.com, cdn.example.com passes
    // and badexample.com does not.
    return host.endsWith(QLatin1Char('.') + m_domain);
}

} // namespace sivra::services

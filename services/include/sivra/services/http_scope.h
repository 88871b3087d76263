#pragma once

#include <QString>
#include <QUrl>

namespace sivra::services {

// Where a translation client may send requests: https URLs on the
// endpoint's host or under its registrable domain by the public suffix list
// (an endpoint on abc.example.co admits any *.example.co; one on abc.co.uk
// admits only *.abc.co.uk, never another *.co.uk). An endpoint given as an
// IP address or "localhost" admits only that exact host. Local model servers
// speak plain http: an http endpoint on a loopback address (127.0.0.0/8,
// ::1, localhost) is admitted too. A loopback endpoint, http or https,
// admits only that one server, the same scheme, host and port: the
// machine's other ports may belong to anyone. Any other endpoint admits
// nothing.
class HttpScope {
public:
    explicit HttpScope(const QUrl& endpoint);

    bool admits(const QUrl& url) const;
    bool admitsNothing() const { return m_host.isEmpty(); }

private:
    QString m_host;          // empty: nothing is admitted
    QString m_domain;        // empty: only m_host is admitted
    bool m_loopback = false; // then only this one origin:
    QString m_scheme;
    int m_port = -1;
};

} // namespace sivra::services

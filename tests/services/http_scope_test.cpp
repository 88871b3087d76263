/*
 * Drives HttpScope through one table. A scope is built from the configured endpoint, asked whether
 * it admits a second address, and the answer is compared with the row's expectation. The rows fix
 * how far trust spreads from an endpoint: across sibling hosts for an ordinary https name, but no
 * further than scheme, host and port on loopback.
 */
#include "sivra/services/http_scope.h"

#include <gtest/gtest.h>

using sivra::services::HttpScope;

namespace {

TEST(HttpScope, AdmitsHostsUnderTheHostingDomainOverHttpsOnly) {
    // Each row stands alone: endpoint builds the scope, url is the address put to it, and admitted
    // is the answer expected.
    struct Case {
        const char* endpoint;
        const char* url;
        bool admitted;
    };
    const Case cases[] = {
        {"https://abc.example.co/functions/v1/translate", "https://abc.example.co/x", true},
        {"https://abc.example.co/functions/v1/translate", "https://other.example.co/y", true},
        {"https://abc.example.co/functions/v1/translate", "https://a.b.example.co/", true},
        {"https://abc.example.co/functions/v1/translate", "https://ABC.Example.CO/", true},
        {"https://abc.example.co/functions/v1/translate", "http://abc.example.co/x", false},
        {"https://abc.example.co/functions/v1/translate", "https://example.co/", false},
        {"https://abc.example.co/functions/v1/translate", "https://evil.com/", false},
        {"https://abc.example.co/functions/v1/translate", "https://badexample.co/", false},
        {"https://abc.example.co/functions/v1/translate", "https://example.co.evil.com/", false},
        {"https://abc.example.co/functions/v1/translate", "ftp://abc.example.co/", false},
        // A two-label endpoint never widens the scope to its top-level domain.
        {"https://example.com/t", "https://example.com/u", true},
        {"https://example.com/t", "https://api.example.com/u", true},
        {"https://example.com/t", "https://other.com/u", false},
        // IP literals and localhost admit only themselves.
        // A loopback server is one origin: another port is another program.
        {"https://127.0.0.1:8443/t", "https://127.0.0.1:8443/other", true},
        {"https://127.0.0.1:8443/t", "https://127.0.0.1:9000/other", false},
        {"https://127.0.0.1:8443/t", "https://127.0.0.2/", false},
        {"https://localhost/t", "https://localhost/u", true},
        {"https://localhost/t", "https://a.localhost/u", false},
        {"https://[::1]:8443/t", "https://[::1]:8443/u", true},
        {"https://[::1]:8443/t", "https://[::1]/u", false},
        // Public suffixes: an endpoint under co.uk never admits another co.uk site.
        {"https://abc.co.uk/t", "https://evil.co.uk/t", false},
        {"https://abc.co.uk/t", "https://api.abc.co.uk/t", true},
        {"https://a.b.github.io/t", "https://c.github.io/t", false},
        {"https://a.b.github.io/t", "https://x.b.github.io/t", true},
        // Plain http only on loopback, and only to that same host.
        {"http://localhost:11434/v1", "http://localhost:11434/v1/chat/completions", true},
        {"http://127.0.0.1:8080/v1", "http://127.0.0.1:8080/x", true},
        {"http://127.0.0.1:8080/v1", "http://127.0.0.1:9/x", false},
        {"http://127.0.0.1:40129/v1", "https://127.0.0.1:37789/v1", false},
        {"http://localhost/v1", "http://localhost:80/v2", true},
        {"http://[::1]:8080/v1", "http://[::1]:8080/v1", true},
        {"http://127.0.0.1:8080/v1", "http://127.0.0.2/x", false},
        {"http://localhost:11434/v1", "http://evil.com/", false},
        {"http://localhost:11434/v1", "https://evil.com/", false},
        {"https://127.0.0.1:8443/t", "http://127.0.0.1:8443/t", false},
        // An endpoint that is neither admits nothing, itself included.
        {"http://abc.example.co/t", "http://abc.example.co/t", false},
        {"http://192.0.2.1/t", "http://192.0.2.1/t", false},
        {"http://abc.example.co/t", "https://abc.example.co/t", false},
        {"", "https://abc.example.co/t", false},
        {"not a url", "https://abc.example.co/t", false},
    };
    for (const auto& c : cases) {
        // The scope is rebuilt for each row, so no row depends on another. EXPECT lets the
        // remaining rows run after a mismatch, and the message names the pair that failed.
        HttpScope scope{QUrl(QString::fromUtf8(c.endpoint))};
        EXPECT_EQ(scope.admits(QUrl(QString::fromUtf8(c.url))), c.admitted)
            << c.endpoint << " -> " << c.url;
    }
}

} // namespace

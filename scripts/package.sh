#!/usr/bin/env bash
# Builds the Debian package build-deb/sivra_<version>_<arch>.deb with the
# distribution's hardening flags and checks it with lintian. Installs what it
# needs first, as the other scripts do. Prints the package's path last.
set -euo pipefail
case "${1:-}" in
"") ;;
-h | --help)
    echo "Usage: scripts/package.sh"
    echo "Builds build-deb/sivra_<version>_<arch>.deb, checks it with lintian and prints its path."
    exit 0
    ;;
*)
    echo "package.sh: unknown argument '$1' (try --help)" >&2
    exit 2
    ;;
esac
cd "$(dirname "$0")/.."
scripts/setup-debian.sh --packaging

# Every hardening feature Debian offers, immediate binding included.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
# Passed on the command line, not through the environment, which CMake reads
# only when the build folder is new.
cmake -S . -B build-deb -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
    -DCMAKE_CXX_FLAGS="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)" \
    -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)" \
    -DSIVRA_WERROR=ON -DSIVRA_BUILD_TESTS=OFF -DSIVRA_BUILD_BENCH=OFF >/dev/null
cmake --build build-deb --parallel
rm -f build-deb/sivra_*.deb
(cd build-deb && cpack -G DEB >/dev/null)
package=$(ls build-deb/sivra_*.deb)

# Errors and warnings fail the build. Informational tags it prints:
# spelling-error-in-binary comes from the words of the built-in lexicon
# ("accidently" is an entry), not from messages.
lintian --fail-on error,warning "$package" >&2
echo "$package"

# The start of the benches that drive the real binary under Xvfb: the
# end-to-end helpers, strict mode, the test authority for the fake service,
# and an X session with a tray. Sourced; RUNS gives the number of runs.
set -euo pipefail
bench_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
export TEST_CA_FILE=${TEST_CA_FILE:-$bench_dir/../tests/data/tls/ca.pem}
source "$bench_dir/../tests/e2e/lib.sh"
start_session
start_tray

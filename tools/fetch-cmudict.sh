#!/usr/bin/env bash
# Re-fetches the lexicon source from the npm registry and checks it against
# the recorded checksums. Only needed to audit or refresh data/cmudict.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
npm pack --silent cmu-pronouncing-dictionary@3.0.0 >/dev/null
echo "ca16ac157e95277ffe1ca105a5ca2c833a15626024f15711c2a425da367b68ce  cmu-pronouncing-dictionary-3.0.0.tgz" | sha256sum -c -
tar xzf cmu-pronouncing-dictionary-3.0.0.tgz
echo "ef8b2b976d2e5801b7541ebcc7714f538d1ffa0ebb28645259536e2666bd2948  package/index.js" | sha256sum -c -
cp package/index.js "$here/data/cmudict/index.js"
cp package/license "$here/data/cmudict/LICENSE-ISC"

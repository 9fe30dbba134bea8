#!/bin/bash
# Writes the seeds of fuzz_snapshot into fuzz/snapshot-corpus: small dishes
# saved by zvr, each as a whole file (first byte 0) and as its bare CBOR
# document (first byte 1, which the driver wraps in an envelope).
# Usage: fuzz/make-snapshot-corpus.sh [path/to/zvr]   (needs the zstd program)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
zvr=${1:-$here/../build/tools/zvr}
examples=$here/../examples
out=$here/snapshot-corpus
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$out"

save() {
    local name=$1
    shift
    "$zvr" run "$@" --save-state "$work/$name.zvw" > /dev/null
    { printf '\x00'; cat "$work/$name.zvw"; } > "$out/$name-file"
    # The document is the zstd frame after the 24-byte header.
    { printf '\x01'; tail -c +25 "$work/$name.zvw" | zstd -q -d -c; } > "$out/$name-document"
}

save grid --lattice 16 16 --grid 1 1 --seed 3 --iterations 5
save blue-yellow --lattice 24 24 --grid 2 2 --seed 7 --iterations 20
save chemotaxis "$examples/chemotaxis.zvr" --lattice 20 20 --place Source 12 10 6 --place Follower 10 10 14 \
    --iterations 10
save growth "$examples/growth.zvr" --lattice 20 20 --place Green 40 10 10 --iterations 60
save empty --lattice 16 16 --iterations 0

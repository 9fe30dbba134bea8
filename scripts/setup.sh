#!/usr/bin/env bash
# Installs what is missing from Debian's packages, configures and builds,
# then runs the program ("run") or the whole test suite ("test").
#   scripts/setup.sh run | test | build
set -euo pipefail

top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build="$top/build"
workdir="$top/run"

# Snapshots are zstd frames with a zlib CRC; the measures' correlations use FFTW;
# zvr's label pictures are 16-bit PNG files, written and read with libpng; zvr's
# run provenance takes SHA-256 digests from OpenSSL's libcrypto.
build_packages=(cmake g++ make pkg-config libsfml-dev libx11-dev libgtest-dev libbenchmark-dev
                nlohmann-json3-dev libcli11-dev fonts-dejavu-core libzstd-dev zlib1g-dev
                libfftw3-dev libpng-dev libssl-dev)
# The end-to-end tests start their own Xvfb, drive the window with xdotool,
# take screenshots with ImageMagick's import and read the clipboard with xclip;
# the movie tests read what ffmpeg wrote with ffprobe. The sweep tests run GNU
# parallel and a single-node Slurm cluster, and a sweep under valgrind. The Python
# reader's tests need numpy, zstandard and cbor2.
test_packages=(xvfb xauth xdotool imagemagick x11-apps x11-utils xclip ffmpeg
               parallel slurmctld slurmd slurm-client munge valgrind
               python3 python3-numpy python3-zstandard python3-cbor2)

as_root() {
    if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

install_missing() {
    local missing=() package
    for package in "$@"; do
        dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" \
            || missing+=("$package")
    done
    if [ ${#missing[@]} -gt 0 ]; then
        echo "Installing: ${missing[*]}"
        as_root apt-get update -q
        as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
    fi
}

configure_and_build() {
    cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=Release
    cmake --build "$build" -j"$(nproc)"
}

# The program reads its font and theme atlas from its working directory and
# lists the rule files and field images it finds there.
prepare_workdir() {
    mkdir -p "$workdir"
    cp /usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf "$workdir/consola.ttf"
    if [ -f "$build/icons.png" ]; then cp "$build/icons.png" "$workdir/"; fi
    local example
    for example in "$top"/examples/*.zvr "$top"/examples/*.png; do
        [ -e "$example" ] || continue
        # Never overwrite what the user saved under the same name.
        [ -e "$workdir/$(basename "$example")" ] || cp "$example" "$workdir/"
    done
}

run_program() {
    prepare_workdir
    cd "$workdir"
    exec "$build/app/zorvane2d"
}

# The Slurm sweep test needs a cluster: start the local one for the tests
# and stop it afterwards, unless one already answers (then it is someone's
# and stays as it is).
start_slurm() {
    if sinfo > /dev/null 2>&1; then
        return
    fi
    trap '"$top/scripts/slurm-local.sh" stop' EXIT
    "$top/scripts/slurm-local.sh" start \
        || echo "setup: the local Slurm cluster did not start; the Slurm sweep test will be skipped" >&2
}

run_tests() {
    prepare_workdir
    start_slurm
    xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" \
        ctest --test-dir "$build" --output-on-failure -j"$(nproc)"
}

case "${1:-}" in
    build) install_missing "${build_packages[@]}"; configure_and_build ;;
    run)   install_missing "${build_packages[@]}"; configure_and_build; run_program ;;
    test)  install_missing "${build_packages[@]}" "${test_packages[@]}"; configure_and_build; run_tests ;;
    *) echo "usage: $0 run|test|build" >&2; exit 2 ;;
esac

#!/usr/bin/env bash
# Installs what is missing on Debian 12, builds, and then starts the tool or runs the tests.
#   ./setup.sh run    build and start the questionnaire
#   ./setup.sh test   build and run the whole test suite
set -euo pipefail

cd "$(dirname "$0")"
BUILD_DIR="${BUILD_DIR:-build}"

PACKAGES=(
    g++ cmake ninja-build pkg-config
    qt6-base-dev qt6-translations-l10n zlib1g-dev libfreetype-dev libfontconfig-dev fonts-liberation2
    nlohmann-json3-dev libgtest-dev libbenchmark-dev
    qpdf poppler-utils
)

install_missing() {
    local missing=()
    for package in "${PACKAGES[@]}"; do
        if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
            missing+=("$package")
        fi
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing: ${missing[*]}"
    local sudo=()
    if [ "$(id -u)" -ne 0 ]; then
        if ! command -v sudo >/dev/null; then
            echo "Not root and sudo is not installed; install these packages as root: ${missing[*]}" >&2
            exit 1
        fi
        sudo=(sudo)
    fi
    "${sudo[@]}" apt-get update
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y "${missing[@]}"
}

build() {
    local werror=OFF
    [ "${CI:-}" = "true" ] && werror=ON
    cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVVGRON_WERROR="$werror"
    cmake --build "$BUILD_DIR"
}

case "${1:-}" in
    run)
        install_missing
        build
        exec "$BUILD_DIR/bin/vvgron-questionnaire"
        ;;
    test)
        install_missing
        build
        exec ctest --test-dir "$BUILD_DIR" --output-on-failure -j "$(nproc)"
        ;;
    *)
        echo "Usage: $0 run|test" >&2
        exit 2
        ;;
esac

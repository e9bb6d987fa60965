#!/usr/bin/env bash
# Installs what is missing on Debian 12, builds, and then starts the tool or runs the tests.
#   ./setup.sh run    build and start the questionnaire
#   ./setup.sh test   build and run the whole test suite
#   ./setup.sh package  build in Release and write the Debian package into build/, checked by lintian
set -euo pipefail

cd "$(dirname "$0")"
BUILD_DIR="${BUILD_DIR:-build}"

PACKAGES=(
    g++ cmake ninja-build pkg-config
    qt6-base-dev qt6-translations-l10n zlib1g-dev libfreetype-dev libfontconfig-dev fonts-liberation2
    nlohmann-json3-dev libgtest-dev libbenchmark-dev
    qpdf poppler-utils
    librsvg2-bin desktop-file-utils appstream
)
# Only for the package: CPack's DEB generator computes the dependencies with dpkg-shlibdeps.
PACKAGE_TOOLS=(dpkg-dev file lintian)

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
    package)
        PACKAGES+=("${PACKAGE_TOOLS[@]}")
        install_missing
        release_dir="$BUILD_DIR/release"
        # Debian's own compiler and linker flags (-O2, all hardening), as its own packages get.
        eval "$(DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --export=sh)"
        cmake -S . -B "$release_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release \
            -DCMAKE_CXX_FLAGS="$CPPFLAGS $CXXFLAGS" -DCMAKE_CXX_FLAGS_RELEASE=-DNDEBUG \
            -DCMAKE_EXE_LINKER_FLAGS="$LDFLAGS" \
            -DVVGRON_BUILD_TESTS=OFF -DVVGRON_BUILD_BENCHMARKS=OFF
        cmake --build "$release_dir"
        (cd "$release_dir" && cpack -G DEB -B "$PWD/..")
        deb=$(ls -t "$BUILD_DIR"/vvgron-questionnaire_*.deb | head -n 1)
        echo "Checking $deb with lintian"
        lintian --display-info "$deb"
        echo "Written: $deb"
        ;;
    *)
        echo "Usage: $0 run|test|package" >&2
        exit 2
        ;;
esac

#!/usr/bin/env bash
# Installs what is missing on Debian 12, builds, and then starts the tool or runs the tests.
#   ./setup.sh run    build and start the questionnaire
#   ./setup.sh test   build and run the whole test suite
#   ./setup.sh package  build in Release and write the Debian package into build/, checked by lintian
#   ./setup.sh sanitize   build the suite with AddressSanitizer and UndefinedBehaviorSanitizer
#                     in $BUILD_DIR-asan and run it
#   ./setup.sh fuzz [SECONDS]   build the fuzz targets with clang's libFuzzer and run each
#                     for SECONDS (default 60), all at once; findings go to build-fuzz/findings
set -euo pipefail

cd "$(dirname "$0")"
BUILD_DIR="${BUILD_DIR:-build}"

PACKAGES=(
    g++ cmake ninja-build pkg-config
    qt6-base-dev qt6-base-private-dev qt6-translations-l10n zlib1g-dev libdeflate-dev libfreetype-dev libfontconfig-dev fonts-liberation2
    nlohmann-json3-dev libgtest-dev libbenchmark-dev
    libqpdf-dev qpdf poppler-utils mupdf-tools libacl1-dev
    librsvg2-bin desktop-file-utils appstream
)
# Only for the package: CPack's DEB generator computes the dependencies with dpkg-shlibdeps.
PACKAGE_TOOLS=(dpkg-dev file lintian)
FUZZ_PACKAGES=(clang libclang-rt-14-dev)
FUZZ_TARGETS=(answers document utf8)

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

# fontconfig's one-off leak is found by name only on a full stack: the library has no frame
# pointers for the fast unwinder to follow.
export ASAN_OPTIONS="${ASAN_OPTIONS:-fast_unwind_on_malloc=0}"
export LSAN_OPTIONS="${LSAN_OPTIONS:-suppressions=$PWD/tests/lsan.supp}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1}"

# Debug keeps the libraries' own assertions; line tables are all that the reports need and
# halve the build. The benchmarks measure nothing under the sanitizers and are left out.
sanitize() {
    local werror=OFF dir="$BUILD_DIR-asan"
    [ "${CI:-}" = "true" ] && werror=ON
    cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O0 -g1" \
        -DVVGRON_SANITIZE=ON -DVVGRON_BUILD_BENCHMARKS=OFF -DVVGRON_WERROR="$werror"
    cmake --build "$dir"
    ctest --test-dir "$dir" --output-on-failure -j "$(nproc)"
}

# Each target runs on a working corpus of its own, seeded from the one in the repository, so
# that what the fuzzer adds stays out of the source tree. The last line of each log holds the
# executions and the coverage (cov: edges, ft: features).
fuzz() {
    local seconds="$1" dir="${FUZZ_BUILD_DIR:-build-fuzz}"
    CXX=clang++ cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVVGRON_FUZZ=ON \
        -DVVGRON_BUILD_APP=OFF -DVVGRON_BUILD_BENCHMARKS=OFF
    cmake --build "$dir" --target "${FUZZ_TARGETS[@]/#/vvgron-fuzz-}"
    local pids=() target
    for target in "${FUZZ_TARGETS[@]}"; do
        mkdir -p "$dir/corpus/$target" "$dir/findings/$target"
        local extra=()
        [ -f "tests/fuzz/$target.dict" ] && extra=(-dict="tests/fuzz/$target.dict")
        # The fast unwinder keeps the fuzzers quick; the document target resolves the faces
        # before its first input, so only the check at exit would see fontconfig's leak.
        ASAN_OPTIONS=leak_check_at_exit=0 \
            "$dir/fuzz/vvgron-fuzz-$target" -max_total_time="$seconds" -print_final_stats=1 \
                -artifact_prefix="$dir/findings/$target/" "${extra[@]}" \
                "$dir/corpus/$target" "tests/fuzz/corpus/$target" >"$dir/$target.log" 2>&1 &
        pids+=($!)
    done
    local status=0 i
    for i in "${!FUZZ_TARGETS[@]}"; do
        target="${FUZZ_TARGETS[$i]}"
        if wait "${pids[$i]}"; then
            echo "$target: $(grep -E '^#[0-9]+' "$dir/$target.log" | tail -1)"
        else
            status=1
            echo "$target: FINDING, see $dir/$target.log and $dir/findings/$target/" >&2
        fi
    done
    return $status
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
    sanitize)
        install_missing
        sanitize
        ;;
    fuzz)
        PACKAGES+=("${FUZZ_PACKAGES[@]}")
        install_missing
        fuzz "${2:-60}"
        ;;
    *)
        echo "Usage: $0 run|test|sanitize|package|fuzz [SECONDS]" >&2
        exit 2
        ;;
esac

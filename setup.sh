#!/usr/bin/env bash
# Installs what is missing on Debian 12, builds with the presets of CMakePresets.json, and then
# starts the tool or runs the tests.
#   ./setup.sh run    build (preset dev, in build/) and start the questionnaire
#   ./setup.sh test   build (preset dev, in build/) and run the whole test suite
#   ./setup.sh package  build in Release (preset release, in build/release/) and write the
#                     Debian package into build/, checked by lintian
#   ./setup.sh sanitize   build the suite with AddressSanitizer and UndefinedBehaviorSanitizer
#                     (preset asan, in build-asan/) and run it
#   ./setup.sh fuzz [SECONDS]   build the fuzz targets with clang's libFuzzer (preset fuzz, in
#                     build-fuzz/) and run each for SECONDS (default 60), all at once; findings
#                     go to build-fuzz/findings
#   ./setup.sh coverage   build with gcc's coverage (preset coverage, in build-coverage/), run
#                     the suite and write the line and branch report to
#                     build-coverage/coverage/index.html
#   ./setup.sh lint   check the formatting and run clang-tidy's checks (.ci/lint)
#   ./setup.sh web [--no-serve]   build the browser edition with emscripten into build-web/site/
#                     and serve it on http://127.0.0.1:${PORT:-8080}/ (--no-serve: only build)
# With CI=true, run and test use the preset ci (warnings as errors, in build-ci/) and sanitize
# turns warnings into errors too.
set -euo pipefail

cd "$(dirname "$0")"

PACKAGES=(
    g++ cmake ninja-build pkg-config
    qt6-base-dev qt6-base-private-dev qt6-translations-l10n zlib1g-dev libdeflate-dev libfreetype-dev libfontconfig-dev fonts-liberation2
    nlohmann-json3-dev libgtest-dev libbenchmark-dev
    libqpdf-dev qpdf poppler-utils mupdf-tools libacl1-dev
    librsvg2-bin desktop-file-utils appstream
    # The regeneration of document/AdobeGlyphList.h from the lists that it is made of.
    python3 aglfn
)
# Only for the package: CPack's DEB generator computes the dependencies with dpkg-shlibdeps.
PACKAGE_TOOLS=(dpkg-dev file lintian)
FUZZ_PACKAGES=(clang libclang-rt-14-dev)
COVERAGE_PACKAGES=(gcovr)
LINT_PACKAGES=(clang-format-14 clang-tidy-14)
# The browser tests: Playwright drives Debian's chromium, never a browser of its own.
BROWSER_TEST_PACKAGES=(chromium)
FUZZ_TARGETS=(answers document utf8)
# emcc's JavaScript optimiser runs on Debian's acorn (node-acorn, a dependency of emscripten).
# The core's tests in the browser edition are compiled against googletest's sources.
WEB_PACKAGES=(emscripten googletest)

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

# The preset of the ordinary build, and its folder as CMakePresets.json names it: warnings are
# errors on CI.
if [ "${CI:-}" = "true" ]; then
    PRESET=ci BUILD_DIR=build-ci
else
    PRESET=dev BUILD_DIR=build
fi

build() {
    cmake --preset "$PRESET"
    cmake --build --preset "$PRESET"
}

# The sanitizers' options for the fuzz runs; the test presets asan and fuzz give ctest the same.
export ASAN_OPTIONS="${ASAN_OPTIONS:-fast_unwind_on_malloc=0}"
export LSAN_OPTIONS="${LSAN_OPTIONS:-suppressions=$PWD/tests/lsan.supp}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1}"

sanitize() {
    local werror=()
    [ "${CI:-}" = "true" ] && werror=(-DVVGRON_WERROR=ON)
    cmake --preset asan "${werror[@]}"
    cmake --build --preset asan
    ctest --preset asan -j "$(nproc)"
}

# Counts of earlier runs are removed, so that the report is of this run of the suite alone; the
# report is written even when a test fails, and the suite's status is returned. Branches that
# only throw or that the compiler made unreachable are left out of the branch figures.
coverage() {
    local dir=build-coverage status=0
    cmake --preset coverage
    cmake --build --preset coverage
    find "$dir" -name '*.gcda' -delete
    ctest --preset coverage -j "$(nproc)" || status=$?
    mkdir -p "$dir/coverage"
    gcovr --root . --object-directory "$dir" -j "$(nproc)" \
        --filter 'model/' --filter 'answers/' --filter 'report/' --filter 'pdf/' --filter 'document/' \
        --filter 'system/' --filter 'tools/' --filter 'app/' \
        --exclude-directories "$dir/CMakeFiles" --exclude-throw-branches --exclude-unreachable-branches \
        --html-details "$dir/coverage/index.html" --json-summary "$dir/coverage/summary.json"
    python3 .ci/coverage-summary "$dir/coverage/summary.json"
    echo "Written: $dir/coverage/index.html"
    return $status
}

# Each target runs on a working corpus of its own, seeded from the one in the repository, so
# that what the fuzzer adds stays out of the source tree. The last line of each log holds the
# executions and the coverage (cov: edges, ft: features).
fuzz() {
    local seconds="$1" dir=build-fuzz
    cmake --preset fuzz
    cmake --build --preset fuzz --target "${FUZZ_TARGETS[@]/#/vvgron-fuzz-}"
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

# Debian's emscripten brings its system libraries prebuilt in its own frozen cache, so the
# first build compiles only the core. npm comes with the machine's node or Debian's npm.
web() {
    command -v npm >/dev/null || PACKAGES+=(npm)
    install_missing
    (cd web && npm ci --no-audit --no-fund)
    emcmake cmake -S web -B build-web -G Ninja
    cmake --build build-web
    node web/build-site.mjs build-web/site
    echo "Built: build-web/site/"
}

case "${1:-}" in
    run)
        install_missing
        build
        exec "$BUILD_DIR/bin/vvgron-questionnaire"
        ;;
    test)
        PACKAGES+=("${BROWSER_TEST_PACKAGES[@]}" "${WEB_PACKAGES[@]}")
        install_missing
        build
        # The browser edition from the same core, for the browser tests.
        web
        exec ctest --preset "$PRESET" -j "$(nproc)"
        ;;
    package)
        PACKAGES+=("${PACKAGE_TOOLS[@]}")
        install_missing
        # Debian's own compiler and linker flags (-O2, all hardening), as its own packages get;
        # the preset release takes them from the environment.
        eval "$(DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --export=sh)"
        cmake --preset release
        cmake --build --preset release
        cpack --preset release
        deb=$(ls -t build/vvgron-questionnaire_*.deb | head -n 1)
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
    coverage)
        PACKAGES+=("${COVERAGE_PACKAGES[@]}")
        install_missing
        coverage
        ;;
    lint)
        PACKAGES+=("${LINT_PACKAGES[@]}")
        install_missing
        exec .ci/lint
        ;;
    web)
        PACKAGES+=("${WEB_PACKAGES[@]}")
        web
        [ "${2:-}" = "--no-serve" ] && exit 0
        # Our own static server: application/wasm for .wasm and no other header.
        exec node web/serve.mjs --port "${PORT:-8080}"
        ;;
    *)
        echo "Usage: $0 run|test|sanitize|package|fuzz [SECONDS]|coverage|lint|web [--no-serve]" >&2
        exit 2
        ;;
esac

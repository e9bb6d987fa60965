#!/usr/bin/env bash
# Installs the built package on a clean, minimal Debian 12 and takes it away again:
#   sudo packaging/check-install.sh [PACKAGE.deb] [CHROOT_DIR]
# In a chroot made by debootstrap (variant minbase) it installs the package with apt-get, which
# must pull every dependency; renders the example answers to a PDF, checks that file and reads
# the answers back from it; starts the window on Qt's offscreen platform; shows the manual page;
# then removes the package and checks that none of its files is left. Needs root and the
# network to a Debian 12 archive (MIRROR, by default the one that this machine's apt uses);
# installs debootstrap when it is missing.
# CHROOT_DIR (default: a new temporary folder) is deleted at the end unless KEEP_CHROOT=1.
set -euo pipefail

cd "$(dirname "$0")/.."
DEB="${1:-$(ls -t build/vvgron-questionnaire_*.deb 2>/dev/null | head -n 1)}"
ROOT="${2:-$(mktemp -d /tmp/vvgron-chroot.XXXXXX)}"
# The archive that this machine's apt takes bookworm from, named so or as the suite it is now.
apt_archive() {
    apt-get indextargets --format '$(REPO_URI)' 'Created-By: Packages' "$1: bookworm" | head -n 1
}
MIRROR="${MIRROR:-$(apt_archive Release)}"
MIRROR="${MIRROR:-$(apt_archive Codename)}"
[ -n "$MIRROR" ] || { echo "No Debian 12 archive in apt's sources; name one with MIRROR" >&2; exit 2; }
DOC=/usr/share/doc/vvgron-questionnaire

[ -n "$DEB" ] && [ -f "$DEB" ] || { echo "No package; build it with ./setup.sh package" >&2; exit 2; }
[ "$(id -u)" -eq 0 ] || { echo "Run as root: chroot and debootstrap need it" >&2; exit 2; }
if ! command -v debootstrap >/dev/null; then
    apt-get update
    DEBIAN_FRONTEND=noninteractive apt-get install -y debootstrap
fi

step() { echo "== $*"; }
in_root() { chroot "$ROOT" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin LANG=C.UTF-8 "$@"; }
cleanup() {
    umount "$ROOT/dev/pts" 2>/dev/null || true
    umount "$ROOT/proc" 2>/dev/null || true
    [ "${KEEP_CHROOT:-0}" = 1 ] && return
    # Never delete through a file system that is still mounted.
    if mountpoint -q "$ROOT/proc" || mountpoint -q "$ROOT/dev/pts"; then
        echo "still mounted; left in place: $ROOT" >&2
    else
        rm -rf "$ROOT"
    fi
}
trap cleanup EXIT
# mktemp makes the folder private; as the chroot's "/" it must be open to apt's and man's users.
chmod 755 "$ROOT"

if [ ! -x "$ROOT/usr/bin/apt-get" ]; then
    step "debootstrap --variant=minbase bookworm $ROOT"
    debootstrap --variant=minbase bookworm "$ROOT" "$MIRROR" >"$ROOT.debootstrap.log" 2>&1 ||
        { tail -20 "$ROOT.debootstrap.log" >&2; exit 1; }
    rm -f "$ROOT.debootstrap.log"
fi
mount -t proc proc "$ROOT/proc"
mount -t devpts devpts "$ROOT/dev/pts"
cp "$DEB" "$ROOT/tmp/"
package="/tmp/$(basename "$DEB")"

step "apt-get install $package"
in_root apt-get update -q
in_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -q "$package"
in_root dpkg -L vvgron-questionnaire | sort >"$ROOT/tmp/files"

step "versions"
in_root vvgron-questionnaire --version
in_root vvgron-render --version

step "Qt's platform plugins came along, with every library they need"
for plugin in libqxcb.so libqoffscreen.so; do
    path=$(in_root find /usr/lib -path "*/qt6/plugins/platforms/$plugin")
    [ -n "$path" ] || { echo "missing: $plugin" >&2; exit 1; }
    if in_root ldd "$path" | grep "not found"; then exit 1; fi
    echo "$path"
done

step "vvgron-render $DOC/examples/answers.json -o /tmp/q.pdf"
in_root vvgron-render "$DOC/examples/answers.json" -o /tmp/q.pdf | tee "$ROOT/tmp/codes"
head -c 5 "$ROOT/tmp/q.pdf" | grep -q '^%PDF-' || { echo "not a PDF" >&2; exit 1; }
if command -v qpdf >/dev/null; then
    qpdf --check "$ROOT/tmp/q.pdf" >/dev/null
    echo "qpdf --check: no syntax or stream encoding errors"
fi
ls -l "$ROOT/tmp/q.pdf"

step "vvgron-render /tmp/q.pdf reads the answers back from the saved file"
in_root vvgron-render /tmp/q.pdf | cmp - "$ROOT/tmp/codes"
echo "the same order code and designation"

step "the window starts on the offscreen platform and runs until it is stopped"
status=0
in_root env QT_QPA_PLATFORM=offscreen timeout 5 vvgron-questionnaire >"$ROOT/tmp/window.log" 2>&1 ||
    status=$?
cat "$ROOT/tmp/window.log"
[ "$status" -eq 124 ] || { echo "the window ended with status $status" >&2; exit 1; }
echo "still running after 5 s; stopped"

step "man vvgron-render"
in_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends man-db \
    >/dev/null
in_root env MANWIDTH=80 man -P cat vvgron-render | head -n 8

step "apt-get purge vvgron-questionnaire"
in_root env DEBIAN_FRONTEND=noninteractive apt-get purge -y -q vvgron-questionnaire
left=0
while read -r file; do
    if [ -e "$ROOT$file" ] && [ ! -d "$ROOT$file" ]; then
        echo "left behind: $file" >&2
        left=1
    fi
done <"$ROOT/tmp/files"
for dir in $DOC /usr/bin/vvgron-questionnaire /usr/bin/vvgron-render; do
    if [ -e "$ROOT$dir" ]; then echo "left behind: $dir" >&2; left=1; fi
done
[ "$left" -eq 0 ] || exit 1
echo "no file of the package is left"
step "install check passed"

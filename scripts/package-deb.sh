#!/usr/bin/env bash
# Builds the Debian package of the program from this tree with debhelper (packaging/debian/),
# then checks it with lintian. The tree's files (tracked and new, as git sees them; no build
# folders) are copied to a scratch folder, which gets the debian/ folder; the package's
# dependencies come from the shared libraries the program links (dpkg-shlibdeps) and from the
# QML modules and fonts it loads at run time (packaging/debian/control).
# Usage: scripts/package-deb.sh [output folder, default dist/]
# Needs the build dependencies (scripts/install-deps.sh installs them).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
out=$(realpath -m "${1:-dist}")
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

src=$work/ostrel
mkdir -p "$src"
git ls-files -z --cached --others --exclude-standard | grep -zv '^packaging/debian/' |
  while IFS= read -r -d '' file; do
    [ -e "$file" ] && printf '%s\0' "$file"
  done | tar --null -T - -cf - | tar -xf - -C "$src"
cp -r packaging/debian "$src/debian"

# The shared compiler cache, where one is set up; paths below the scratch tree count as the same.
if command -v ccache >/dev/null; then
  CCACHE_DIR=$(ccache -k cache_dir)
  export CCACHE_DIR CCACHE_BASEDIR=$src
fi
(cd "$src" && dpkg-checkbuilddeps && \
  DEB_BUILD_OPTIONS="parallel=${OSTREL_JOBS:-$(nproc)} ${DEB_BUILD_OPTIONS:-}" \
  dpkg-buildpackage -b -us -uc)
for f in "$work"/*.deb "$work"/*.ddeb "$work"/*.changes "$work"/*.buildinfo; do
  if [ -e "$f" ]; then cp "$f" "$out/"; fi
done
deb=$(ls "$out"/ostrel_*_"$(dpkg --print-architecture)".deb | tail -n 1)
echo "built $deb"
dpkg-deb --info "$deb" | sed -n '/Depends:/,/Description:/p' | head -n 4
echo "lintian:"
lintian --info "$out"/ostrel_*.changes || status=$?
# lintian ends non-zero when it reports an error (warnings and notes leave it at 0).
exit "${status:-0}"

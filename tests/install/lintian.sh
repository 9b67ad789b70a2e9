#!/usr/bin/env bash
# Makes the Debian package of the build tree $1 as a packager does, the maintainer named by
# DEBFULLNAME and DEBEMAIL, and has lintian check it: no error and no warning; the information and
# pedantic tags are reported, not failed. Without lintian the test says so and is skipped (77).
set -euo pipefail
. "$(dirname "$0")/commun.sh"
construction=$1
travail=$(mktemp -d)
trap 'rm -rf "$travail"' EXIT

mainteneur="Paquet Zelmoria <paquet@example.org>"
DEBFULLNAME="Paquet Zelmoria" DEBEMAIL=paquet@example.org \
  cpack --config "$construction/CPackConfig.cmake" -G DEB -B "$travail" >"$travail/cpack.log" 2>&1 \
  || { cat "$travail/cpack.log"; echec "cpack -G DEB failed"; }
deb=$(echo "$travail"/*.deb)
[ -f "$deb" ] || echec "cpack made no single .deb: $deb"
[ "$(dpkg-deb -f "$deb" Maintainer)" = "$mainteneur" ] || echec "$deb: Maintainer $(dpkg-deb -f "$deb" Maintainer)"
grep -q "Maintainer field" "$travail/cpack.log" && { cat "$travail/cpack.log"; echec "cpack calls a maintainer from the environment a placeholder"; }
dpkg-deb -x "$deb" "$travail/racine"
verifier_version "$travail/racine/usr" "$mainteneur" "$(dpkg-deb -f "$deb" Version)"

if ! command -v lintian >/dev/null; then
  echo "lintian is not installed (scripts/setup.sh installs it): lintian's check skipped"
  exit 77
fi
lintian --fail-on none --display-info --pedantic --display-experimental --tag-display-limit 0 "$deb" \
  >"$travail/lintian.log" 2>&1 || { cat "$travail/lintian.log"; echec "lintian did not run"; }
sed 's/^/lintian: /' "$travail/lintian.log"
if grep -qE '^[EW]: ' "$travail/lintian.log"; then
  echec "lintian reports errors or warnings on $(basename "$deb")"
fi
echo "lintian: no error and no warning on $(basename "$deb") ($(grep -cE '^[IPX]: ' "$travail/lintian.log") information, pedantic or experimental tags)"

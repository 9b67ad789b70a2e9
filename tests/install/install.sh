#!/usr/bin/env bash
# Installs the build tree $1 into a scratch prefix, checks what lands where, and starts the
# installed program. The maintainer is given as Debian's tools also take it: "Name <address>" in
# DEBEMAIL alone.
set -euo pipefail
. "$(dirname "$0")/commun.sh"
construction=$1
travail=$(mktemp -d)
trap 'rm -rf "$travail"' EXIT

env -u DEBFULLNAME DEBEMAIL="Testeur Zelmoria <installation@example.org>" \
  cmake --install "$construction" --prefix "$travail/usr" >"$travail/install.log" \
  || { cat "$travail/install.log"; echec "cmake --install $construction failed"; }
verifier_arbre "$travail/usr"
verifier_version "$travail/usr" "Testeur Zelmoria <installation@example.org>" \
  "$(sed -n 's/^set(CPACK_PACKAGE_VERSION "\(.*\)")$/\1/p' "$construction/CPackConfig.cmake")"
verifier_demarrage "$travail/usr"
echo "install: the tree under a scratch prefix is complete and the program runs from it"

#!/usr/bin/env bash
# The program started without a display ends with status 1 and one French line on standard error,
# not Qt's abort; given a display that cannot be opened it ends with status 1 after Qt says why. A
# platform named to Qt (here on its command line) is left to Qt.
set -euo pipefail
. "$(dirname "$0")/commun.sh"
programme=$1/bin/zelmoria
travail=$(mktemp -d)
trap 'rm -rf "$travail"' EXIT

# Runs the program in a bare environment plus the variables given; sets rc, sortie and erreurs.
lancer() {
  rc=0
  (cd "$travail" && exec env -i PATH=/usr/bin:/bin HOME="$travail" "$@" timeout 120 "$programme" \
    >"$travail/sortie" 2>"$travail/erreurs") || rc=$?
  sortie=$(cat "$travail/sortie")
  erreurs=$(cat "$travail/erreurs")
}

lancer
[ "$rc" -eq 1 ] || echec "without a display the program ended with status $rc (errors: $erreurs)"
[ -z "$sortie" ] || echec "without a display the program wrote on its standard output: $sortie"
attendu="Zelmoria : aucun affichage graphique (DISPLAY et WAYLAND_DISPLAY ne sont pas définies)."
[ "$erreurs" = "$attendu" ] || echec "without a display the program said « $erreurs » where the one line « $attendu » was expected"
echo "no display: status 1 and « $erreurs »"

# A display that no server holds.
n=517
while [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ]; do n=$((n + 1)); done
lancer DISPLAY=":$n"
[ "$rc" -eq 1 ] || echec "with the display :$n that no server holds the program ended with status $rc (errors: $erreurs)"
[ "$(tail -n 1 <<<"$erreurs")" = "Zelmoria : l'affichage graphique n'a pas pu être ouvert." ] \
  || echec "with the display :$n the program's last words were: $erreurs"
grep -q ":$n" <<<"$erreurs" || echec "with the display :$n Qt's own message (naming the display) is lost: $erreurs"
echo "display :$n without a server: status 1, Qt's reason, then « $(tail -n 1 <<<"$erreurs") »"

# No display either, but the platform given to Qt on the command line: the program starts.
rc=0
(cd "$travail" && exec env -i PATH=/usr/bin:/bin HOME="$travail" ZEL_TEST_DEMARRAGE=1 \
  timeout 120 "$programme" -platform offscreen >"$travail/sortie" 2>"$travail/erreurs") || rc=$?
[ "$rc" -eq 0 ] || echec "with -platform offscreen the program ended with status $rc: $(cat "$travail/erreurs")"
grep -q "^Zelmoria : données lues dans " "$travail/sortie" || echec "with -platform offscreen the program did not start: $(cat "$travail/sortie")"
echo "-platform offscreen without a display: the program starts"

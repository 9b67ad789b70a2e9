#!/usr/bin/env bash
# Installs the Debian package of the build tree $1 on this machine with apt, as an administrator
# does, checks its manual page and starts the game from its desktop entry as an ordinary user, then
# removes it and checks that nothing is left. Needs root, and leaves alone a machine where zelmoria
# is installed already (the test is then skipped, 77). Runs of it on one machine take turns.
set -euo pipefail
. "$(dirname "$0")/commun.sh"
construction=$1
if [ "$(id -u)" -ne 0 ]; then
  echo "installing a package needs root: skipped"
  exit 77
fi
exec 9>/var/lock/zelmoria-paquet-test.lock
flock -w 900 9 || echec "another run of this test holds /var/lock/zelmoria-paquet-test.lock"
if dpkg-query -W -f='${Status}' zelmoria 2>/dev/null | grep -q " installed$"; then
  echo "zelmoria is installed on this machine already: left alone, skipped"
  exit 77
fi
travail=$(mktemp -d)
installe=0
nettoyer() {
  if ((installe)); then
    DEBIAN_FRONTEND=noninteractive apt-get remove --purge -y -qq zelmoria >/dev/null 2>&1 || true
  fi
  rm -rf "$travail"
}
trap nettoyer EXIT
chmod 755 "$travail" # apt reads the package as its own user

DEBFULLNAME="Paquet Zelmoria" DEBEMAIL=paquet@example.org \
  cpack --config "$construction/CPackConfig.cmake" -G DEB -B "$travail" >"$travail/cpack.log" 2>&1 \
  || { cat "$travail/cpack.log"; echec "cpack -G DEB failed"; }
deb=$(echo "$travail"/*.deb)
chmod 644 "$deb"

installe=1
DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends -o DPkg::Lock::Timeout=600 \
  "$deb" >"$travail/apt.log" 2>&1 || { cat "$travail/apt.log"; echec "apt-get install $deb failed"; }
fichiers=$(dpkg-query -L zelmoria)
for f in /usr/bin/zelmoria /usr/share/man/man6/zelmoria.6.gz /usr/share/doc/zelmoria/copyright \
  /usr/share/applications/zelmoria.desktop /usr/share/metainfo/fr.zelmoria.Zelmoria.metainfo.xml; do
  grep -qx "$f" <<<"$fichiers" || echec "the installed package lacks $f"
done

# man 6 zelmoria: the French page; the English one for an English reader.
[ "$(man -w 6 zelmoria)" = /usr/share/man/man6/zelmoria.6.gz ] || echec "man 6 zelmoria finds $(man -w 6 zelmoria)"
LC_ALL=C.UTF-8 MANWIDTH=80 man 6 zelmoria 2>&1 | grep -q "^ÉTAT DE SORTIE" || echec "man 6 zelmoria does not show the French page"
LC_ALL=C.UTF-8 MANWIDTH=80 man -L en 6 zelmoria 2>&1 | grep -q "^EXIT STATUS" || echec "man -L en 6 zelmoria does not show the English page"

# The desktop entry's command, run as an ordinary user on the machine's default PATH: the game
# starts (offscreen, ending after its start-up) and reads the installed data.
commande=$(sed -n 's/^Exec=//p' /usr/share/applications/zelmoria.desktop)
maison=$(mktemp -d)
chown nobody "$maison"
sortie=$(cd "$maison" && setpriv --reuid=nobody --regid=nogroup --clear-groups \
  env -i PATH=/usr/local/bin:/usr/bin:/bin HOME="$maison" QT_QPA_PLATFORM=offscreen ZEL_TEST_DEMARRAGE=1 \
  timeout 120 sh -c "$commande" 2>"$travail/erreurs") || { rm -rf "$maison"; echec "« $commande » as nobody failed: $(cat "$travail/erreurs")"; }
rm -rf "$maison"
[ "$sortie" = "Zelmoria : données lues dans /usr/share/zelmoria" ] || echec "« $commande » as nobody said: $sortie"
echo "apt: installed; man 6 zelmoria shows its page; « $commande » as nobody reads /usr/share/zelmoria"

DEBIAN_FRONTEND=noninteractive apt-get remove --purge -y -qq -o DPkg::Lock::Timeout=600 zelmoria \
  >"$travail/apt.log" 2>&1 || { cat "$travail/apt.log"; echec "apt-get remove --purge zelmoria failed"; }
installe=0
! dpkg-query -W -f='${Status}' zelmoria 2>/dev/null | grep -q " installed$" || echec "zelmoria is still installed"
while read -r f; do
  [ -d "$f" ] && continue # shared folders stay
  [ ! -e "$f" ] || echec "$f is left after the removal"
done <<<"$fichiers"
for d in /usr/share/zelmoria /usr/share/doc/zelmoria; do [ ! -e "$d" ] || echec "$d is left after the removal"; done
echo "apt: removed cleanly, nothing of the package is left"

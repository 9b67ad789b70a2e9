#!/usr/bin/env bash
# Makes the Debian package of the build tree $1 with cpack, then checks with dpkg-deb what it
# holds and what it depends on, and starts the program unpacked from it.
set -euo pipefail
. "$(dirname "$0")/commun.sh"
construction=$1
travail=$(mktemp -d)
trap 'rm -rf "$travail"' EXIT

cpack --config "$construction/CPackConfig.cmake" -G DEB -B "$travail" >"$travail/cpack.log" 2>&1 \
  || { cat "$travail/cpack.log"; echec "cpack -G DEB failed"; }
paquets=("$travail"/*.deb)
[ ${#paquets[@]} -eq 1 ] && [ -f "${paquets[0]}" ] || echec "cpack made no single .deb: ${paquets[*]}"
deb=${paquets[0]}

[ "$(dpkg-deb -f "$deb" Package)" = zelmoria ] || echec "$deb: package name $(dpkg-deb -f "$deb" Package)"
[ "$(dpkg-deb -f "$deb" Architecture)" = "$(dpkg --print-architecture)" ] \
  || echec "$deb: architecture $(dpkg-deb -f "$deb" Architecture)"
depends=$(dpkg-deb -f "$deb" Depends)
for p in libc6 libstdc++6 libqt6core6 libqt6gui6 libqt6widgets6 fonts-liberation; do
  [[ ", $depends," == *", $p"[\ ,]* ]] || echec "$deb: Depends lacks $p: $depends"
done

# Every file belongs to root and lies under /usr.
while read -r mode proprietaire _ _ _ chemin _; do
  [ "$proprietaire" = root/root ] || echec "$deb: $chemin belongs to $proprietaire"
  [[ "$chemin" == ./ || "$chemin" == ./usr/* ]] || echec "$deb: $chemin lies outside /usr"
  [[ "$chemin" != ./usr/bin/zelmoria || "$mode" == -rwxr-xr-x ]] || echec "$deb: $chemin has mode $mode"
done < <(dpkg-deb -c "$deb")

dpkg-deb -x "$deb" "$travail/racine"
verifier_arbre "$travail/racine/usr"
verifier_demarrage "$travail/racine/usr"
echo "package: $(basename "$deb") holds the program, its data, desktop entry and icon; Depends: $depends"

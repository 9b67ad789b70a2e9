#!/usr/bin/env bash
# Makes the Debian package of the build tree $1 with cpack, with no maintainer in the environment,
# then checks with dpkg-deb what it holds and what it depends on, and starts the program unpacked
# from it.
set -euo pipefail
. "$(dirname "$0")/commun.sh"
construction=$1
sources=$(cd "$(dirname "$0")/../.." && pwd)
travail=$(mktemp -d)
trap 'rm -rf "$travail"' EXIT

env -u DEBFULLNAME -u DEBEMAIL cpack --config "$construction/CPackConfig.cmake" -G DEB -B "$travail" \
  >"$travail/cpack.log" 2>&1 || { cat "$travail/cpack.log"; echec "cpack -G DEB failed"; }
paquets=("$travail"/*.deb)
[ ${#paquets[@]} -eq 1 ] && [ -f "${paquets[0]}" ] || echec "cpack made no single .deb: ${paquets[*]}"
deb=${paquets[0]}

# Without DEBFULLNAME and DEBEMAIL the package is made all the same, and cpack names the placeholder.
provisoire="Zelmoria developers <zelmoria@localhost>"
[ "$(dpkg-deb -f "$deb" Maintainer)" = "$provisoire" ] || echec "$deb: Maintainer $(dpkg-deb -f "$deb" Maintainer)"
tr -s ' \n' '  ' <"$travail/cpack.log" | grep -q "Maintainer field and its changelog's signature hold a placeholder name (DEBFULLNAME) and address (DEBEMAIL)" \
  || { cat "$travail/cpack.log"; echec "cpack did not say that the maintainer is a placeholder"; }

[ "$(dpkg-deb -f "$deb" Package)" = zelmoria ] || echec "$deb: package name $(dpkg-deb -f "$deb" Package)"
[ "$(dpkg-deb -f "$deb" Section)" = education ] || echec "$deb: section $(dpkg-deb -f "$deb" Section)"
[ "$(dpkg-deb -f "$deb" Architecture)" = "$(dpkg --print-architecture)" ] \
  || echec "$deb: architecture $(dpkg-deb -f "$deb" Architecture)"
depends=$(dpkg-deb -f "$deb" Depends)
for p in libc6 libstdc++6 libqt6core6 libqt6gui6 libqt6widgets6 fonts-liberation; do
  [[ ", $depends," == *", $p"[\ ,]* ]] || echec "$deb: Depends lacks $p: $depends"
done
# Debian's limit for the lines of the extended description.
dpkg-deb -f "$deb" Description | awk 'length > 80 { print; bad = 1 } END { exit bad }' \
  || echec "$deb: description lines longer than 80 characters"

# Every file belongs to root and lies under /usr.
while read -r mode proprietaire _ _ _ chemin _; do
  [ "$proprietaire" = root/root ] || echec "$deb: $chemin belongs to $proprietaire"
  [[ "$chemin" == ./ || "$chemin" == ./usr/* ]] || echec "$deb: $chemin lies outside /usr"
  [[ "$chemin" != ./usr/bin/zelmoria || "$mode" == -rwxr-xr-x ]] || echec "$deb: $chemin has mode $mode"
done < <(dpkg-deb -c "$deb")

dpkg-deb -x "$deb" "$travail/racine"
verifier_arbre "$travail/racine/usr"
verifier_version "$travail/racine/usr" "$provisoire" "$(dpkg-deb -f "$deb" Version)"
cmp "$travail/racine/usr/share/doc/zelmoria/copyright" "$sources/packaging/copyright" \
  || echec "$deb: the copyright file is not packaging/copyright"
# Stripped as Debian strips: no symbols, no compilers' notes.
objdump -h "$travail/racine/usr/bin/zelmoria" | grep -qE ' \.(comment|symtab) ' \
  && echec "$deb: usr/bin/zelmoria keeps a .comment or .symtab section"
verifier_demarrage "$travail/racine/usr"
echo "package: $(basename "$deb") holds the program, its data, desktop entry, icons, metadata, manual pages and credits; Depends: $depends"

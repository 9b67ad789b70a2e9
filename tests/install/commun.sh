# Shared by the install and package tests: what an installed tree must hold, and a start of the
# installed program that tells where its data came from.

echec() { echo "FAILED: $*" >&2; exit 1; }

# The files of an installed tree under the prefix $1, exactly (nothing more, nothing less).
verifier_arbre() {
  local prefixe=$1 attendu trouve
  attendu=$(printf '%s\n' bin/zelmoria \
    share/applications/zelmoria.desktop \
    share/icons/hicolor/scalable/apps/zelmoria.svg \
    share/doc/zelmoria/copyright \
    share/zelmoria/{Regn,Dept-N,Pref-N,SPref-N,Rivr-N,PuzReg-N}.ZMDX | sort)
  trouve=$(cd "$prefixe" && find . -type f -o -type l | sed 's|^\./||' | sort)
  [ "$trouve" = "$attendu" ] || echec "the tree under $prefixe holds:
$trouve
where these were expected:
$attendu"
  [ -x "$prefixe/bin/zelmoria" ] || echec "$prefixe/bin/zelmoria is not executable"
  desktop-file-validate "$prefixe/share/applications/zelmoria.desktop" \
    || echec "$prefixe/share/applications/zelmoria.desktop does not pass desktop-file-validate"
}

# Starts $1/bin/zelmoria offscreen with the test aid that makes it end after its start-up, in a
# scratch home; the program must end normally, having read its data from $1/share/zelmoria.
verifier_demarrage() {
  local prefixe=$1 maison sortie rc=0
  maison=$(mktemp -d)
  sortie=$(cd "$maison" && env -u DISPLAY HOME="$maison" XDG_CONFIG_HOME="$maison/.config" \
    QT_QPA_PLATFORM=offscreen ZEL_TEST_DEMARRAGE=1 \
    timeout 120 "$prefixe/bin/zelmoria" 2>"$maison/erreurs") || rc=$?
  local erreurs
  erreurs=$(cat "$maison/erreurs")
  rm -rf "$maison"
  [ "$rc" -eq 0 ] || echec "$prefixe/bin/zelmoria ended with status $rc; its errors: $erreurs"
  local attendu="Zelmoria : données lues dans $prefixe/share/zelmoria"
  [ "$sortie" = "$attendu" ] || echec "$prefixe/bin/zelmoria said « $sortie » where « $attendu » was expected"
  echo "$prefixe/bin/zelmoria started and read its data from $prefixe/share/zelmoria"
}

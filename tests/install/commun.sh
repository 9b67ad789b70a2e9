# Shared by the install and package tests: what an installed tree must hold, and a start of the
# installed program that tells where its data came from.

echec() { echo "FAILED: $*" >&2; exit 1; }

# The files of an installed tree under the prefix $1, exactly (nothing more, nothing less).
verifier_arbre() {
  local prefixe=$1 attendu trouve
  attendu=$(printf '%s\n' bin/zelmoria \
    share/applications/zelmoria.desktop \
    share/icons/hicolor/scalable/apps/zelmoria.svg \
    share/icons/hicolor/{16x16,22x22,24x24,32x32,48x48,64x64,128x128,256x256}/apps/zelmoria.png \
    share/metainfo/fr.zelmoria.Zelmoria.metainfo.xml \
    share/man/man6/zelmoria.6.gz share/man/en/man6/zelmoria.6.gz \
    share/doc/zelmoria/copyright share/doc/zelmoria/changelog.gz \
    share/zelmoria/{Regn,Dept-N,Pref-N,SPref-N,Rivr-N,PuzReg-N}.ZMDX | sort)
  trouve=$(cd "$prefixe" && find . -type f -o -type l | sed 's|^\./||' | sort)
  [ "$trouve" = "$attendu" ] || echec "the tree under $prefixe holds:
$trouve
where these were expected:
$attendu"
  [ -x "$prefixe/bin/zelmoria" ] || echec "$prefixe/bin/zelmoria is not executable"
  desktop-file-validate "$prefixe/share/applications/zelmoria.desktop" \
    || echec "$prefixe/share/applications/zelmoria.desktop does not pass desktop-file-validate"
  local metainfo=$prefixe/share/metainfo/fr.zelmoria.Zelmoria.metainfo.xml
  command -v appstreamcli >/dev/null || echec "appstreamcli is missing (Debian appstream: scripts/setup.sh)"
  # The metadata, and with it the desktop entry and icons that it points to.
  appstreamcli validate-tree --no-net "$(dirname "$prefixe")" || echec "$metainfo does not pass appstreamcli validate-tree"
  local element
  for element in '<summary xml:lang="en">' '<content_rating type="oars-1.1"' '<metadata_license>CC0-1.0<' \
    '<project_license>MIT AND CC-BY-4.0 AND etalab-2.0<' '/docs/carte-complete.png</image>'; do
    grep -qF "$element" "$metainfo" || echec "$metainfo lacks $element"
  done
  # Each icon is a PNG of its folder's size, drawn (not empty).
  local t png
  for t in 16 22 24 32 48 64 128 256; do
    png=$prefixe/share/icons/hicolor/${t}x$t/apps/zelmoria.png
    file -b "$png" | grep -q "^PNG image data, $t x $t, 8-bit/color RGBA" \
      || echec "$png: $(file -b "$png")"
  done
  # The manual pages: French in the default place, English under en/, formatted without a warning.
  command -v man >/dev/null || echec "man is missing (Debian man-db: scripts/setup.sh)"
  local page texte
  for page in man6/zelmoria.6.gz:"ÉTAT DE SORTIE" en/man6/zelmoria.6.gz:"EXIT STATUS"; do
    texte=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$prefixe/share/man/${page%%:*}" 2>"$prefixe.man") \
      || echec "man cannot show $prefixe/share/man/${page%%:*}"
    [ ! -s "$prefixe.man" ] || echec "man warns about $prefixe/share/man/${page%%:*}: $(cat "$prefixe.man")"
    grep -q "^${page#*:}" <<<"$texte" || echec "$prefixe/share/man/${page%%:*} lacks its section ${page#*:}"
  done
  rm -f "$prefixe.man"
}

# Checks the changelog (gzip -9n, signed by $2) and the AppStream release of the tree under $1 name
# the version $3 as their latest.
verifier_version() {
  local prefixe=$1 signature=$2 version=$3 journal
  journal=$(zcat "$prefixe/share/doc/zelmoria/changelog.gz") || echec "changelog.gz does not unpack"
  [ "$(head -1 <<<"$journal")" = "zelmoria ($version) unstable; urgency=medium" ] \
    || echec "the changelog's latest entry is « $(head -1 <<<"$journal") », not version $version"
  grep -q "^ -- $signature  " <<<"$journal" || echec "the changelog is not signed « $signature »: $journal"
  grep -q "<release version=\"$version\"" "$prefixe/share/metainfo/fr.zelmoria.Zelmoria.metainfo.xml" \
    || echec "the AppStream metadata has no release $version"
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

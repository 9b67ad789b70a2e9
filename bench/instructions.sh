#!/usr/bin/env bash
# The window thread's instructions from the launch to its first paint (the first painting and flushing
# of a window), the game's and the floor's, as callgrind counts them in a fresh Xvfb: unlike a time,
# the same on a loaded machine as on a quiet one. Prints "jeu=N" and "plancher=N". Needs valgrind.
#   bench/instructions.sh <build folder> <screen width> <screen height> <floor width> <floor height> [dpi]
# dpi: the desktop set to that many dots per inch (Xft.dpi; 192 scales it by 2), 96 by default.
set -euo pipefail
cd "$(dirname "$0")/.."
(($# == 5 || $# == 6)) || { echo "usage: bench/instructions.sh <build folder> <screen width> <screen height> <floor width> <floor height> [dpi]" >&2; exit 2; }
build=$1 L=$2 H=$3 dpi=${6:-96}
command -v valgrind >/dev/null || { echo "instructions.sh: valgrind is missing" >&2; exit 2; }
dossier=$(mktemp -d)
trap 'rm -rf "$dossier"' EXIT

compter() { # name, then the program and its arguments
  local nom=$1 sortie=$dossier/$1.out i
  shift
  # A server of its own, which tells its display once it takes connections; not reset when its last
  # client leaves, so that the desktop's resolution set beforehand stays.
  Xvfb -displayfd 3 -noreset -screen 0 "${L}x${H}x24" -nolisten tcp 3>"$dossier/affichage" 2>/dev/null &
  local xvfb=$!
  for ((i = 0; i < 200; i++)); do
    [ -s "$dossier/affichage" ] && break
    sleep 0.05
  done
  if ((dpi != 96)); then
    DISPLAY=:$(head -1 "$dossier/affichage") xprop -root -f RESOURCE_MANAGER 8s -set RESOURCE_MANAGER "$(printf 'Xft.dpi:\t%s\n' "$dpi")"
  fi
  DISPLAY=:$(head -1 "$dossier/affichage") QT_QPA_PLATFORM=xcb HOME=$dossier XDG_RUNTIME_DIR=$dossier \
    valgrind --tool=callgrind --separate-threads=yes '--dump-after=QWidgetRepaintManager::paintAndFlush*' \
    --callgrind-out-file="$sortie" "$@" >/dev/null 2>&1 &
  local programme=$!
  # The first part of the first thread is written when its first paint is flushed.
  for ((i = 0; i < 1800; i++)); do
    grep -qs '^totals:' "$sortie.1-01" && break
    sleep 0.1
  done
  kill "$programme" 2>/dev/null || true
  wait "$programme" 2>/dev/null || true
  kill "$xvfb" 2>/dev/null || true
  wait "$xvfb" 2>/dev/null || true
  : >"$dossier/affichage"
  grep -qs '^totals:' "$sortie.1-01" || { echo "instructions.sh: $nom never painted" >&2; exit 1; }
  echo "$nom=$(sed -n 's/^totals: //p' "$sortie.1-01")"
}

compter jeu "$build/bin/zelmoria"
compter plancher "$build/bin/zel_plancher" "$4" "$5"

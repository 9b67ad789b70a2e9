#!/usr/bin/env bash
# The game on a real X11 desktop: Xvfb, the openbox window manager and panels that reserve space at
# the top and at the bottom of the screen. Its main window, frame included, must lie in the area
# that the panels leave: the frame's top at the top panel, its bottom at the bottom panel, centred.
#   fenetre_cadree.sh <game> <panels helper> <width> <height>
set -euo pipefail

jeu=$1 panneaux=$2 largeur=$3 hauteur=$4
panneauHaut=30 panneauBas=40

echec() { echo "FAILED: $*" >&2; exit 1; }

for outil in Xvfb openbox xprop xwininfo; do
  command -v "$outil" >/dev/null || echec "$outil is missing (scripts/setup.sh installs it)"
done

dossier=$(mktemp -d)
pids=()
nettoyer() {
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do kill "${pids[i]}" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  rm -rf "$dossier"
}
trap nettoyer EXIT
trap 'exit 1' INT TERM HUP PIPE

# Waits until the command succeeds, for at most 20 seconds; $etat, if set, tells what stood instead.
etat=""
attendre() {
  local quoi=$1; shift
  for _ in $(seq 400); do
    if "$@" >/dev/null 2>&1; then return 0; fi
    sleep 0.05
  done
  echec "gave up waiting for $quoi${etat:+ ($(eval "$etat"))}"
}

# A display number of its own: Xvfb picks a free one and writes it once it is ready.
mkfifo "$dossier/affichage"
Xvfb -displayfd 3 -screen 0 "${largeur}x${hauteur}x24" -nolisten tcp 3>"$dossier/affichage" 2>"$dossier/xvfb.log" &
pids+=($!)
read -r -t 20 numero <"$dossier/affichage" || echec "Xvfb did not start: $(cat "$dossier/xvfb.log")"
export DISPLAY=":$numero"
export HOME=$dossier XDG_CONFIG_HOME=$dossier/config XDG_CACHE_HOME=$dossier/cache
# No session bus here: without this, the accessibility layer has libdbus start one for the display,
# forking while the program's other threads allocate, which a sanitized allocator cannot survive.
export DBUS_SESSION_BUS_ADDRESS=disabled:

# Openbox names itself on the root before it manages windows; it has started once it publishes the
# work area. On a loaded machine its first connection to a fresh server is sometimes refused: it has
# three tries.
openboxPret() { xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id" && xprop -root _NET_WORKAREA | grep -q " = "; }
for essai in 1 2 3; do
  openbox --sm-disable >"$dossier/openbox.log" 2>&1 &
  wm=$!
  pids+=("$wm")
  for _ in $(seq 400); do
    if openboxPret >/dev/null 2>&1 || ! kill -0 "$wm" 2>/dev/null; then break; fi
    sleep 0.05
  done
  openboxPret >/dev/null 2>&1 && break
  ((essai < 3)) || echec "openbox did not start: $(cat "$dossier/openbox.log")"
  echo "openbox did not start, again: $(cat "$dossier/openbox.log")"
done

"$panneaux" "$panneauHaut" "$panneauBas" &
pids+=($!)
zone="0, $panneauHaut, $largeur, $((hauteur - panneauHaut - panneauBas))"
etat="xprop -root _NET_WORKAREA"
attendre "the panels' work area $zone" sh -c "xprop -root _NET_WORKAREA | grep -q '= $zone'"
etat=""

QT_QPA_PLATFORM=xcb "$jeu" >"$dossier/jeu.log" 2>&1 &
pids+=($!)
etat="cat '$dossier/jeu.log'"
attendre "the game's window" sh -c "xwininfo -root -tree | grep -q '\"Zelmoria  '"
id=$(xwininfo -root -tree | awk '/"Zelmoria  / && !n++ { print $1 }')
attendre "the game's window to show" sh -c "xwininfo -id $id | grep -q 'IsViewable'"
attendre "the game's frame" sh -c "xprop -id $id _NET_FRAME_EXTENTS | grep -q ' = '"
etat=""

champ() { xwininfo -id "$id" | awk -F: -v c="$1" '$1 ~ c { gsub(/ /, "", $2); print $2 }'; }
x=$(champ "Absolute upper-left X") y=$(champ "Absolute upper-left Y")
l=$(champ "Width") h=$(champ "Height")
IFS=', ' read -r gauche droite haut bas < <(xprop -id "$id" _NET_FRAME_EXTENTS | sed 's/.*= //')
cadreHaut=$((y - haut)) cadreBas=$((y + h + bas)) cadreGauche=$((x - gauche)) cadreDroite=$((x + l + droite))
echo "screen ${largeur}x${hauteur}, panels $panneauHaut and $panneauBas; client ${l}x${h}+${x}+${y};" \
     "frame extents $gauche $droite $haut $bas; frame from $cadreGauche,$cadreHaut to $cadreDroite,$cadreBas"

((haut > 0)) || echec "the window manager put no title bar on the window"
((cadreHaut == panneauHaut)) || echec "the frame's top is at $cadreHaut, not at the top panel ($panneauHaut)"
((cadreBas == hauteur - panneauBas)) || echec "the frame's bottom is at $cadreBas, not at the bottom panel ($((hauteur - panneauBas)))"
marge=$((cadreGauche - (largeur - cadreDroite)))
((marge >= -1 && marge <= 1)) || echec "the frame is not centred: $cadreGauche left, $((largeur - cadreDroite)) right"
echo "passed"

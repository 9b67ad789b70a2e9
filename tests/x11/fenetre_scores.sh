#!/usr/bin/env bash
# The score window on a real X11 desktop (Xvfb, openbox): opened twice from the main window's
# "Scores" button, its frame lies each time where its formula puts it, from its outer size frame
# included: centred across the whole screen, a quarter of the free height below its top.
#   fenetre_scores.sh <game> <width> <height>
set -euo pipefail

jeu=$1 largeur=$2 hauteur=$3

source "$(dirname "$0")/bureau.sh"
exiger xdotool
demarrerBureau "$largeur" "$hauteur"

QT_QPA_PLATFORM=xcb lancer "$jeu" >"$dossier/jeu.log" 2>&1
etat="cat '$dossier/jeu.log'"
principale=$(fenetreCadree "Zelmoria  ")

# A click at (x, y) pixels of a window's client area (Qt lays the windows out at 15 twips per pixel).
cliquer() {
  local x0 y0
  x0=$(champ "$1" "Absolute upper-left X") y0=$(champ "$1" "Absolute upper-left Y")
  xdotool mousemove --sync $((x0 + $2)) $((y0 + $3)) click 1
}

# Where the frame of the window stands, and where the formula puts it.
mesurer() {
  local id=$1 x y l h gauche droite haut bas largeurCadre hauteurCadre
  x=$(champ "$id" "Absolute upper-left X") y=$(champ "$id" "Absolute upper-left Y")
  l=$(champ "$id" "Width") h=$(champ "$id" "Height")
  IFS=', ' read -r gauche droite haut bas < <(xprop -id "$id" _NET_FRAME_EXTENTS | sed 's/.*= //')
  largeurCadre=$((l + gauche + droite)) hauteurCadre=$((h + haut + bas))
  attenduX=$(awk -v e="$largeur" -v f="$largeurCadre" 'BEGIN { v = (e - f) / 2; print (v < 0 ? -int(-v + 0.5) : int(v + 0.5)) }')
  attenduY=$(awk -v e="$hauteur" -v f="$hauteurCadre" 'BEGIN { v = (e - f) / 4; print (v < 0 ? -int(-v + 0.5) : int(v + 0.5)) }')
  cadreX=$((x - gauche)) cadreY=$((y - haut))
  echo "client ${l}x${h}+${x}+${y}, frame extents $gauche $droite $haut $bas:" \
       "frame ${largeurCadre}x${hauteurCadre} at $cadreX,$cadreY, formula $attenduX,$attenduY"
}

positions=()
for ouverture in 1 2; do
  cliquer "$principale" 36 552 # "Scores": 30, 8100, 1035 × 375 twips
  scores=$(fenetreCadree "A propos de Zelmoria")
  sleep 0.3 # anything the window manager does after the mapping
  mesurer "$scores"
  ((cadreX == attenduX && cadreY == attenduY)) ||
    echec "opening $ouverture: the frame is at $cadreX,$cadreY, not at $attenduX,$attenduY"
  positions+=("$cadreX,$cadreY")
  cliquer "$scores" 347 63 # "Fermer": 4530, 720, 1365 × 465 twips
  # Closed: unmapped, or its native window gone.
  attendre "the score window to close" sh -c "! xwininfo -id $scores 2>/dev/null | grep -q 'IsViewable'"
done
[[ ${positions[0]} == "${positions[1]}" ]] || echec "the window moved between its openings: ${positions[*]}"
echo "passed"

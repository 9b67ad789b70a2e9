#!/usr/bin/env bash
# The game on a real X11 desktop: Xvfb, the openbox window manager and panels that reserve space at
# the top and at the bottom of the screen. Its main window, frame included, must lie in the area
# that the panels leave: the frame's top at the top panel, its bottom at the bottom panel, centred.
#   fenetre_cadree.sh <game> <panels helper> <width> <height>
set -euo pipefail

jeu=$1 panneaux=$2 largeur=$3 hauteur=$4
panneauHaut=30 panneauBas=40

source "$(dirname "$0")/bureau.sh"
demarrerBureau "$largeur" "$hauteur"

lancer "$panneaux" "$panneauHaut" "$panneauBas"
zone="0, $panneauHaut, $largeur, $((hauteur - panneauHaut - panneauBas))"
etat="xprop -root _NET_WORKAREA"
attendre "the panels' work area $zone" sh -c "xprop -root _NET_WORKAREA | grep -q '= $zone'"
etat=""

QT_QPA_PLATFORM=xcb lancer "$jeu" >"$dossier/jeu.log" 2>&1
etat="cat '$dossier/jeu.log'"
id=$(fenetreCadree "Zelmoria  ")
etat=""

x=$(champ "$id" "Absolute upper-left X") y=$(champ "$id" "Absolute upper-left Y")
l=$(champ "$id" "Width") h=$(champ "$id" "Height")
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

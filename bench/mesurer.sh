#!/usr/bin/env bash
# The whole program measured as a person meets it, against the floor, an empty Qt 6 window of the
# same size built beside it (bench/plancher/), at 1920x1080, at 3840x2160, and at 3840x2160 on a
# desktop scaled by 2 (Xft.dpi 192, as at 200 %: the window laid out as at 1920x1080, its map drawn
# at the screen's own pixels). For each size: the
# start-up, the game and the floor alternating, each run in a fresh X server; then whole games, in
# which every press of the window is timed to the window at rest. Prints the tables of medians and
# exits non-zero when a target is missed, unless --rapport is given (the tables are then only
# reported).
#   bench/mesurer.sh [--rapport] [build folder (build)] [start-up runs (11)] [games (2)] [sizes]
# sizes: which of them, as "1920x1080 3840x2160 3840x2160@192" (the default: all three; @ the desktop's
# dots per inch).
set -euo pipefail
cd "$(dirname "$0")/.."
rapport=0
if [ "${1:-}" = --rapport ]; then
  rapport=1
  shift
fi
build=${1:-build}
runs=${2:-11}
parties=${3:-2}
configs=${4:-1920x1080 3840x2160 3840x2160@192}
mesure=$build/bin/zel_mesure
for f in "$mesure" "$build/bin/zelmoria" "$build/bin/zel_plancher"; do
  [ -x "$f" ] || { echo "mesurer.sh: $f is missing: build first (scripts/setup.sh)" >&2; exit 2; }
done
((runs >= 1 && parties >= 1)) || { echo "mesurer.sh: at least one run and one game" >&2; exit 2; }

valeur() { sed -n "s/^$1=//p" <<<"$2"; }
mediane() { printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
etendue() { printf '%s\n' "$@" | sort -g | awk 'NR == 1 { a = $1 } { b = $1 } END { printf "%s-%s", a, b }'; }
atteint() { awk -v v="$1" -v c="$2" 'BEGIN { print (v <= c) ? "yes" : "NO" }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
charge() { cut -d' ' -f1-3 /proc/loadavg; }

echec=0
ligne() { # the columns of a row; the last says whether the target is met
  local l="|" c
  for c in "$@"; do l+=" $c |"; done
  echo "$l"
  [ "${!#}" != NO ] || echec=1
}

echo "Load average (1, 5, 15 min) at the start: $(charge); $(nproc) processors" >&2
for config in $configs; do
  taille=${config%@*} dpi=96
  [ "$config" = "$taille" ] || dpi=${config#*@}
  L=${taille%x*} H=${taille#*x}
  options=(--dpi "$dpi")
  declare -a jT=() jM=() pT=() pM=() dT=() jP=() jC=()
  declare -A act=()
  fenetre=
  for ((i = 1; i <= runs; i++)); do
    jeu=$("$mesure" "${options[@]}" jeu "$build/bin/zelmoria" "$L" "$H") || { echo "mesurer.sh: start-up $i of the game failed at $config" >&2; exit 1; }
    fenetre="$(valeur largeur "$jeu") $(valeur hauteur "$jeu")"
    # shellcheck disable=SC2086
    plancher=$("$mesure" "${options[@]}" plancher "$build/bin/zel_plancher" "$L" "$H" $fenetre) \
      || { echo "mesurer.sh: run $i of the floor failed at $config" >&2; exit 1; }
    jT+=("$(valeur peinture_ms "$jeu")"); jM+=("$(valeur hwm_kb "$jeu")")
    pT+=("$(valeur peinture_ms "$plancher")"); pM+=("$(valeur hwm_kb "$plancher")")
    dT+=("$(awk -v a="${jT[-1]}" -v b="${pT[-1]}" 'BEGIN { printf "%.1f", a - b }')")
    echo "$config start-up $i/$runs: game ${jT[-1]} ms ${jM[-1]} kB; floor ${pT[-1]} ms ${pM[-1]} kB" >&2
  done
  for ((i = 1; i <= parties; i++)); do
    jeu=$("$mesure" "${options[@]}" jeu "$build/bin/zelmoria" "$L" "$H" partie) || { echo "mesurer.sh: game $i failed at $config" >&2; exit 1; }
    jP+=("$(valeur hwm_partie_kb "$jeu")"); jC+=("$(valeur cpu_attente_pct "$jeu")")
    while IFS='=' read -r cle ms; do
      act[$cle]+="$ms "
    done < <(grep '^action_' <<<"$jeu" | sed 's/^action_//')
    echo "$config game $i/$parties: after the game ${jP[-1]} kB, waiting ${jC[-1]} %;" \
         "presses $(grep -c '^action_' <<<"$jeu")" >&2
  done

  # The stable figure: the window thread's instructions to its first paint (valgrind, if present).
  instr=
  if command -v valgrind >/dev/null; then
    # shellcheck disable=SC2086
    instr=$(bench/instructions.sh "$build" "$L" "$H" $fenetre "$dpi") || { echo "mesurer.sh: the instruction count failed at $config" >&2; instr=; }
  fi
  T=$(mediane "${jT[@]}") M=$(mediane "${jM[@]}") P=$(mediane "${jP[@]}") C=$(mediane "${jC[@]}")
  pt=$(mediane "${pT[@]}") pm=$(mediane "${pM[@]}") D=$(mediane "${dT[@]}")
  if [ "$taille" = 1920x1080 ]; then cible=50 carte=16 propre="at most 20 ms"; else cible=100 carte=100 propre=; fi
  echo
  if ((dpi == 96)); then a="At $taille"; else a="At $taille, the desktop at $dpi dots per inch (scaled by $(awk -v d="$dpi" 'BEGIN { print d / 96 }'))"; fi
  echo "$a: medians of $runs start-ups each of the game and the floor, alternating, each in a fresh"
  echo "Xvfb, and of $parties whole games (range in brackets):"
  echo
  echo "| figure | game | floor | game / floor | target | met |"
  echo "|---|---|---|---|---|---|"
  ligne "start to the main window mapped and painted" "$T ms ($(etendue "${jT[@]}"))" "$pt ms ($(etendue "${pT[@]}"))" "$(ratio "$T" "$pt")" "-" "-"
  if [ -n "$propre" ]; then
    ligne "the game's own work to its first paint: game less floor, run by run" "$D ms ($(etendue "${dT[@]}"))" "-" "-" "$propre" "$(atteint "$D" 20)"
  else
    ligne "the game's own work to its first paint: game less floor, run by run" "$D ms ($(etendue "${dT[@]}"))" "-" "-" "-" "-"
  fi
  if [ -n "$instr" ]; then
    ji=$(valeur jeu "$instr") pi=$(valeur plancher "$instr")
    ligne "the window thread's instructions to its first paint (callgrind)" "$(awk -v v="$ji" 'BEGIN { printf "%.1f M", v / 1e6 }')" \
      "$(awk -v v="$pi" 'BEGIN { printf "%.1f M", v / 1e6 }')" "$(ratio "$ji" "$pi")" "-" "-"
  fi
  r=$(ratio "$M" "$pm"); ligne "peak resident memory after start-up" "$((M / 1024)) MiB ($M kB)" "$((pm / 1024)) MiB ($pm kB)" "$r" "at most 1.3" "$(atteint "$r" 1.3)"
  r=$(ratio "$P" "$pm"); ligne "peak resident memory after a whole sub-prefectures game" "$((P / 1024)) MiB ($P kB)" "$((pm / 1024)) MiB ($pm kB)" "$r" "at most 1.5" "$(atteint "$r" 1.5)"
  ligne "processor time over 5 s of waiting for the player" "$C % of one core ($(etendue "${jC[@]}"))" "-" "-" "below 1 %" "$(awk -v v="$C" 'BEGIN { print (v < 1) ? "yes" : "NO" }')"
  echo
  echo "| press, to the window at rest | median | range | presses | target | met |"
  echo "|---|---|---|---|---|---|"
  noms=(option "a mode's option" commencer1 '"Commencer", Régions' commencer2 '"Commencer", Départements'
        commencer3 '"Commencer", Préfectures' commencer4 '"Commencer", Sous-Préfectures' commencer5 '"Commencer", Rivières'
        commencer6 '"Commencer", Nouvelles Régions' modifier '"Modifier le choix"' apprendre '"Apprendre (Carte complète) >>>"'
        juste_regions "a right press on the map (regions)" faux_regions "a wrong press on the map (regions: line, disc, callout)"
        suivant '"Suivant >>>"')
  for ((k = 0; k < ${#noms[@]}; k += 2)); do
    cle=${noms[k]}
    # shellcheck disable=SC2206
    v=(${act[$cle]:-})
    ((${#v[@]} > 0)) || continue # a right press in regions comes only by chance
    c=$cible
    case $cle in juste_regions | faux_regions) c=$carte ;; esac
    m=$(mediane "${v[@]}")
    ligne "${noms[k + 1]}" "$m ms" "$(etendue "${v[@]}") ms" "${#v[@]}" "at most $c ms" "$(atteint "$m" "$c")"
  done
  echo
done
echo "Load average (1, 5, 15 min) at the end: $(charge)"
if ((echec)); then
  echo "mesurer.sh: a target is missed" >&2
  ((rapport)) || exit 1
fi

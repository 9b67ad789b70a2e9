#!/usr/bin/env bash
# The whole program measured against the floor, an empty Qt 6 window of the same size built beside it
# (bench/plancher/), in the same run: the game and the floor alternate, each run in a fresh X server,
# and the table gives the medians. Exits non-zero when a target is missed, unless --rapport is given
# (the table is then only reported).
#   bench/mesurer.sh [--rapport] [build folder (build)] [runs (11)]
set -euo pipefail
cd "$(dirname "$0")/.."
rapport=0
if [ "${1:-}" = --rapport ]; then
  rapport=1
  shift
fi
build=${1:-build}
runs=${2:-11}
mesure=$build/bin/zel_mesure
for f in "$mesure" "$build/bin/zelmoria" "$build/bin/zel_plancher"; do
  [ -x "$f" ] || { echo "mesurer.sh: $f is missing: build first (scripts/setup.sh)" >&2; exit 2; }
done
((runs >= 1)) || { echo "mesurer.sh: at least one run" >&2; exit 2; }

declare -a jT jM jP jC pT pM
valeur() { sed -n "s/^$1=//p" <<<"$2"; }
for ((i = 1; i <= runs; i++)); do
  jeu=$("$mesure" jeu "$build/bin/zelmoria") || { echo "mesurer.sh: run $i of the game failed" >&2; exit 1; }
  plancher=$("$mesure" plancher "$build/bin/zel_plancher" "$(valeur largeur "$jeu")" "$(valeur hauteur "$jeu")") \
    || { echo "mesurer.sh: run $i of the floor failed" >&2; exit 1; }
  jT+=("$(valeur peinture_ms "$jeu")"); jM+=("$(valeur hwm_kb "$jeu")")
  jP+=("$(valeur hwm_partie_kb "$jeu")"); jC+=("$(valeur cpu_attente_pct "$jeu")")
  pT+=("$(valeur peinture_ms "$plancher")"); pM+=("$(valeur hwm_kb "$plancher")")
  echo "run $i/$runs: game ${jT[-1]} ms ${jM[-1]} kB, after a game ${jP[-1]} kB, waiting ${jC[-1]} %;" \
       "floor ${pT[-1]} ms ${pM[-1]} kB" >&2
done

mediane() { printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
etendue() { printf '%s\n' "$@" | sort -g | awk 'NR == 1 { a = $1 } { b = $1 } END { printf "%s-%s", a, b }'; }
T=$(mediane "${jT[@]}") M=$(mediane "${jM[@]}") P=$(mediane "${jP[@]}") C=$(mediane "${jC[@]}")
pt=$(mediane "${pT[@]}") pm=$(mediane "${pM[@]}")

echec=0
ligne() { # what, game, floor, ratio or value, target, met
  printf '| %s | %s | %s | %s | %s | %s |\n' "$@"
  [ "$6" = yes ] || echec=1
}
atteint() { awk -v v="$1" -v c="$2" 'BEGIN { print (v <= c) ? "yes" : "NO" }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
echo
echo "Medians of $runs runs, each in a fresh Xvfb at 1920x1080 (range in brackets):"
echo
echo "| figure | game | floor | game / floor | target | met |"
echo "|---|---|---|---|---|---|"
r=$(ratio "$T" "$pt"); ligne "start to the main window mapped and painted" "$T ms ($(etendue "${jT[@]}"))" "$pt ms ($(etendue "${pT[@]}"))" "$r" "at most 1.3" "$(atteint "$r" 1.3)"
r=$(ratio "$M" "$pm"); ligne "peak resident memory after start-up" "$((M / 1024)) MiB ($M kB)" "$((pm / 1024)) MiB ($pm kB)" "$r" "at most 1.3" "$(atteint "$r" 1.3)"
r=$(ratio "$P" "$pm"); ligne "peak resident memory after a whole sub-prefectures game" "$((P / 1024)) MiB ($P kB)" "$((pm / 1024)) MiB ($pm kB)" "$r" "at most 1.5" "$(atteint "$r" 1.5)"
ligne "processor time over 5 s of waiting for the player" "$C % of one core ($(etendue "${jC[@]}"))" "-" "-" "below 1 %" "$(awk -v v="$C" 'BEGIN { print (v < 1) ? "yes" : "NO" }')"
echo
if ((echec)); then
  echo "mesurer.sh: a target is missed" >&2
  ((rapport)) || exit 1
fi

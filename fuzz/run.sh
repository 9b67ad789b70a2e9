#!/bin/sh
# Builds the libFuzzer targets with clang and runs each one for a bounded time.
#   fuzz/run.sh [seconds per target, default 60] [target...]
# Build folder: $ZEL_FUZZ_BUILD (default build-fuzz); working corpus: $ZEL_FUZZ_CORPUS (default .fuzz-corpus),
# both under the repository and ignored by git. The seed inputs are fuzz/seeds/<target>.
set -eu
racine=$(cd "$(dirname "$0")/.." && pwd)
duree=${1:-60}
[ $# -gt 0 ] && shift
cibles=${*:-"donnees profil"}
build=${ZEL_FUZZ_BUILD:-$racine/build-fuzz}
corpus=${ZEL_FUZZ_CORPUS:-$racine/.fuzz-corpus}

cmake -S "$racine" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DZEL_FUZZ=ON -DZEL_TESTS=OFF -DZEL_BENCH=OFF >/dev/null
for c in $cibles; do
  cmake --build "$build" --target "fuzz_$c"
done

statut=0
for c in $cibles; do
  mkdir -p "$corpus/$c" "$build/artefacts/$c"
  echo "== fuzz_$c, $duree s"
  # -timeout: an input that takes longer than 10 s counts as a hang.
  "$build/bin/fuzz_$c" "$corpus/$c" "$racine/fuzz/seeds/$c" \
    -max_total_time="$duree" -timeout=10 -rss_limit_mb=2048 -max_len=16384 \
    -artifact_prefix="$build/artefacts/$c/" -print_final_stats=1 || statut=1
done
exit $statut

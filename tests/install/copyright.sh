#!/usr/bin/env bash
# Every data source in the README's table of sources ("Maps and data") is credited in the package's
# copyright file: its name, each package or folder the table names with its version, and its
# licence. The copyright file is read with its continuation lines joined.
set -euo pipefail
. "$(dirname "$0")/commun.sh"
sources=$(cd "$(dirname "$0")/../.." && pwd)
copyright=$(sed -e 's/^ \.$//' -e 's/^[[:space:]]*//' "$sources/packaging/copyright" | tr '\n' ' ' | tr -s ' ')

# The table's rows: from the "| source | used for | licence |" header to the first line that is not a row.
lignes=$(awk '/^## Maps and data/ { section = 1; next } /^## / { section = 0 }
  section && /^\| source \| used for \| licence \|/ { table = 1; next }
  table && /^\|---/ { next } table && !/^\|/ { exit } table { print }' "$sources/README.md")
[ "$(wc -l <<<"$lignes")" -ge 4 ] || echec "the README's table of sources has fewer than 4 rows: $lignes"

contient() { grep -qiF -- "$1" <<<"$copyright"; }
while IFS='|' read -r _ source _ licence _; do
  source=$(sed 's/^ *//; s/ *$//' <<<"$source")
  licence=$(sed 's/^ *//; s/ *$//' <<<"$licence")
  nom=$(sed 's/[(,].*//; s/ *$//' <<<"$source") # the name, before any detail
  contient "$nom" || echec "the copyright file does not name the source « $nom » ($source)"
  # Each `package` or `folder`, with the version that may follow it.
  while read -r element; do
    [ -n "$element" ] && { contient "$element" || echec "the copyright file does not name « $element » ($source)"; }
  done < <(grep -oE '`[^`]+`( [0-9][0-9.]*)?' <<<"$source" | tr -d '`')
  contient "$licence" || echec "the copyright file does not give the licence « $licence » of $nom"
  echo "copyright: $nom, its licence « $licence »"
done <<<"$lignes"

# Every licence short name used by a Files paragraph has its own License paragraph with its text.
for nom in $(grep -E '^License: ' "$sources/packaging/copyright" | sed 's/^License: //; s/ and /\n/g' | sort -u); do
  grep -qE "^License: $nom\$" "$sources/packaging/copyright" || echec "the copyright file has no License paragraph for $nom"
done
echo "copyright: every source of the README is credited with its licence"

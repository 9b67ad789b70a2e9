# What the X11 tests share, sourced by them: a private Xvfb with the openbox window manager, the
# tools they need, waiting for a state, and cleaning up whatever they started.
#   exiger <tool...>                  fails unless the tools are installed
#   demarrerBureau <width> <height>   sets DISPLAY; $dossier holds the logs and the game's home
#   lancer <command...>               starts a process that the clean-up ends
#   attendre <what> <command...>      waits until the command succeeds, at most 20 s; $etat, if set,
#                                     tells what stood instead

echec() { echo "FAILED: $*" >&2; exit 1; }

exiger() {
  local outil
  for outil in "$@"; do
    command -v "$outil" >/dev/null || echec "$outil is missing (scripts/setup.sh installs it)"
  done
}
exiger Xvfb openbox xprop xwininfo

dossier=$(mktemp -d)
pids=()
nettoyer() {
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do kill "${pids[i]}" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  rm -rf "$dossier"
}
trap nettoyer EXIT
trap 'exit 1' INT TERM HUP PIPE

lancer() { "$@" & pids+=($!); }

etat=""
attendre() {
  local quoi=$1; shift
  for _ in $(seq 400); do
    if "$@" >/dev/null 2>&1; then return 0; fi
    sleep 0.05
  done
  echec "gave up waiting for $quoi${etat:+ ($(eval "$etat"))}"
}

demarrerBureau() {
  local largeur=$1 hauteur=$2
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
  local essai wm
  for essai in 1 2 3; do
    openbox --sm-disable >"$dossier/openbox.log" 2>&1 &
    wm=$!
    pids+=("$wm")
    for _ in $(seq 400); do
      if openboxPret >/dev/null 2>&1 || ! kill -0 "$wm" 2>/dev/null; then break; fi
      sleep 0.05
    done
    openboxPret >/dev/null 2>&1 && return 0
    ((essai < 3)) || echec "openbox did not start: $(cat "$dossier/openbox.log")"
    echo "openbox did not start, again: $(cat "$dossier/openbox.log")"
  done
}

# The first window whose title begins with the given text, once the window manager has framed it.
fenetreCadree() {
  local titre=$1 id
  attendre "the window \"$titre\"" sh -c "xwininfo -root -tree | grep -q '\"$titre'"
  id=$(xwininfo -root -tree | awk -v t="\"$titre" 'index($0, t) && !n++ { print $1 }')
  attendre "the window \"$titre\" to show" sh -c "xwininfo -id $id | grep -q 'IsViewable'"
  attendre "the frame of \"$titre\"" sh -c "xprop -id $id _NET_FRAME_EXTENTS | grep -q ' = '"
  echo "$id"
}

# A field of xwininfo for a window.
champ() { xwininfo -id "$1" | awk -F: -v c="$2" '$1 ~ c { gsub(/ /, "", $2); print $2 }'; }

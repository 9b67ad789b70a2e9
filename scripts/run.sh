#!/usr/bin/env bash
# Sets everything up, then starts the game.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
exec build/bin/zelmoria

#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Draws the guide's pictures again from the real windows, under a private X server:
#   tools/screenshot_guida.sh [BUILD_DIR]      (default: build)
# The PNGs go to resources/guida/immagini/; commit them with the change that moved the windows.
set -euo pipefail
SOURCE_DIR=$(cd "$(dirname "$0")/.." && pwd)
BUILD_DIR=$(cd "${1:-$SOURCE_DIR/build}" && pwd)
source "$SOURCE_DIR/tests/scripts/lib/preparazione.sh"
richiedi Xvfb xauth mcookie

cmake --build "$BUILD_DIR" --target velbora-immagini-guida
unset QT_QPA_PLATFORM
export HOME=$(mktemp -d) XDG_CONFIG_HOME XDG_RUNTIME_DIR
XDG_CONFIG_HOME="$HOME/.config" XDG_RUNTIME_DIR="$HOME/run"
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
trap 'rm -rf "$HOME"' EXIT
sessione_x 60 1024x768x24 "$BUILD_DIR/velbora-immagini-guida" "$SOURCE_DIR/resources/guida/immagini"

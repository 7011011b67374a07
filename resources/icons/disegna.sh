#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Renders the program's icon, velbora.svg, into the PNG sizes that desktops ask for.
# Run it after changing the drawing (needs rsvg-convert, Debian package librsvg2-bin).
set -euo pipefail
cd "$(dirname "$0")"
for lato in 16 22 24 32 48 64 128 256; do
  rsvg-convert -w "$lato" -h "$lato" velbora.svg -o "velbora-$lato.png"
done

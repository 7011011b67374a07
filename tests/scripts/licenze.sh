#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The licence is stated where a user and a packager look: LICENSE holds the GPL version 3,
# the README names it, and every source file carries its SPDX line.
set -euo pipefail
SOURCE_DIR=$(cd "$(dirname "$0")/../.." && pwd)
fail() { echo "FAIL: $*"; exit 1; }
head -n 2 "$SOURCE_DIR/LICENSE" | grep -q "GNU GENERAL PUBLIC LICENSE" || fail "LICENSE is not the GPL"
head -n 2 "$SOURCE_DIR/LICENSE" | grep -q "Version 3, 29 June 2007" || fail "LICENSE is not version 3"
grep -q "^Licenza: GNU General Public License, version 3 or later" "$SOURCE_DIR/README.md" ||
  fail "no Licenza line in the README"
"$SOURCE_DIR/scripts/licenza.sh" --verifica
echo "OK"

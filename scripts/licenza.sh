#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Every source file of the repository names its licence in an SPDX line near its top.
#   scripts/licenza.sh             adds the line to the files that lack it
#   scripts/licenza.sh --verifica  lists the files that lack it and fails if there are any
# Without git (a source tarball), the files are found below the usual folders.
set -euo pipefail
cd "$(dirname "$0")/.."
RIGA="SPDX-License-Identifier: GPL-3.0-or-later"
verifica=0
[ "${1:-}" = --verifica ] && verifica=1

elenco() {
  if [ -e .git ] && command -v git >/dev/null; then
    git ls-files --cached --others --exclude-standard
  else
    find . -path ./build -prune -o -path './build-*' -prune -o -type f -print | sed 's|^\./||'
  fi
}

mancanti=()
while IFS= read -r f; do
  case "$f" in
    *.cpp | *.h | *.cpp.in) commento="//" ;;
    *.sh | *.py | *.cmake | CMakeLists.txt | */CMakeLists.txt) commento="#" ;;
    *) continue ;;
  esac
  [ -f "$f" ] || continue
  head -n 3 "$f" | grep -q "$RIGA" && continue
  mancanti+=("$f")
  [ $verifica = 1 ] && continue
  if head -n 1 "$f" | grep -q '^#!'; then
    sed -i "1a $commento $RIGA" "$f"
  else
    sed -i "1i $commento $RIGA" "$f"
  fi
done < <(elenco)

if [ $verifica = 1 ] && [ ${#mancanti[@]} -gt 0 ]; then
  printf 'no licence line (scripts/licenza.sh adds it): %s\n' "${mancanti[@]}"
  exit 1
fi
exit 0

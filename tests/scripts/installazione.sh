#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The version and the install, as a new user meets them:
# - a source tree without git history configures as 2.2.0, or as the version it is given;
# - a clone configures as 2.2.<commits since VERSIONE changed>, and a new commit raises the
#   version by itself at the next build, changelog included;
# - what scripts/run.sh builds is all that `cmake --install` needs (the install copies
#   nothing that build leaves unbuilt, and the documents exist once configured);
# - `cmake --install` of the build folder lays out the expected files.
# Only configures in temporary folders: nothing is compiled here.
# Usage: installazione.sh BUILD_DIR
set -euo pipefail

BUILD_DIR=$(cd "${1:?build folder}" && pwd)
SOURCE_DIR=$(cd "$(dirname "$0")/../.." && pwd)
fail() { echo "FAIL: $*"; exit 1; }
for tool in cmake ninja zcat; do
  command -v "$tool" >/dev/null || fail "$tool not installed (scripts/install-deps.sh installs it)"
done
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
LEGGERO=(-G Ninja -DVELBORA_TESTS=OFF -DVELBORA_BENCH=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo)

configura() { # SOURCE BUILD [ARGS...]
  local s=$1 b=$2; shift 2
  cmake -S "$s" -B "$b" "${LEGGERO[@]}" "$@" >"$b.log" 2>&1 || { cat "$b.log"; fail "configure $s"; }
}
versione() { sed -n 's/^set(CPACK_PACKAGE_VERSION "\(.*\)")$/\1/p' "$1/CPackConfig.cmake"; }
prima_voce() { zcat "$1/pacchetto/changelog.gz" | sed -n 1p; }

# The files of the working tree, as a tarball of it would hold them.
copia_albero() {
  mkdir -p "$1"
  if [ -e "$SOURCE_DIR/.git" ] && command -v git >/dev/null; then
    (cd "$SOURCE_DIR" && git ls-files --cached --others --exclude-standard |
      while IFS= read -r f; do [ -f "$f" ] && printf '%s\n' "$f"; done | tar -cf - -T -) | tar -xf - -C "$1"
  else
    (cd "$SOURCE_DIR" && tar -cf - --exclude='./build*' --exclude=./.git .) | tar -xf - -C "$1"
  fi
}

# --- Without git ------------------------------------------------------------------------
copia_albero "$WORK/tarball"
[ ! -e "$WORK/tarball/.git" ] || fail "the copy has git"
base=$(cat "$SOURCE_DIR/VERSIONE")
configura "$WORK/tarball" "$WORK/b-tarball"
[ "$(versione "$WORK/b-tarball")" = "$base.0" ] || fail "without git: $(versione "$WORK/b-tarball")"
prima_voce "$WORK/b-tarball" | grep -q "^velbora ($base.0) " || fail "changelog: $(prima_voce "$WORK/b-tarball")"
configura "$WORK/tarball" "$WORK/b-tarball" -DVELBORA_VERSIONE="$base.41"
[ "$(versione "$WORK/b-tarball")" = "$base.41" ] || fail "given version: $(versione "$WORK/b-tarball")"

# --- A clone, and a new commit -----------------------------------------------------------
if [ -e "$SOURCE_DIR/.git" ] && command -v git >/dev/null; then
  export GIT_AUTHOR_NAME=Prova GIT_AUTHOR_EMAIL=prova@example.invalid
  export GIT_COMMITTER_NAME=Prova GIT_COMMITTER_EMAIL=prova@example.invalid
  git clone -q --no-hardlinks "$SOURCE_DIR" "$WORK/clone"
  # The working tree as it is, changes not yet committed included.
  (cd "$WORK/tarball" && tar -cf - .) | tar -xf - -C "$WORK/clone"
  git -C "$WORK/clone" add -A
  git -C "$WORK/clone" diff --cached --quiet || git -C "$WORK/clone" commit -qm "Modifiche in corso"
  configura "$WORK/clone" "$WORK/b-clone"
  conto=$(git -C "$WORK/clone" rev-list --count "$(git -C "$WORK/clone" log -1 --format=%H -- VERSIONE)..HEAD")
  prima=$(versione "$WORK/b-clone")
  [ "$prima" = "$base.$conto" ] || fail "clone: $prima, expected $base.$conto"

  git -C "$WORK/clone" commit -q --allow-empty -m "Una modifica; con un punto e virgola"
  # The next build configures again by itself.
  ninja -C "$WORK/b-clone" build.ninja >"$WORK/rigenera.log" 2>&1 || { cat "$WORK/rigenera.log"; fail "regenerate"; }
  dopo=$(versione "$WORK/b-clone")
  [ "$dopo" = "$base.$((conto + 1))" ] || fail "after a commit: $dopo, before $prima"
  dpkg --compare-versions "$dopo" gt "$prima" || fail "$dopo is not newer than $prima for dpkg"
  zcat "$WORK/b-clone/pacchetto/changelog.gz" | sed -n 1,3p >"$WORK/voce"
  grep -q "^velbora ($dopo) unstable; urgency=medium$" "$WORK/voce" || { cat "$WORK/voce"; fail "changelog entry"; }
  grep -q "^  \* Una modifica; con un punto e virgola$" "$WORK/voce" || { cat "$WORK/voce"; fail "changelog text"; }
  FRESCO="$WORK/b-clone"
else
  FRESCO="$WORK/b-tarball"
fi

# --- What run.sh builds is what install needs ----------------------------------------------
bersagli=$(sed -n 's/^cmake --build build --target \(.*\)$/\1/p' "$SOURCE_DIR/scripts/run.sh")
[ -n "$bersagli" ] || fail "no build line in scripts/run.sh"
# shellcheck disable=SC2086
ninja -C "$FRESCO" -t commands $bersagli >"$WORK/comandi"
grep -Eo 'TYPE (EXECUTABLE|MODULE) FILES "[^"]*"' "$FRESCO/cmake_install.cmake" | sed 's/.*FILES "\(.*\)"/\1/' >"$WORK/programmi"
[ -s "$WORK/programmi" ] || fail "no program in the install rules"
while read -r programma; do
  grep -Eq -- "-o $(basename "$programma")( |$)" "$WORK/comandi" ||
    fail "run.sh ($bersagli) does not build $(basename "$programma"), which the install copies"
done <"$WORK/programmi"
# Everything else the install copies from the build folder is there once configured.
grep -o "\"$FRESCO/[^\"]*\"" "$FRESCO/cmake_install.cmake" | tr -d '"' | sort -u |
  grep -v -e '/cmake_install\.cmake$' -e 'MANIFEST' | grep -vxFf "$WORK/programmi" >"$WORK/generati" || true
grep -q 'changelog.gz$' "$WORK/generati" || fail "the changelog is not among the files installed from the build"
while read -r file; do
  [ -e "$file" ] || fail "the install copies $file, which configuring did not make"
done <"$WORK/generati"

# --- The install of the build folder ----------------------------------------------------
cmake --install "$BUILD_DIR" --prefix "$WORK/prefisso" >"$WORK/install.log" 2>&1 || { cat "$WORK/install.log"; fail "install"; }
for f in bin/velbora bin/velbora-tabella share/velbora/Report/Fattura_Semplice.frf \
  share/velbora/Report/RiepilogoTuttiClienti.frf share/applications/velbora.desktop \
  share/icons/hicolor/scalable/apps/velbora.svg share/man/man1/velbora.1.gz \
  share/man/man1/velbora-tabella.1.gz share/doc/velbora/copyright share/doc/velbora/changelog.gz; do
  [ -e "$WORK/prefisso/$f" ] || { cat "$WORK/install.log"; fail "$f not installed"; }
done
[ -x "$WORK/prefisso/bin/velbora-tabella" ] || fail "velbora-tabella not executable"
# The network module, where the build makes one, in the folder the program looks in.
if [ -e "$BUILD_DIR/libvelbora-rete.so" ]; then
  find "$WORK/prefisso" -path "*/lib*/velbora/moduli/libvelbora-rete.so" | grep -q . ||
    { cat "$WORK/install.log"; fail "the network module not installed"; }
fi
echo "OK"

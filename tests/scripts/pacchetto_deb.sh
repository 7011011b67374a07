#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian package from the build folder and checks what it holds: the executable,
# the templates, a valid desktop entry and the icon, the copyright, changelog and manual
# pages, a version from git, full RELRO, and lintian's verdict when lintian is installed. Then unpacks it into a root that the
# user cannot write, as an installed program is, and runs it as that user under a private X
# server: it saves the company data, quits, starts again and shows the data, which lies in
# the user's own data location; nothing is written into the install root. Every wait is
# bounded.
# Usage: pacchetto_deb.sh BUILD_DIR
set -euo pipefail

BUILD_DIR=$(cd "${1:?build folder}" && pwd)
SOURCE_DIR=$(cd "$(dirname "$0")/../.." && pwd)
fail() { echo "FAIL: $*"; exit 1; }
# A command that stops the script on its own says which one it was.
trap 'echo "FAIL: line $LINENO: $BASH_COMMAND (status $?)"' ERR
for tool in cpack dpkg-deb dpkg-shlibdeps readelf desktop-file-validate Xvfb xauth mcookie openbox wmctrl xdotool xclip python3; do
  command -v "$tool" >/dev/null || fail "$tool not installed (scripts/install-deps.sh installs it)"
done

WORK=$(mktemp -d)
trap 'chmod -R u+w "$WORK" 2>/dev/null; rm -rf "$WORK"' EXIT
# The unprivileged user below must reach the unpacked root and its own home.
chmod 755 "$WORK"

# --- The package -----------------------------------------------------------------------
cpack -G DEB --config "$BUILD_DIR/CPackConfig.cmake" -B "$WORK/pacchetto" >"$WORK/cpack.log" 2>&1 ||
  { cat "$WORK/cpack.log"; fail "cpack"; }
shopt -s nullglob
debs=("$WORK"/pacchetto/*.deb)
[ ${#debs[@]} -eq 1 ] || fail "expected one package, found: ${debs[*]:-none}"
DEB=${debs[0]}
versione=$(dpkg-deb -f "$DEB" Version)
[ "$(basename "$DEB")" = "velbora_${versione}_$(dpkg --print-architecture).deb" ] ||
  fail "package name $(basename "$DEB")"
dipende=$(dpkg-deb -f "$DEB" Depends)
for lib in libqt6widgets6 libqt6printsupport6 libqt6network6 'libzip[0-9]' libxml2; do
  grep -Eq "(^|, )$lib( |,|$)" <<<"$dipende" || fail "Depends lacks $lib: $dipende"
done

dpkg-deb -c "$DEB" | awk '{ print $NF }' | sed 's|^\./|/|' >"$WORK/contenuto"
attesi=(/usr/bin/velbora
  /usr/bin/velbora-tabella
  /usr/share/velbora/Report/Fattura_Semplice.frf
  /usr/share/velbora/Report/RiepilogoTuttiClienti.frf
  /usr/share/applications/velbora.desktop
  /usr/share/icons/hicolor/scalable/apps/velbora.svg
  /usr/share/doc/velbora/copyright
  /usr/share/doc/velbora/changelog.gz
  /usr/share/man/man1/velbora.1.gz
  /usr/share/man/man1/velbora-tabella.1.gz)
for lato in 16 22 24 32 48 64 128 256; do
  attesi+=("/usr/share/icons/hicolor/${lato}x${lato}/apps/velbora.png")
done
# The network module, where the build makes one.
[ ! -e "$BUILD_DIR/libvelbora-rete.so" ] || attesi+=(/usr/lib/velbora/moduli/libvelbora-rete.so)
for f in "${attesi[@]}"; do
  grep -Fxq "$f" "$WORK/contenuto" || { cat "$WORK/contenuto"; fail "$f not in the package"; }
done

# The version: 2.2 and the commits since VERSIONE last changed.
[[ "$versione" =~ ^2\.2\.[0-9]+$ ]] || fail "version $versione"
if [ -e "$SOURCE_DIR/.git" ] && command -v git >/dev/null; then
  base=$(git -C "$SOURCE_DIR" log -1 --format=%H -- VERSIONE)
  atteso="$(cat "$SOURCE_DIR/VERSIONE").$(git -C "$SOURCE_DIR" rev-list --count "$base..HEAD")"
  [ "$versione" = "$atteso" ] || fail "version $versione, git says $atteso (is the build older than the last commit?)"
fi
riassunto=$(dpkg-deb -f "$DEB" Description | sed -n 1p)
[ -n "$riassunto" ] && [ ${#riassunto} -le 80 ] || fail "summary \"$riassunto\""
dpkg-deb -f "$DEB" Description | awk 'NR > 1 && length($0) > 80 { exit 1 }' || fail "description lines over 80 columns"

ROOT="$WORK/radice"
dpkg-deb -x "$DEB" "$ROOT"
[ -x "$ROOT/usr/bin/velbora" ] || fail "the executable is not executable"
DOC="$ROOT/usr/share/doc/velbora"
head -n 1 "$DOC/copyright" | grep -qx "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/" ||
  fail "copyright is not in the machine-readable format"
grep -qx "License: GPL-3+" "$DOC/copyright" || fail "copyright does not name the licence"
zcat "$DOC/changelog.gz" | sed -n 1p | grep -q "^velbora ($versione) " || fail "changelog does not begin with $versione"
for pagina in velbora velbora-tabella; do
  zcat "$ROOT/usr/share/man/man1/$pagina.1.gz" | grep -q "^\.SH NAME" || fail "manual page $pagina"
done
# Full RELRO on both programs.
for programma in velbora velbora-tabella; do
  readelf -lW "$ROOT/usr/bin/$programma" | grep -q GNU_RELRO || fail "$programma: no RELRO"
  readelf -dW "$ROOT/usr/bin/$programma" | grep -q "BIND_NOW" || fail "$programma: no BIND_NOW"
  # libzip and libxml2 are opened when first used, not loaded at every start.
  ! readelf -dW "$ROOT/usr/bin/$programma" | grep -E "NEEDED.*(libzip|libxml2)" || fail "$programma links libzip or libxml2"
done
# lintian, when installed: no error and no warning.
if command -v lintian >/dev/null; then
  lintian --no-tag-display-limit "$DEB" >"$WORK/lintian" 2>"$WORK/lintian.err" || true
  if grep -E '^[EW]: ' "$WORK/lintian"; then
    fail "lintian reports errors or warnings"
  fi
else
  echo "lintian not installed: not run (scripts/install-deps.sh installs it)"
fi
for t in "$SOURCE_DIR"/resources/Report/*.frf; do
  cmp -s "$t" "$ROOT/usr/share/velbora/Report/$(basename "$t")" || fail "template $(basename "$t") differs"
done
DESKTOP="$ROOT/usr/share/applications/velbora.desktop"
desktop-file-validate "$DESKTOP" || fail "desktop entry not valid"
voce() { sed -n "s/^$1=//p" "$DESKTOP"; }
[ "$(voce Exec)" = velbora ] || fail "Exec=$(voce Exec)"
[ "$(voce Icon)" = velbora ] || fail "Icon=$(voce Icon)"
[ "$(voce Categories)" = "Office;Finance;" ] || fail "Categories=$(voce Categories)"
[ -n "$(voce 'Name\[it\]')" ] && [ -n "$(voce 'Comment\[it\]')" ] || fail "no Italian name and comment"
# Every PNG is one, of the size its folder says.
python3 - "$ROOT/usr/share/icons/hicolor" <<'PY' || fail "icon"
import struct, sys, pathlib, xml.dom.minidom
base = pathlib.Path(sys.argv[1])
for png in sorted(base.glob("*x*/apps/velbora.png")):
    data = png.read_bytes()
    assert data[:8] == b"\x89PNG\r\n\x1a\n", png
    w, h = struct.unpack(">II", data[16:24])
    assert f"{w}x{h}" == png.parent.parent.name, (png, w, h)
svg = xml.dom.minidom.parse(str(base / "scalable/apps/velbora.svg"))
assert svg.documentElement.tagName == "svg"
PY

# --- Run as a user who cannot write the install root -------------------------------------
CASA="$WORK/casa"
mkdir -p "$CASA"
if [ "$(id -u)" = 0 ]; then
  # An administrator writes anywhere: run as an ordinary user, for whom the root is read-only.
  chown "$(id -u nobody):$(id -g nobody)" "$CASA"
  come_utente=(setpriv --reuid="$(id -u nobody)" --regid="$(id -g nobody)" --clear-groups --)
else
  come_utente=()
fi
chmod -R a-w "$ROOT"
( cd "$ROOT" && find . -printf '%p %m %s %T@\n' | sort ) >"$WORK/prima"

# Beside the inner part, readable by the user it runs as.
install -m 644 "$SOURCE_DIR/tests/scripts/lib/finestra.sh" "$WORK/finestra.sh"
install -m 644 "$SOURCE_DIR/tests/scripts/lib/sessione_x.sh" "$WORK/sessione_x.sh"
cat >"$WORK/dentro.sh" <<'INSIDE'
set -uo pipefail
ROOT=$1 CASA=$2
unset XDG_DATA_HOME XDG_CACHE_HOME QT_QPA_PLATFORM
NOME="Ditta Prova Srl"
source "$(dirname "$0")/finestra.sh"
casa "$CASA"
fail() { echo "FAIL: $*"; titles; cat "$CASA/velbora.log" 2>/dev/null; exit 1; }
# Gives the keyboard to the window of that title, then presses the keys once. (A chained
# xdotool command would repeat them for every window of that title.)
attiva() {
  local w
  w=$(xdotool search --onlyvisible --limit 1 --name "^$1\$" 2>/dev/null) || return 1
  xdotool windowactivate --sync "$w" >/dev/null 2>&1
  return 0
}
tasti() { local t=$1; shift; attiva "$t" && xdotool key --delay 80 "$@"; }

avvia_wm "$CASA/openbox.log"

avvia() {
  "$ROOT/usr/bin/velbora" >"$CASA/velbora.log" 2>&1 &
  app=$!
  pids+=($app)
  wait_for 30 has_title Velbora || fail "no window titled Velbora"
  # The network module is opened from its installed folder once the start is complete.
  if [ -e "$ROOT/usr/lib/velbora/moduli/libvelbora-rete.so" ]; then
    modulo() { grep -q "/usr/lib/velbora/moduli/libvelbora-rete.so" "/proc/$app/maps" 2>/dev/null; }
    wait_for 10 modulo || fail "the network module was not opened"
  fi
}
# Impostazioni -> Dati azienda... from the keyboard.
apri_ditta() {
  tasti Velbora alt+i
  sleep 0.5
  tasti Velbora d
  wait_for 10 has_title "Inserimento Ditta" || fail "the company dialog did not open"
}
# Shift+Tab from the first field reaches the last control, Avanti, which saves and closes.
avanti() {
  tasti "Inserimento Ditta" shift+Tab space
  gone_ditta() { ! has_title "Inserimento Ditta"; }
  wait_for 10 gone_ditta || fail "Avanti did not close the company dialog"
}
esci() {
  wmctrl -c Velbora
  wait_for 10 has_title Conferma || fail "closing did not ask for confirmation"
  tasti Conferma Return
  gone() { ! kill -0 "$app" 2>/dev/null; }
  wait_for 15 gone || fail "the program did not end after the confirmation"
  local rc=0
  wait "$app" || rc=$?
  [ $rc -eq 0 ] || { cat "$CASA/velbora.log"; fail "exit code $rc"; }
}

# First start: the company's name typed into the first field and saved.
avvia
apri_ditta
attiva "Inserimento Ditta" && xdotool type --delay 30 "$NOME"
avanti
esci
DATI="$CASA/.local/share/Velbora"
for f in Ditta.DAT Articoli.DAT Clienti.DAT; do
  [ -f "$DATI/Data/$f" ] || fail "Data/$f not in the user's data location"
done
grep -aq "$NOME" "$DATI/Data/Ditta.DAT" || fail "the company's name is not in Ditta.DAT"

# Second start: the dialog shows the saved name.
avvia
apri_ditta
tasti "Inserimento Ditta" ctrl+a ctrl+c
letto=""
leggi() { letto=$(xclip -o -selection clipboard 2>/dev/null); [ "$letto" = "$NOME" ]; }
wait_for 10 leggi || fail "the company dialog shows \"$letto\", not \"$NOME\""
avanti
esci
echo "OK"
INSIDE

"${come_utente[@]}" timeout 150 bash "$WORK/sessione_x.sh" 1024x768x24 \
  bash "$WORK/dentro.sh" "$ROOT" "$CASA" || fail "run from the unpacked package"

( cd "$ROOT" && find . -printf '%p %m %s %T@\n' | sort ) >"$WORK/dopo"
diff "$WORK/prima" "$WORK/dopo" || fail "the program wrote into the install root"
# The packaged support tool reads what the program wrote.
"$ROOT/usr/bin/velbora-tabella" dump "$CASA/.local/share/Velbora/Data/Ditta.DAT" | grep -q "Ditta Prova Srl" ||
  fail "velbora-tabella from the package does not read Ditta.DAT"
echo "OK"

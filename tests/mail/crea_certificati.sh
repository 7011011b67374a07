#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Throwaway certificates for the mail tests, written into FOLDER:
#   ca.pem          an authority the tests tell the program to trust
#   server.*        for 127.0.0.1 and localhost, from that authority
#   altro.*         for altro.example only, from that authority
#   estraneo.*      for 127.0.0.1 and localhost, from an authority nobody trusts
# Usage: crea_certificati.sh FOLDER
set -euo pipefail
cd "$1"
chiave() { openssl genpkey -algorithm EC -pkeyopt ec_paramgen_curve:P-256 -out "$1.key" 2>/dev/null; }
autorita() {
  chiave "$1"
  openssl req -x509 -new -key "$1.key" -out "$1.pem" -days 3 -subj "/CN=$2" \
    -addext "basicConstraints=critical,CA:TRUE" -addext "keyUsage=critical,keyCertSign,cRLSign" 2>/dev/null
}
certificato() { # name authority altnames cn
  chiave "$1"
  openssl req -new -key "$1.key" -out "$1.csr" -subj "/CN=$4" 2>/dev/null
  printf 'subjectAltName=%s\nbasicConstraints=CA:FALSE\nextendedKeyUsage=serverAuth\n' "$3" >"$1.ext"
  openssl x509 -req -in "$1.csr" -CA "$2.pem" -CAkey "$2.key" -CAcreateserial -out "$1.pem" -days 2 \
    -extfile "$1.ext" 2>/dev/null
}
autorita ca "Velbora prova CA"
autorita ca2 "Autorita sconosciuta"
certificato server ca "IP:127.0.0.1,DNS:localhost" localhost
certificato altro ca "DNS:altro.example" altro.example
certificato estraneo ca2 "IP:127.0.0.1,DNS:localhost" localhost

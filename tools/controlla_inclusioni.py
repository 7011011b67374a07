#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Checks two rules on the includes between the program's sources.

1. No circle of includes spans two folders. A source and its header count as one unit
   (src/mail/ModuloMail.cpp and .h are "mail/ModuloMail"), so a unit that includes another
   which, by any path, includes it again is a circle; one within a single folder is allowed.
2. Only the program object's folder (src/app/) and src/main.cpp include the main window's
   or the program object's header: every other module receives what it uses.

Usage: controlla_inclusioni.py [SRC]   (SRC defaults to the src/ folder beside tools/).
Prints each breach and exits with 1 when there is one.
"""

import os
import re
import sys

INCLUSIONE = re.compile(r'^\s*#\s*include\s*"([^"]+)"', re.MULTILINE)
RISERVATE = {"app/FormAnteprimaFattura.h", "app/Velbora.h"}
ESTENSIONI = (".h", ".hpp", ".cpp", ".cc")


def unita(relativo):
    return os.path.splitext(relativo)[0].replace(os.sep, "/")


def cartella(u):
    return u.rsplit("/", 1)[0] if "/" in u else "."


def leggi(src):
    """Returns {file relative to src: [included files relative to src]}."""
    file = {}
    for radice, _, nomi in os.walk(src):
        for nome in nomi:
            if nome.endswith(ESTENSIONI):
                percorso = os.path.join(radice, nome)
                file[os.path.relpath(percorso, src).replace(os.sep, "/")] = percorso
    inclusioni = {}
    for relativo, percorso in file.items():
        with open(percorso, encoding="utf-8", errors="replace") as f:
            testo = f.read()
        trovate = []
        for incluso in INCLUSIONE.findall(testo):
            # From src/ (the project's way) or, failing that, beside the including file.
            vicino = os.path.normpath(os.path.join(os.path.dirname(relativo), incluso)).replace(os.sep, "/")
            if incluso in file:
                trovate.append(incluso)
            elif vicino in file:
                trovate.append(vicino)
        inclusioni[relativo] = trovate
    return inclusioni


def componenti(grafo):
    """Strongly connected components (Tarjan, iterative)."""
    indice, basso, pila, inpila, risultato = {}, {}, [], set(), []
    contatore = [0]
    for partenza in grafo:
        if partenza in indice:
            continue
        lavoro = [(partenza, iter(sorted(grafo[partenza])))]
        indice[partenza] = basso[partenza] = contatore[0]
        contatore[0] += 1
        pila.append(partenza)
        inpila.add(partenza)
        while lavoro:
            nodo, figli = lavoro[-1]
            avanzato = False
            for figlio in figli:
                if figlio not in indice:
                    indice[figlio] = basso[figlio] = contatore[0]
                    contatore[0] += 1
                    pila.append(figlio)
                    inpila.add(figlio)
                    lavoro.append((figlio, iter(sorted(grafo[figlio]))))
                    avanzato = True
                    break
                if figlio in inpila:
                    basso[nodo] = min(basso[nodo], indice[figlio])
            if avanzato:
                continue
            lavoro.pop()
            if lavoro:
                basso[lavoro[-1][0]] = min(basso[lavoro[-1][0]], basso[nodo])
            if basso[nodo] == indice[nodo]:
                gruppo = []
                while True:
                    n = pila.pop()
                    inpila.discard(n)
                    gruppo.append(n)
                    if n == nodo:
                        break
                risultato.append(sorted(gruppo))
    return risultato


def controlla(src):
    inclusioni = leggi(src)
    errori = []
    for relativo, inclusi in sorted(inclusioni.items()):
        if relativo.startswith("app/") or relativo == "main.cpp":
            continue
        for incluso in inclusi:
            if incluso in RISERVATE:
                errori.append(f"src/{relativo} include {incluso}: solo src/app/ e src/main.cpp lo possono fare")

    grafo = {}
    for relativo, inclusi in inclusioni.items():
        da = unita(relativo)
        grafo.setdefault(da, set())
        for incluso in inclusi:
            a = unita(incluso)
            grafo.setdefault(a, set())
            if a != da:
                grafo[da].add(a)
    for gruppo in componenti(grafo):
        cartelle = sorted({cartella(u) for u in gruppo})
        if len(gruppo) > 1 and len(cartelle) > 1:
            errori.append("cerchio di inclusioni tra le cartelle " + ", ".join(cartelle) + ": " + " <-> ".join(gruppo))
    return errori


def main():
    src = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "src")
    if not os.path.isdir(src):
        print(f"cartella non trovata: {src}", file=sys.stderr)
        return 2
    errori = controlla(src)
    for e in errori:
        print(e)
    return 1 if errori else 0


if __name__ == "__main__":
    sys.exit(main())

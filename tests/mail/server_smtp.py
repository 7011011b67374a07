# SPDX-License-Identifier: GPL-3.0-or-later
"""SMTP server on loopback for the mail tests.

Usage: server_smtp.py FOLDER [--modo plain|starttls|ssl] [--cert FILE --key FILE]
                             [--utente NAME --password WORD] [--solo-login]
Listens on 127.0.0.1 on a free port and prints that port on a line of its own. Each
message received is stored as FOLDER/N.eml (the bytes as received) with its envelope in
FOLDER/N.json. Every login attempt is one line of FOLDER/auth.jsonl. Ends when its
standard input is closed, or after ten minutes at most.

--modo starttls requires STARTTLS before anything else; --modo ssl speaks TLS from the
first byte; with --utente a login is required before MAIL (over TLS when there is TLS).
--solo-login offers AUTH LOGIN only.
"""
import argparse
import asyncio
import json
import os
import ssl
import threading

from aiosmtpd.smtp import SMTP, AuthResult, LoginPassword


def scrivi(percorso, dati):
    # Written under a temporary name first: a reader never sees half a file.
    with open(percorso + ".tmp", "wb") as f:
        f.write(dati)
    os.replace(percorso + ".tmp", percorso)


def protetta(server):
    return server.transport is not None and server.transport.get_extra_info("sslcontext") is not None


class Archivio:
    def __init__(self, cartella):
        self.cartella = cartella
        self.numero = 0

    async def handle_DATA(self, server, session, envelope):
        self.numero += 1
        base = os.path.join(self.cartella, str(self.numero))
        busta = {"helo": session.host_name, "mail_from": envelope.mail_from, "rcpt_tos": envelope.rcpt_tos,
                 "authenticated": bool(session.authenticated), "tls": protetta(server)}
        scrivi(base + ".eml", envelope.original_content)
        scrivi(base + ".json", json.dumps(busta).encode("utf-8"))
        return "250 OK"


async def main():
    argomenti = argparse.ArgumentParser()
    argomenti.add_argument("cartella")
    argomenti.add_argument("--modo", default="plain", choices=["plain", "starttls", "ssl"])
    argomenti.add_argument("--cert")
    argomenti.add_argument("--key")
    argomenti.add_argument("--utente")
    argomenti.add_argument("--password")
    argomenti.add_argument("--solo-login", action="store_true")
    a = argomenti.parse_args()

    archivio = Archivio(a.cartella)
    contesto = None
    if a.modo != "plain":
        contesto = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
        contesto.load_cert_chain(a.cert, a.key)

    def autentica(server, session, envelope, mechanism, auth_data):
        ok = (isinstance(auth_data, LoginPassword) and auth_data.login == a.utente.encode("utf-8")
              and auth_data.password == a.password.encode("utf-8"))
        voce = {"mechanism": mechanism, "ok": ok, "tls": protetta(server),
                "login": auth_data.login.decode("utf-8", "replace") if isinstance(auth_data, LoginPassword) else None}
        with open(os.path.join(a.cartella, "auth.jsonl"), "a") as f:
            f.write(json.dumps(voce) + "\n")
        # Not handled here: the server itself answers a failure with 535.
        return AuthResult(success=ok, handled=False)

    opzioni = {"hostname": "localhost"}  # no slow name lookup at each connection
    if a.utente is not None:
        opzioni.update(authenticator=autentica, auth_required=True,
                       auth_require_tls=(a.modo == "starttls"),
                       auth_exclude_mechanism=["PLAIN"] if a.solo_login else None)
    if a.modo == "starttls":
        opzioni.update(tls_context=contesto, require_starttls=True)

    loop = asyncio.get_running_loop()
    fine = loop.create_future()
    server = await loop.create_server(lambda: SMTP(archivio, **opzioni), "127.0.0.1", 0,
                                      ssl=contesto if a.modo == "ssl" else None)
    print(server.sockets[0].getsockname()[1], flush=True)

    def attendi_ingresso():
        import sys
        sys.stdin.buffer.read()
        loop.call_soon_threadsafe(lambda: fine.done() or fine.set_result(None))

    threading.Thread(target=attendi_ingresso, daemon=True).start()
    try:
        await asyncio.wait_for(fine, timeout=600)
    except asyncio.TimeoutError:
        pass
    server.close()


if __name__ == "__main__":
    asyncio.run(main())

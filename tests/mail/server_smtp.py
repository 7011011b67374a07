"""SMTP server on loopback for the mail tests.

Usage: server_smtp.py FOLDER
Listens on 127.0.0.1 on a free port and prints that port on a line of its own. Each
message received is stored as FOLDER/N.eml (the bytes as received) with its envelope in
FOLDER/N.json. Ends when its standard input is closed, or after ten minutes at most.
"""
import asyncio
import json
import os
import sys
import threading

from aiosmtpd.smtp import SMTP


class Archivio:
    def __init__(self, cartella):
        self.cartella = cartella
        self.numero = 0

    async def handle_DATA(self, server, session, envelope):
        self.numero += 1
        base = os.path.join(self.cartella, str(self.numero))
        busta = {"helo": session.host_name, "mail_from": envelope.mail_from, "rcpt_tos": envelope.rcpt_tos}
        # Written under a temporary name first: a reader never sees half a file.
        for estensione, dati in ((".eml", envelope.original_content),
                                 (".json", json.dumps(busta).encode("utf-8"))):
            with open(base + estensione + ".tmp", "wb") as f:
                f.write(dati)
            os.replace(base + estensione + ".tmp", base + estensione)
        return "250 OK"


async def main():
    cartella = sys.argv[1]
    archivio = Archivio(cartella)
    loop = asyncio.get_running_loop()
    fine = loop.create_future()
    # hostname given: no slow name lookup at each connection.
    server = await loop.create_server(lambda: SMTP(archivio, hostname="localhost"), "127.0.0.1", 0)
    print(server.sockets[0].getsockname()[1], flush=True)

    def attendi_ingresso():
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

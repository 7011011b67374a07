# SPDX-License-Identifier: GPL-3.0-or-later
"""Reads a stored e-mail with Python's email package and prints what the tests check, as JSON.

Usage: analizza_mail.py FILE.eml
"""
import base64
import email
import email.utils
import json
import sys
from email import policy

with open(sys.argv[1], "rb") as f:
    dati = f.read()

grezzo = email.message_from_bytes(dati, policy=policy.compat32)
messaggio = email.message_from_bytes(dati, policy=policy.default)

risultato = {
    "headers": {nome: str(messaggio[nome]) if messaggio[nome] is not None else None
                for nome in ("From", "Sender", "To", "Subject", "Mime-Version", "Date", "Message-ID")},
    "to_addresses": [indirizzo for _, indirizzo in email.utils.getaddresses([grezzo["To"] or ""])],
    "raw_subject": grezzo["Subject"],
    "raw_from": grezzo["From"],
    "from_name": messaggio["From"].addresses[0].display_name if messaggio["From"] is not None else None,
    "date_ok": email.utils.parsedate_to_datetime(messaggio["Date"]) is not None,
    "content_type": messaggio.get_content_type(),
    "seven_bit": all(b < 128 for b in dati),
    "max_line": max(len(riga) for riga in dati.split(b"\r\n")),
    "bare_lf": dati.replace(b"\r\n", b"").count(b"\n"),
    "defects": [repr(d) for d in messaggio.defects],
    "parts": [],
}
for parte in messaggio.iter_parts():
    voce = {
        "type": parte.get_content_type(),
        "cte": parte["Content-Transfer-Encoding"],
        "defects": [repr(d) for d in parte.defects],
    }
    if parte.get_content_type() == "text/plain":
        voce["charset"] = parte.get_content_charset()
        voce["text"] = parte.get_content()
    else:
        voce["filename"] = parte.get_filename()
        voce["data"] = base64.b64encode(parte.get_payload(decode=True)).decode("ascii")
    risultato["parts"].append(voce)

sys.stdout.buffer.write(json.dumps(risultato, ensure_ascii=True).encode("ascii"))

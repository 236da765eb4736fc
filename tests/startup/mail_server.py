"""Loopback mail servers for the mail tests.

usage: mail_server.py LOGFILE POP3USER POP3PASSWORD [CERT KEY]

Listens on 127.0.0.1 with an SMTP server (aiosmtpd) and a small POP3
responder, each on a free port (or on the ports "POP3 SMTP" that the
environment's MAIL_SERVER_PORTS names, as a server that comes back), besides
a port that accepts connections and
never says a word and one that refuses them; prints
"READY <pop3 port> <smtp port> <silent port> <closed port>".
Every POP3 command, every POP3 login and every mail received is appended to
LOGFILE as one JSON line; mails are decoded with the standard library's MIME parser, so what the
test reads is what a mail client shows. Recipients starting with "nobody@"
are refused with 550. Given a certificate and its key, both servers offer
TLS (POP3 STLS, SMTP STARTTLS) and SMTP takes no mail without it.
"""
import asyncio
import email
import email.policy
import json
import os
import socket
import ssl
import sys

from aiosmtpd.smtp import SMTP

LOG, USER, PASSWORD = sys.argv[1], sys.argv[2], sys.argv[3]
TLS = None
if len(sys.argv) > 5:
    TLS = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
    TLS.load_cert_chain(sys.argv[4], sys.argv[5])


def log(entry):
    with open(LOG, "a", encoding="utf-8") as f:
        f.write(json.dumps(entry, ensure_ascii=False) + "\n")


class Handler:
    async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
        if address.startswith("nobody@"):
            return "550 5.1.1 no such user here"
        envelope.rcpt_tos.append(address)
        return "250 OK"

    async def handle_DATA(self, server, session, envelope):
        msg = email.message_from_bytes(envelope.original_content, policy=email.policy.default)
        log({
            "kind": "mail",
            "helo": session.host_name,
            "from": envelope.mail_from,
            "tls": session.ssl is not None,
            "to": envelope.rcpt_tos,
            "header_to": str(msg["To"]),
            "header_from": str(msg["From"]),
            "subject": str(msg["Subject"]),
            "content_type": msg.get_content_type(),
            "charset": msg.get_content_charset(),
            "body": msg.get_content(),
        })
        return "250 OK"


async def pop3(reader, writer):
    def say(line):
        writer.write(line.encode() + b"\r\n")

    say("+OK ready")
    user = None
    tls = False
    try:
        while True:
            raw = await reader.readline()
            if not raw:
                break
            line = raw.decode("utf-8", "replace").strip()
            log({"kind": "pop3_command", "line": line, "tls": tls})
            words = line.split(" ", 1)
            cmd, arg = words[0].upper(), (words[1] if len(words) > 1 else "")
            if cmd == "CAPA":
                say("+OK\r\nUSER\r\n" + ("STLS\r\n" if TLS and not tls else "") + ".")
            elif cmd == "STLS" and TLS and not tls:
                say("+OK begin TLS")
                await writer.drain()
                await writer.start_tls(TLS)
                tls = True
                continue
            elif cmd == "USER":
                user = arg
                say("+OK")
            elif cmd == "PASS":
                ok = user == USER and arg == PASSWORD
                log({"kind": "pop3", "user": user, "ok": ok, "tls": tls})
                say("+OK logged in" if ok else "-ERR [AUTH] invalid user name or password")
            elif cmd == "NOOP":
                say("+OK")
            elif cmd == "QUIT":
                say("+OK bye")
                break
            else:
                say("-ERR unknown command")
            await writer.drain()
    finally:
        writer.close()


async def main():
    loop = asyncio.get_running_loop()
    pop_port, smtp_port = (int(p) for p in os.environ.get("MAIL_SERVER_PORTS", "0 0").split())
    smtp = await loop.create_server(
        lambda: SMTP(Handler(), hostname="mail.test", tls_context=TLS, require_starttls=TLS is not None),
        "127.0.0.1", smtp_port)
    pop = await asyncio.start_server(pop3, "127.0.0.1", pop_port)
    # The system completes the connections; nobody ever accepts them.
    silent = socket.socket()
    silent.bind(("127.0.0.1", 0))
    silent.listen(8)
    # Bound but not listening: connections are refused.
    closed = socket.socket()
    closed.bind(("127.0.0.1", 0))
    print("READY", pop.sockets[0].getsockname()[1], smtp.sockets[0].getsockname()[1],
          silent.getsockname()[1], closed.getsockname()[1], flush=True)
    await asyncio.Event().wait()


asyncio.run(main())

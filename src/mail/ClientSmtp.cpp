// SPDX-License-Identifier: GPL-3.0-or-later
#include "mail/ClientSmtp.h"

#include "mail/rete/ModuloRete.h"
#include "platform/ModuloProgramma.h"

#include <QTimer>

namespace {

// Stands in for the network module when it cannot be opened: every Open fails, later,
// through the event loop, with the reason in ultimoErrore and rispostaServer.
class ClientSenzaRete : public ClientSmtp
{
  public:
    // The reason is kept for the life of the object, because an Open may come long after the
    // failure.
    ClientSenzaRete(QString motivo, QObject *parent) : ClientSmtp(parent), m_motivo(std::move(motivo)) {}
    bool connesso() const override { return false; }
    void Open() override { fallisci(Richiesta::Open, kErroreConnessione); }
    void Mail() override { fallisci(Richiesta::Mail, kErroreStato); }
    // There is no connection to close, so Quit reports success, but it still answers with a
    // RequestDone for a caller that waits for one.
    void Quit() override { fallisci(Richiesta::Quit, 0); }
    QString improntaServer() const override { return {}; }

  private:
    void fallisci(Richiesta richiesta, int errore)
    {
        Password.fill(u'\0');
        Password.clear();
        // Shown as the detail of the failure, where a server's reply would be.
        m_ultimoErrore = m_motivo;
        m_risposta = m_motivo;
        // A zero timer fires after the caller has returned to the event loop. With `this` as its
        // context, it is dropped if the client is destroyed first.
        QTimer::singleShot(0, this, [this, richiesta, errore] { emit RequestDone(richiesta, errore); });
    }
    QString m_motivo;
};

} // namespace

ClientSmtp::ClientSmtp(QObject *parent) : QObject(parent) {}

ClientSmtp::~ClientSmtp() = default;

// Gets the client from the network module, by a direct call when it is linked in, otherwise
// through a function looked up by name. ModuloMail passes no parent, which leaves the unique_ptr
// as sole owner.
std::unique_ptr<ClientSmtp> ClientSmtp::crea(QObject *parent)
{
#ifdef VELBORA_RETE_COLLEGATA
    return std::unique_ptr<ClientSmtp>(velbora_rete_client_smtp(parent));
#else
    QString motivo;
    // The lookup yields a generic function pointer, which must be cast back to its real signature
    // before the call.
    if (QFunctionPointer f = ModuloProgramma::funzione(ModuloRete::kNome, ModuloRete::kClientSmtp, motivo))
        return std::unique_ptr<ClientSmtp>(reinterpret_cast<FunzioneClientSmtp>(f)(parent));
    return std::make_unique<ClientSenzaRete>(motivo, parent);
#endif
}

std::optional<quint16> ClientSmtp::portaServizio(const QString &testo)
{
    const QString t = testo.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    bool numero = true;
    // Counts ASCII digits only: "+25" is taken for a service name and finds no match.
    for (const QChar c : t)
        numero = numero && c >= u'0' && c <= u'9';
    if (numero) {
        bool ok = false;
        const uint porta = t.toUInt(&ok);
        // The range is checked before narrowing: 70000 would otherwise turn into port 4464.
        if (ok && porta >= 1 && porta <= 65535)
            return quint16(porta);
        return std::nullopt;
    }
    static const struct
    {
        const char *nome;
        quint16 porta;
    } servizi[] = {{"smtp", 25}, {"submission", 587}, {"smtps", 465}};
    for (const auto &s : servizi)
        if (t.compare(QLatin1String(s.nome), Qt::CaseInsensitive) == 0)
            return s.porta;
    return std::nullopt;
}

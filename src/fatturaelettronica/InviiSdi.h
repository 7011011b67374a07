// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "data/Table.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

// The electronic invoices sent to the exchange system (SdI) and the receipts it sends back.
// The sent files and the receipts are kept in FattureElettroniche/ of the data folder, beside
// a small table (Invii.DAT) with one row per file sent: the invoice it holds, when it was
// sent, and the state the last receipt gave it.
namespace InviiSdi {

inline const QString kTabella = QStringLiteral("Invii.DAT");

// The states shown to the user.
inline const QString kNonInviata = QStringLiteral("Non inviata");
inline const QString kInviata = QStringLiteral("Inviata");
inline const QString kConsegnata = QStringLiteral("Consegnata");
inline const QString kNonConsegnata = QStringLiteral("Non consegnata");
inline const QString kScartata = QStringLiteral("Scartata");
inline const QString kAccettata = QStringLiteral("Accettata");
inline const QString kRifiutata = QStringLiteral("Rifiutata");
inline const QString kTerminiDecorsi = QStringLiteral("Termini decorsi");
inline const QString kNonRecapitabile = QStringLiteral("Non recapitabile");

QList<FieldDef> campi();

// One receipt or notice of the exchange system.
struct Ricevuta
{
    enum class Tipo { Consegna, Scarto, MancataConsegna, Esito, Attestazione, DecorrenzaTermini };
    struct ErroreSdi
    {
        QString codice;
        QString descrizione;
    };
    Tipo tipo = Tipo::Consegna;
    QString nomeFile;        // the name of the file sent, which it answers
    QString identificativo;  // the number the exchange system gave the file
    QDateTime data;          // of delivery, or of receipt by the system
    QString esito;           // EC01 or EC02, for an outcome
    QString descrizione;
    QList<ErroreSdi> errori; // of a rejection
};

// Reads a receipt file; empty, with the reason in `motivo`, when it is not one the schema
// of the exchange system's messages accepts.
std::optional<Ricevuta> leggiRicevuta(const QByteArray &xml, QString *motivo);

// The state a receipt gives the file it answers.
QString stato(const Ricevuta &ricevuta);

// The errors of a rejection for the user, one line each.
QString testoErrori(const Ricevuta &ricevuta);

// The table of one data folder, read when made (a missing file is an empty table).
class Archivio
{
  public:
    // `cartellaDati` with its final separator. Throws Errore when the table cannot be read.
    explicit Archivio(const QString &cartellaDati);

    QString cartella() const; // FattureElettroniche/, with its final separator
    const Table &tabella() const { return m_tabella; }

    // Writes the file to be sent into the folder, and its row as "Non inviata": a send cut
    // short leaves both. Throws Errore when either cannot be written.
    void registraFile(const QString &nomeFile, const QByteArray &byte, int numero, const QDate &data,
                      const QString &denominazione);
    // The file went to the mail server today: "Inviata". Throws Errore on a failed save.
    void registraInvio(const QString &nomeFile, const QDate &oggi);

    struct Esito
    {
        int numero = 0;
        QDate data;
        QString stato;
    };
    // Matches the receipt to the file sent, keeps it in the folder under `nomeRicevuta`
    // and records the state (a receipt that came before a later one does not take the
    // state back). Throws Errore when no file sent matches it or a write fails.
    Esito registraRicevuta(const Ricevuta &ricevuta, const QString &nomeRicevuta, const QByteArray &byte);

    struct Invio
    {
        QString nomeFile;
        QDate dataInvio;
        QString stato;
        QString ricevuta; // the kept receipt's file name, empty before any
        QDate dataRicevuta;
    };
    // The last file sent for the invoice of that number and year.
    std::optional<Invio> ultimoInvio(int numero, int anno) const;

  private:
    int riga(const QString &nomeFile) const;
    void salva();

    QString m_cartellaDati;
    Table m_tabella;
};

} // namespace InviiSdi

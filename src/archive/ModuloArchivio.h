// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <functional>
#include <memory>

class FatturaMostrata;
class Interazione;
class QWidget;
class Registro;
class TDC;
class TFormCaricaFattura;

// The invoice archive: the load dialog FormCaricaFattura (created at start-up, living
// for the whole run), deletion with renumbering, and the ZIP backup.
class ModuloArchivio
{
public:
    // Creates the dialogs; never throws.
    // The dialogs and messages are the children of `finestra`.
    ModuloArchivio(TDC &dc, Interazione &ui, Registro &registro, const QString &cartellaDati,
                   FatturaMostrata &fattura, QWidget *finestra);
    ~ModuloArchivio();

    // Start-up creation steps that may fail (errors throw Errore; start-up reports them).
    void avvio();

    void mostraCaricaFattura(); // PulsanteCarica (after the main window deleted the e-mail PDF)
    void importaArchivio();     // PopupImportaArchivio
    void esportaArchivio();     // PopupEsportaArchivio
    // At start: the invoice shown when the program last ended, if it is still stored.
    void riapriUltimaFattura();
    // The close step at the end of the program (the load dialog has none: it hides).
    bool chiudi();

    std::unique_ptr<TFormCaricaFattura> FormCaricaFattura;
    // Reads the customer and article registers again from their files, as their dialogs
    // do at start-up (after a restored backup).
    std::function<void()> ricaricaRegistri;

private:
    // The three master tables from their files, each only when its file exists; after the
    // data was replaced (`sostituiti`) a table whose file is gone is emptied.
    void ricaricaTabelle(bool sostituiti);
    // Reads the prepared master tables; throws Errore when one is damaged.
    void controllaTabelle();
    void errore(const QString &testo);

    TDC &m_dc;
    Interazione &m_ui;
    Registro &m_registro;
    const QString m_cartellaDati;
    QWidget *m_finestra;
};

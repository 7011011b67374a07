// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <memory>

class TFormCaricaFattura;
class Velbora;

// The invoice archive: the load dialog FormCaricaFattura (created at start-up, living
// for the whole run), deletion with renumbering, and the ZIP backup.
class ModuloArchivio
{
public:
    // Creates the dialogs; never throws.
    explicit ModuloArchivio(Velbora &programma);
    ~ModuloArchivio();

    // Start-up creation steps that may fail (errors throw Errore; start-up reports them).
    void avvio();

    void mostraCaricaFattura(); // PulsanteCarica (after the main window deleted the e-mail PDF)
    void importaArchivio();     // PopupImportaArchivio
    void esportaArchivio();     // PopupEsportaArchivio
    // The close step at the end of the program (the load dialog has none: it hides).
    bool chiudi();

    std::unique_ptr<TFormCaricaFattura> FormCaricaFattura;

private:
    // The three master tables from their files, each only when its file exists; after the
    // data was replaced (`sostituiti`) a table whose file is gone is emptied.
    void ricaricaTabelle(bool sostituiti);
    // Reads the prepared master tables; throws Errore when one is damaged.
    void controllaTabelle();
    void errore(const QString &testo);

    Velbora &m_programma;
};

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QString>

class QWidget;

// Keeps every text field of the program to the characters the files can hold. Installed once
// on the application, it watches every QLineEdit (editable combo boxes' too), QPlainTextEdit
// and QTextEdit, but not password fields (the keychain holds any text) nor the line edits of
// spin and date boxes, which take digits only. A character outside Windows-1252 that is
// typed, pasted (keys, middle button, context menu) or dropped does not enter the field,
// nothing else of the field changes, and a note beside the field names it without stopping
// the typing. A field that may hold any text sets the property kTestoLibero to true.
// It also keeps a field to the characters its stored field holds, counted as the file counts
// them: a line edit's maxLength(), or the limit given to a multi-line field with limita(),
// where a line break is stored as two characters. Typing beyond it is refused with a note;
// a paste keeps the part that fits and the note says so.
class FiltroCp1252 : public QObject
{
    Q_OBJECT
public:
    static constexpr const char *kTestoLibero = "velboraTestoLibero";
    static constexpr const char *kMassimo = "velboraMassimo";

    // Installs the filter on the application (once; later calls do nothing).
    static void installa();

    // "Il carattere "Ł" non può essere salvato: usare una lettera senza segni particolari,
    // ad esempio "L"."; a character with no plain letter behind it gets the first sentence.
    static QString nota(const QString &carattere);

    // The note last shown, and the field it was shown beside (for the status of a dialog).
    static QString ultimaNota();

    // "Il testo può avere al massimo 254 caratteri"; when a paste kept the first `tenuti`,
    // the note says so.
    static QString notaLunghezza(int massimo, int tenuti = -1);
    // At most `massimo` characters in a multi-line field, its line breaks counting two.
    static void limita(QWidget *campo, int massimo);
    // The characters `testo` takes in `campo`'s stored field.
    static int lunghezza(const QWidget *campo, const QString &testo);

protected:
    bool eventFilter(QObject *oggetto, QEvent *evento) override;

private:
    explicit FiltroCp1252(QObject *parent) : QObject(parent) {}
    // True when `testo` may enter `campo`; otherwise shows the note and gives false.
    static bool ammesso(QWidget *campo, const QString &testo);
    // The characters that still fit once the selection is replaced; -1 for no limit.
    static int spazio(QWidget *campo);
    // The paste of `testo`, whole or the part that fits; true when the filter did it.
    static bool incollaQuantoEntra(QWidget *campo, const QString &testo);
    static void mostraNota(QWidget *campo, const QString &nota);
    static bool menuContestuale(QWidget *campo, QObject *destinatario, QEvent *evento);
};

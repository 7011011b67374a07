// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStringList>
#include <QValidator>

class QAbstractItemModel;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableView;
class QWidget;
class TDC;
struct FieldDef;

// Pieces the master-data dialogs share.
namespace Anagrafiche {

// The help panel Aiuto: the lines as given (their blanks matter), read-only and disabled
// on a sunken panel.
QPlainTextEdit *creaAiuto(QWidget *parent, const QStringList &righe);
// Lays out a read-only text's lines unwrapped, and makes the panel at least large enough
// for all of them.
void adattaAlTesto(QPlainTextEdit *pannello);

// A button that Enter in an edit field does not press: these dialogs have no default
// button, and an accidental Enter must not add or save anything.
QPushButton *creaPulsante(QWidget *parent, const QString &nome, const QString &testo);

QLineEdit *creaEdit(QWidget *parent, const QString &nome, int lunghezzaMassima = 0);
// Keeps a text field (line edit, editable combo box, multi-line field) to the characters of
// the stored text field `nome` of `campi`.
void limitaAlCampo(QWidget *campo, const QList<FieldDef> &campi, const QString &nome);
QLabel *creaEtichetta(QWidget *parent, const QString &testo, QWidget *compagno);

// The list Griglia over `modello`: whole rows, one at a time, read-only, columns the
// user can resize, no row numbers.
QTableView *creaGriglia(QWidget *parent, QAbstractItemModel *modello);

// CartellaProgramma + "Data", made (one level, private) when missing. A failure to make it is not
// reported here: it shows up as the error of the save that follows.
QString cartellaDati(const TDC &dc);

// Turns what is typed into upper case (the province abbreviation).
class ValidatoreMaiuscole : public QValidator
{
    Q_OBJECT
public:
    using QValidator::QValidator;
    State validate(QString &input, int &pos) const override;
    void fixup(QString &input) const override;
};

} // namespace Anagrafiche

// SPDX-License-Identifier: GPL-3.0-or-later
#include "masterdata/Comuni.h"

#include "modulodati/TDC.h"
#include "platform/FiltroCp1252.h"
#include "platform/Riservatezza.h"

#include <QComboBox>

#include <algorithm>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <QPushButton>
#include <QTableView>

namespace Anagrafiche {

// Builds the widgets of the master-data dialogs with common settings, and provides their text
// limits, upper-case input and data folder. Each widget is created under the given parent, which
// then owns it. Sizes are measured from the font at the moment of the call, so a font changed
// afterwards is not followed. creaEdit takes its limit as a number, while limitaAlCampo looks it
// up in the field definitions and also handles combo boxes and multi-line fields.
QPlainTextEdit *creaAiuto(QWidget *parent, const QStringList &righe)
{
    auto *aiuto = new QPlainTextEdit(parent);
    aiuto->setObjectName(QStringLiteral("Aiuto"));
    aiuto->setPlainText(righe.join(u'\n'));
    aiuto->setReadOnly(true);
    aiuto->setEnabled(false);
    aiuto->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    aiuto->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    aiuto->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    aiuto->setFocusPolicy(Qt::NoFocus);
    // The lines were set for a small dialog font; a smaller one keeps them on few lines.
    QFont f = aiuto->font();
    f.setPointSizeF(f.pointSizeF() * 0.85);
    aiuto->setFont(f);
    aiuto->document()->setDocumentMargin(2);
    // Comes last because it measures with the font, frame and margin set above.
    adattaAlTesto(aiuto);
    return aiuto;
}

void adattaAlTesto(QPlainTextEdit *pannello)
{
    // Each given line reads whole on a line of its own: no wrapping, and room for all of them.
    pannello->setLineWrapMode(QPlainTextEdit::NoWrap);
    const QFontMetrics fm(pannello->font());
    const QStringList righe = pannello->toPlainText().split(u'\n');
    int larghezza = 0;
    for (const QString &riga : righe)
        larghezza = std::max(larghezza, fm.horizontalAdvance(riga));
    // Frame and document margin count on both sides, plus 6 spare pixels: a frame of 1 and a
    // margin of 2 give 2 * (1 + 2) + 6 = 12.
    const int bordo = 2 * (pannello->frameWidth() + int(pannello->document()->documentMargin())) + 6;
    pannello->setMinimumSize(larghezza + bordo, int(righe.size()) * fm.lineSpacing() + bordo);
}

QPushButton *creaPulsante(QWidget *parent, const QString &nome, const QString &testo)
{
    auto *p = new QPushButton(testo, parent);
    p->setObjectName(nome);
    // Inside a QDialog buttons are auto-default from the start, so clearing the default flag alone
    // would still let Enter press one.
    p->setAutoDefault(false);
    p->setDefault(false);
    return p;
}

QLineEdit *creaEdit(QWidget *parent, const QString &nome, int lunghezzaMassima)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(nome);
    // Zero or less sets no limit and leaves Qt's own.
    if (lunghezzaMassima > 0)
        e->setMaxLength(lunghezzaMassima);
    // A short code is seen whole at the default font, with room for the warning sign a
    // note puts inside the field.
    if (lunghezzaMassima > 0 && lunghezzaMassima <= 40) {
        const QFontMetrics fm = e->fontMetrics();
        // The widest usual letter stands for each character, and the font height for the sign.
        // With an M of 10 pixels and a height of 16, five characters ask for 50 + 16 + 16 = 82.
        e->setMinimumWidth(fm.horizontalAdvance(QString(lunghezzaMassima, u'M')) + fm.height() + 16);
    }
    return e;
}

void limitaAlCampo(QWidget *campo, const QList<FieldDef> &campi, const QString &nome)
{
    int massimo = 0;
    for (const FieldDef &d : campi)
        if (d.name == nome && d.type == FieldType::String)
            massimo = d.size;
    // A name that is missing from `campi`, or whose field is not a text, leaves the widget
    // unlimited.
    if (massimo <= 0)
        return;
    // The limit belongs to the combo box's inner line edit. One that is not editable has none:
    // `campo` becomes null and both branches below are skipped.
    if (auto *c = qobject_cast<QComboBox *>(campo))
        campo = c->lineEdit();
    if (auto *e = qobject_cast<QLineEdit *>(campo))
        e->setMaxLength(massimo);
    else if (campo)
        FiltroCp1252::limita(campo, massimo);
}

QLabel *creaEtichetta(QWidget *parent, const QString &testo, QWidget *compagno)
{
    auto *l = new QLabel(testo, parent);
    // An "&" in the text makes a shortcut that moves the focus to `compagno`.
    l->setBuddy(compagno);
    return l;
}

QTableView *creaGriglia(QWidget *parent, QAbstractItemModel *modello)
{
    auto *griglia = new QTableView(parent);
    griglia->setObjectName(QStringLiteral("Griglia"));
    griglia->setModel(modello);
    griglia->setSelectionBehavior(QAbstractItemView::SelectRows);
    griglia->setSelectionMode(QAbstractItemView::SingleSelection);
    griglia->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Sorting starts off; a dialog whose model can sort turns it on itself, as DialogoArchivio
    // does.
    griglia->setSortingEnabled(false);
    griglia->setWordWrap(false);
    griglia->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    griglia->horizontalHeader()->setStretchLastSection(false);
    griglia->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    griglia->verticalHeader()->setDefaultSectionSize(griglia->fontMetrics().height() + 4);
    griglia->verticalHeader()->setVisible(false);
    return griglia;
}

QString cartellaDati(const TDC &dc)
{
    // The program folder must already end with a separator, while the path returned does not:
    // callers add their own before a file name.
    const QString cartella = dc.cartellaProgramma() + QStringLiteral("Data");
    if (!QDir(cartella).exists())
        Riservatezza::creaCartella(cartella);
    return cartella;
}

QValidator::State ValidatoreMaiuscole::validate(QString &input, int &) const
{
    // The text is changed in place and accepted whatever it is, so typing "rm" shows "RM" and no
    // key is refused.
    input = input.toUpper();
    return Acceptable;
}

void ValidatoreMaiuscole::fixup(QString &input) const { input = input.toUpper(); }

} // namespace Anagrafiche

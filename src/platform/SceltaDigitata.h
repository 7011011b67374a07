// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QStringList>

class QComboBox;
class QEvent;
class QLineEdit;
class QListWidget;

// Picking a register entry by typing into an editable combo box: the entries whose name
// starts with what is typed (in any case), then those with a word that starts with it,
// each group sorted by name, in a list under the field with the first one selected.
// Up and Down move in the list, Return or Tab take the selected entry as choosing it from
// the combo box does, Esc closes the list and keeps what was typed. F4 or Alt+Down opens
// every entry, sorted by name, on the one that matches what is typed.
class SceltaDigitata : public QObject
{
    Q_OBJECT
  public:
    SceltaDigitata(QComboBox *campo, QObject *parent = nullptr);

    // The register's names, in any order; the combo box's own list is filled sorted.
    void impostaNomi(const QStringList &nomi);

    // The list under the field (hidden when closed), for tests.
    QListWidget *elenco() const { return m_elenco; }

    // The names that match `testo`, in the order the list shows them.
    static QStringList corrispondenze(const QStringList &nomiOrdinati, const QString &testo);

  protected:
    bool eventFilter(QObject *obj, QEvent *event) override;

  private:
    void digitato(const QString &testo);
    void apri(const QStringList &voci, int corrente);
    void chiudi();
    void prendi();
    void sposta(int passi);

    QComboBox *m_campo;
    QLineEdit *m_edit;
    QListWidget *m_elenco;
    QStringList m_nomi; // sorted by name
};

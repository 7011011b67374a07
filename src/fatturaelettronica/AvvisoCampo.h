// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QString>
#include <functional>

class QAction;
class QLineEdit;

// A warning sign inside a field whose value is not a valid identifier, with the reason as
// its tip. The value may still be stored (old data, foreign parties); the electronic
// invoice refuses it. An empty field shows nothing.
class AvvisoCampo : public QObject
{
    Q_OBJECT
public:
    // `cosa` opens the warning ("Partita IVA non valida"), the reason follows in
    // brackets; `controllo` gives the reason or an empty
    // text; `applicabile`, when given, says whether the check applies now (Italy only).
    AvvisoCampo(QLineEdit *campo, const QString &cosa, QString (*controllo)(const QString &),
                std::function<bool()> applicabile = {});

    // Checks again, for instance when the nation changes.
    void aggiorna();
    // The warning shown, or an empty text.
    QString testo() const;
    QAction *azione() const { return m_azione; }

private:
    QLineEdit *m_campo;
    QString m_cosa;
    QString (*m_controllo)(const QString &);
    std::function<bool()> m_applicabile;
    QAction *m_azione;
};

// True when a nation field is empty or IT.
bool nazioneItalia(const QLineEdit *nazione);

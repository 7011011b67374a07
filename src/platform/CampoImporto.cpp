// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/CampoImporto.h"

#include "platform/NotaCampo.h"
#include "platform/FormeTesto.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>

namespace {

// Checks an amount field when the user leaves it and again when a command asks, through a watcher
// object that hangs below the field. Both routes end in leggi(), which rewrites a readable amount
// in plain form or shows the note. A field that never went through prepara() has no watcher, and
// controlla() lets it pass.
const QString kNome = QStringLiteral("CampoImporto");

class Sorveglianza : public QObject
{
  public:
    Sorveglianza(QLineEdit *campo, CampoImporto::Nota nota) : QObject(campo), m_campo(campo), m_nota(std::move(nota))
    {
        setObjectName(kNome);
        campo->installEventFilter(this);
        connect(campo, &QLineEdit::editingFinished, this, [this] { leggi(); });
    }

    // True when the text is empty or an amount; the amount is left in plain form.
    bool leggi()
    {
        const QString testo = m_campo->text();
        if (testo.isEmpty())
            return true;
        const auto semplice = FormeTesto::testoImportoSemplice(testo);
        if (semplice && FormeTesto::leggiNumero(*semplice)) {
            // "1.234,56" is replaced by "1234,56"; text already plain is not set again, so the
            // cursor stays where it was.
            if (*semplice != testo)
                m_campo->setText(*semplice);
            return true;
        }
        NotaCampo::mostra(m_campo, m_nota(testo));
        return false;
    }

  protected:
    bool eventFilter(QObject *obj, QEvent *event) override
    {
        if (obj == m_campo && event->type() == QEvent::KeyPress) {
            // Swallowing the key keeps the focus in the field; a readable amount lets Tab go on as
            // usual.
            const auto *k = static_cast<QKeyEvent *>(event);
            if ((k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab) && !leggi())
                return true;
        }
        return QObject::eventFilter(obj, event);
    }

  private:
    QLineEdit *m_campo;
    CampoImporto::Nota m_nota;
};

} // namespace

namespace CampoImporto {

void prepara(QLineEdit *campo, Nota nota)
{
    // The field is the watcher's parent and deletes it.
    new Sorveglianza(campo, std::move(nota));
}

bool controlla(QLineEdit *campo)
{
    // Sorveglianza has no Q_OBJECT, so it is found by object name; the cast relies on no other
    // direct child bearing that name.
    auto *s = static_cast<Sorveglianza *>(campo->findChild<QObject *>(kNome, Qt::FindDirectChildrenOnly));
    if (!s || s->leggi())
        return true;
    campo->setFocus();
    return false;
}

} // namespace CampoImporto

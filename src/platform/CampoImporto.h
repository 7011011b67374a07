// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <functional>

class QLineEdit;

// An amount field: it takes the amount as the program prints it ("1.234,56", "€ 12,50")
// and, when it is left, keeps it in the plain form the tables store ("1234,56"). A text
// that cannot be read stays as typed with a note beside the field, and Tab waits until
// it is mended.
namespace CampoImporto {

// The note for an unreadable text, from that text.
using Nota = std::function<QString(const QString &)>;

void prepara(QLineEdit *campo, Nota nota);
// What a command does before it reads the field: true when the field is empty or holds
// an amount (now in plain form); otherwise the note is shown and the focus goes there.
bool controlla(QLineEdit *campo);

} // namespace CampoImporto

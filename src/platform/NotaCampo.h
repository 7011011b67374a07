// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

class QLineEdit;
class QWidget;

// A note beside a field that says, in the user's words, what is wrong with what was typed:
// a warning sign inside the field with the note as its tip, and the same note as a balloon
// below the field when it appears. It goes as soon as the text changes, so a mended value
// never carries an old note.
namespace NotaCampo {

void mostra(QLineEdit *campo, const QString &testo);
void togli(QLineEdit *campo);
// The note shown beside the field (an editable combo box: its edit part), or an empty text.
QString testo(const QWidget *campo);

} // namespace NotaCampo

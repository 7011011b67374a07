// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

class QFileDevice;

// The user's invoices, customers and tax codes are for the user alone. On Linux and the
// other Unix systems the folders the program makes for its data are open to their owner only
// (0700) and its data files readable and writable by their owner only (0600). On Windows the
// user's profile already keeps other users out through its access lists, which the program
// leaves as they are: there these functions only make folders and change nothing else.
// A file system without Unix permissions (a FAT memory stick) is no error: the data is simply
// as open as that medium allows.
namespace Riservatezza {

// Makes `cartella` with its missing parents, each one private. True when it is a folder
// afterwards (made now or before).
bool creaCartella(const QString &cartella);

// Makes an open file private; called before any byte goes into it.
void rendiRiservato(QFileDevice &file);

// Makes a folder or file already there private (the per-user data folder of an older run);
// links are left alone.
void rendiRiservato(const QString &percorso);

// Closes to other users what an older version left open in `cartellaDati`: Data/ and
// Fatture/ with everything below them, MailText.txt and the e-mail PDFs. The data folder
// itself is not touched: it may be the program's own folder or one the user chose.
// A folder that only its owner may enter keeps what it holds private whatever its modes,
// so only below a folder that was open are the files looked at, once.
void proteggiDati(const QString &cartellaDati);

// True when `percorso` lies in `cartella` or below it (by their real places, links resolved
// where they exist). A file the user saves there is private like the program's own.
bool dentro(const QString &percorso, const QString &cartella);

} // namespace Riservatezza

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// The version of this build: the version the program is named by ("2.2") and, as third
// number, the commits made since it was set.
QString versioneProgramma();

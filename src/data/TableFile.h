// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The table file in both directions: reading (with the format's description) and writing.
#include "data/TableReader.h"
#include "data/TableWriter.h"

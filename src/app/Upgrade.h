#pragma once
// Brings the data of an older version up to the current data version. The
// engine has already given fields new to a table their zero values; each
// step gives them their proper values. Nothing is committed here: start-up
// commits the whole chain at once, so a chain cut short runs again next time.
#include "data/Records.h"
#include "platform/db/Cursor.h"

// The data version of this program; a new file starts at it.
constexpr int currentDataVersion = 30014;

// Runs every step above the settings record's version on the update cursor's
// current record; a file at the current version or above is not touched.
void upgradeData(dbCursor<Config>& config);

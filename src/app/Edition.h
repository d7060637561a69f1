#pragma once
#include "common/Globals.h"

// The main window's title of this edition.
const char* editionTitle();

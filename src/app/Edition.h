#pragma once
// 0: lending and sales; 1: lending only. Each executable defines it.
extern int editionCode;

// The main window's title of this edition.
const char* editionTitle();

#pragma once
// Values of the running program that every screen reads.
#include <string>

// 0: lending and sales; 1: lending only. Each executable defines it.
extern int editionCode;
// The lending-only edition: no stock-in and no sales.
inline bool isLendingOnly() { return editionCode == 1; }
// The shop's name (from the settings record at start-up); heads the captions.
extern std::string shopName;
// The current folder at start-up: base of the data file and the automatic backups.
extern std::string startFolder;

// The caption of a main screen: the shop name, "- " and the screen's title.
std::string screenCaption(const std::string& title);

// Opens a help page of the folder help under the database folder with the
// shell when the file exists; nothing happens otherwise.
void openHelpPage(const std::string& page);

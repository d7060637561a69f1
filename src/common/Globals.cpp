#include "common/Globals.h"

#include "data/Database.h"
#include "platform/forms/ModalHost.h"

#include <filesystem>

std::string shopName;
std::string startFolder;

std::string screenCaption(const std::string& title) { return shopName + "- " + title; }

void openHelpPage(const std::string& page) {
    std::string path = database.folder + "/help/" + page;
    std::error_code ec;
    if (std::filesystem::is_regular_file(path, ec)) shellOpenFile(path);
}

#include "support/ShopFolder.h"

#include "platform/os/Clock.h"
#include "support/ModalScript.h"

#include <fstream>
#include <sstream>

#include <cstdlib>

void ShopFolderTest::SetUp() {
    previous = std::filesystem::current_path();
    std::string tmpl = (std::filesystem::temp_directory_path() / "kavor-shop-XXXXXX").string();
    char* made = mkdtemp(tmpl.data());
    ASSERT_NE(made, nullptr);
    folder = made;
    std::filesystem::current_path(folder);
    setClock(2026, 12, 14, 10, 0, 0);
}

void ShopFolderTest::TearDown() {
    setTestClock(std::nullopt);
    std::filesystem::current_path(previous);
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
}

void ShopFolderTest::setClock(int year, int month, int day, int hour, int minute, int second) {
    setTestClock(LocalTime{year, month, day, hour, minute, second, 0});
}

void ShopFolderTest::writeFile(const std::string& name, const std::string& bytes) const {
    std::ofstream f(folder / name, std::ios::binary);
    f << bytes;
}

std::string ShopFolderTest::readFile(const std::string& name) const {
    std::ifstream f(folder / name, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

std::string ShopFolderTest::addHelpPage(const std::string& page) const {
    std::filesystem::create_directories(folder / "help");
    writeFile("help/" + page, "<html></html>");
    return ModalScript::fileUrl(path("help/" + page));
}

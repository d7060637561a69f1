// Writes a few genuine label sheet files as the fuzzer's starting corpus.
#include "printing/LabelSheet.h"

#include <cstdio>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: fuzz_label_seeds <corpus folder>\n");
        return 2;
    }
    fs::path corpus = argv[1];
    fs::create_directories(corpus);

    LabelSettings design;
    LabelSettings custom;
    custom.paper = customPaper;
    custom.pageWidth = 100;
    custom.pageHeight = 60;
    custom.cellWidth = 30;
    custom.cellHeight = 12;
    custom.printString = true;
    custom.lines = {"卡沃科技公司", "租書", "KAVOR"};
    LabelSettings ean;
    ean.codeFormat = 5;
    ean.prefix = "123";
    ean.start = 45;
    ean.pages = 3;
    LabelSettings advancing;
    advancing.prefix = "A";
    advancing.digits = 2;
    advancing.start = 98;
    advancing.codeFormat = 2;
    advancing.displayText = false;

    const struct {
        const char* name;
        const LabelSettings& settings;
    } seeds[] = {{"design", design}, {"custom", custom}, {"ean13", ean}, {"advancing", advancing}};
    for (const auto& seed : seeds)
        if (!writeLabelFile((corpus / seed.name).string(), seed.settings, LabelFonts{})) return 1;
    return 0;
}

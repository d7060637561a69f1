// Feeds arbitrary bytes to the label sheet file's reader and draws the page
// the screen's preview would draw from what it read: a damaged file must load
// as something a sheet can hold, never crash, hang or fill the memory.
#include "FuzzWorkspace.h"
#include "platform/print/PrintDocument.h"
#include "printing/Barcode.h"
#include "printing/LabelSheet.h"

#include <QGuiApplication>
#include <QImage>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    // Fonts are measured as the screen measures them, with no display.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static QGuiApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const ScratchFolder ws("kavor-fuzz-label");
    static const fs::path file = ws.root / "KavBarcode.cfg";
    put(file, std::string_view(reinterpret_cast<const char*>(data), size));
    LabelFonts fonts;
    LabelFontsRead read;
    const auto s = readLabelFile(file.string(), fonts, read);
    if (!s) std::abort();

    // The preview's page, as the screen prepares it.
    TZqBarcode symbol;
    symbol.SetModul(1);
    symbol.SetRatio(2);
    symbol.SetAngle(0);
    symbol.SetShowTextPosition(stpBottomCenter);
    symbol.SetShowText(s->displayText ? bcoCode : bcoNone);
    if (read.code) symbol.SetShowTextFont(FontChoice{qFont(fonts.code), clBlack});
    symbol.SetHeight(labelBarPixels(s->barHeight));
    symbol.SetTyp(labelFormatType(s->codeFormat));
    PrintDocument doc;
    setLabelPaper(doc, *s);
    QImage firstLabel(1, labelCopyPixels(s->cellHeight), QImage::Format_RGB32);
    LabelRun run{s->prefix, s->start};
    drawLabelPage(doc, *s, fonts, symbol, run, &firstLabel);
    return 0;
}

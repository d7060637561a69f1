// Feeds arbitrary bytes to the label sheet file's reader and draws the page
// the screen's preview would draw from what it read: a damaged file must load
// as something a sheet can hold, never crash, hang or fill the memory.
#include "platform/print/PrintDocument.h"
#include "printing/Barcode.h"
#include "printing/LabelSheet.h"

#include <QGuiApplication>
#include <QImage>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

struct Workspace {
    fs::path root, file;
    Workspace() {
        fs::path base = fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
        std::string tmpl = (base / "kavor-fuzz-label-XXXXXX").string();
        if (!mkdtemp(tmpl.data())) std::abort();
        root = tmpl;
        file = root / "KavBarcode.cfg";
    }
    ~Workspace() {
        std::error_code ec;
        fs::remove_all(root, ec);
    }
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    // Fonts are measured as the screen measures them, with no display.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static QGuiApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Workspace ws;
    {
        std::ofstream out(ws.file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
    }
    LabelFonts fonts;
    LabelFontsRead read;
    const auto s = readLabelFile(ws.file.string(), fonts, read);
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
    if (s->paper == customPaper)
        doc.setCustomPageSize(s->pageHeight, s->pageWidth);
    else
        doc.setPaperSize(static_cast<PaperSize>(s->paper));
    QImage firstLabel(1, labelCopyPixels(s->cellHeight), QImage::Format_RGB32);
    LabelRun run{s->prefix, s->start};
    drawLabelPage(doc, *s, fonts, symbol, run, &firstLabel);
    return 0;
}

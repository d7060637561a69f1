#pragma once
// The two receipt layouts as plain values: the roll layout kept in the one
// POSReceiptSetup record and the page (A4) layout kept in the one
// ReceiptSetup record, their design values, and the record read, inserted
// and stored. The layout screens show and read these; the builders draw them.
#include "platform/forms/Colors.h"
#include "platform/forms/LogFont.h"
#include "platform/print/PrintFont.h"

#include <QImage>

#include <string>
#include <vector>

struct POSReceiptSetup;
struct ReceiptSetup;

// A layout's font: the stored LOGFONT record and the colour beside it.
struct LayoutFont {
    LogFont font;
    TColor color = clWindowText;

    PrintFont print() const;
    bool operator==(const LayoutFont&) const = default;
};

// A design font of the layouts: the face "細明體" unless given.
LayoutFont layoutFont(int pixels, bool bold = false, bool big5 = false, const std::string& face = "細明體");

// A text of the layout with its top-left corner in mm; a top of 0 or less
// leaves it out.
struct LayoutText {
    std::string text;
    int top = 0;
    int left = 0;
    LayoutFont font;
    bool operator==(const LayoutText&) const = default;
};

// What both layouts have.
struct ReceiptLayout {
    LayoutText chinese, english, title;
    std::string foot;  // lines separated by CR LF
    int footLeft = 0;
    LayoutFont footFont;
    int tableTop = 0, tableLeft = 0;  // mm
    int tableHeight = 0;              // print pixels
    LayoutFont tableFont;
    double pageWidth = 0;  // mm
    int printer = -1;      // index into the printer list; -1 or past it: the default printer
    bool operator==(const ReceiptLayout&) const = default;
};

// The roll: its footer follows the content, 0 or less for footLeft leaves it out.
struct RollLayout : ReceiptLayout {
    RollLayout();  // the design values
    int idWidth = 160, productWidth = 25, quantityWidth = 40, priceWidth = 40;  // print pixels
    int charCount = 25;  // bytes of a name per table line
    bool operator==(const RollLayout&) const = default;
};

// The page: a logo, an address block, a footer at a fixed place.
struct PageLayout : ReceiptLayout {
    PageLayout();  // the design values
    LayoutText address;  // lines separated by CR LF, 4 mm apart
    int footTop = 120;   // 0 or less: no footer
    QImage image;        // the logo; null: none
    int imageTop = 5, imageLeft = 10;
    int row = 10;  // item rows the table always has; below 0 counts as 0
    double pageHeight = 145;
    bool operator==(const PageLayout&) const = default;
};

// The design values, with the current printer.
RollLayout rollLayoutDesign();
PageLayout pageLayoutDesign();

// Record to layout. A stored name width below 9 reads as 10; a logo that is
// not a JPEG picture raises JpegError.
RollLayout rollLayoutOf(const POSReceiptSetup& record);
PageLayout pageLayoutOf(const ReceiptSetup& record);
// Layout to record. A name width below 10 is stored as 10; the logo is
// stored as JPEG, or emptied when there is none.
void storeRollLayout(const RollLayout& layout, POSReceiptSetup& record);
void storePageLayout(const PageLayout& layout, ReceiptSetup& record);

// The stored layout, or the design one inserted into the open transaction
// (not committed) when there is no record.
RollLayout loadRollLayout();
PageLayout loadPageLayout();
// Stores the layout into the record, inserting it when there is none; nothing
// is committed.
void saveRollLayout(const RollLayout& layout);
void savePageLayout(const PageLayout& layout);

// The lines of a memo text (CR LF, LF or CR between them); a break at the
// very end starts no further line.
std::vector<std::string> memoLines(const std::string& text);

// A name cut into receipt lines of at most `width` CP950 bytes: at a blank
// right after the width or at the last blank within it (the blank dropped),
// else after the last whole character that fits. Never splits a character.
std::vector<std::string> wrapReceiptName(const std::string& name, int width);

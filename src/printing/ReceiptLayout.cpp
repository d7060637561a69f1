#include "printing/ReceiptLayout.h"

#include "data/Cursors.h"
#include "data/Records.h"
#include "platform/print/PrintPrinters.h"
#include "platform/text/Cp950.h"
#include "printing/Jpeg.h"

#include <algorithm>
#include <limits>

namespace {

std::string bytesOf(const dbArray<int1>& a) {
    return std::string(reinterpret_cast<const char*>(a.data()), static_cast<std::size_t>(a.length()));
}

dbArray<int1> arrayOf(const std::string& bytes) {
    std::vector<int1> v(bytes.size());
    std::copy(bytes.begin(), bytes.end(), reinterpret_cast<char*>(v.data()));
    return dbArray<int1>(std::move(v));
}

LayoutFont fontOf(const dbArray<int1>& bytes, int4 color) {
    return {LogFont::fromBytes(bytesOf(bytes)), static_cast<TColor>(color)};
}

void storeFont(const LayoutFont& f, dbArray<int1>& bytes, int4& color) {
    bytes = arrayOf(f.font.toBytes());
    color = static_cast<int4>(f.color);
}

// The layouts' numbers have been checked against their fields when typed.
template <class Int>
Int narrow(long long value) {
    return static_cast<Int>(std::clamp<long long>(value, std::numeric_limits<Int>::min(), std::numeric_limits<Int>::max()));
}

}  // namespace

PrintFont LayoutFont::print() const { return fontFromLogFont(font.toBytes(), color); }

LayoutFont layoutFont(int pixels, bool bold, bool big5, const std::string& face) {
    LayoutFont f;
    f.font.height = -pixels;
    f.font.weight = bold ? 700 : 400;
    if (big5) f.font.charSet = LogFont::chineseBig5Charset;
    f.font.faceName = face;
    return f;
}

RollLayout::RollLayout() {
    chinese = {"卡沃科技公司", 1, 17, layoutFont(19, true)};
    english = {"Kavor Technology Company", 7, 7, layoutFont(16, true)};
    title = {"收據", 13, 27, layoutFont(24, true, true)};
    foot = "       歡迎再次光臨\r\n** THANK YOU - COME AGAIN **";
    footLeft = 13;
    footFont = layoutFont(11);
    tableTop = 28;
    tableLeft = 2;
    tableHeight = 15;
    tableFont = layoutFont(11);
    pageWidth = 80;
}

PageLayout::PageLayout() {
    chinese = {"卡沃科技公司", 10, 85, layoutFont(27, true)};
    english = {"Kavor Technology Company", 17, 70, layoutFont(21, true)};
    address = {"台北市中正區重慶南路一段 122 號 3 樓\r\n"
               "電話: (02) 2311-5678  電郵: service@kavor.com.tw  網址: www.kavor.com.tw",
               25, 60, layoutFont(13, false, false, "Times New Roman")};
    title = {"收據", 35, 100, layoutFont(32, true, true)};
    foot = "會員注意事項:\r\n(1) 所有退還之貨品, 請於七天內, 帶同發票到任何分店辦理\r\n"
           "(2) 所有貨品概不退回現金, 只能換同等價值貨品\r\n(3) 本公司保留拒絕退換個別貨品之權利";
    footLeft = 10;
    footFont = layoutFont(11);
    tableTop = 50;
    tableLeft = 10;
    tableHeight = 20;
    tableFont = layoutFont(13);
    pageWidth = 210;
}

namespace {

LayoutText textOf(const std::string& text, int2 top, int2 left, const dbArray<int1>& font, int4 color) {
    return {text, top, left, fontOf(font, color)};
}

void storeText(const LayoutText& t, std::string& text, int2& top, int2& left, dbArray<int1>& font, int4& color) {
    text = t.text;
    top = narrow<int2>(t.top);
    left = narrow<int2>(t.left);
    storeFont(t.font, font, color);
}

// The fields both records name alike.
template <class Record>
void readShared(const Record& r, ReceiptLayout& l) {
    l.chinese = textOf(r.chinese, r.chineseTop, r.chineseLeft, r.chineseFont, r.chineseColor);
    l.english = textOf(r.english, r.englishTop, r.englishLeft, r.englishFont, r.englishColor);
    l.title = textOf(r.title, r.titleTop, r.titleLeft, r.titleFont, r.titleColor);
    l.foot = r.foot;
    l.footLeft = r.footLeft;
    l.footFont = fontOf(r.footFont, r.footColor);
    l.tableTop = r.tableTop;
    l.tableLeft = static_cast<int>(r.tableLeft);
    l.tableHeight = r.tableHeight;
    l.tableFont = fontOf(r.tableFont, r.tableColor);
    l.pageWidth = r.pageWidth;
    l.printer = r.printer;
}

template <class Record>
void storeShared(const ReceiptLayout& l, Record& r) {
    storeText(l.chinese, r.chinese, r.chineseTop, r.chineseLeft, r.chineseFont, r.chineseColor);
    storeText(l.english, r.english, r.englishTop, r.englishLeft, r.englishFont, r.englishColor);
    storeText(l.title, r.title, r.titleTop, r.titleLeft, r.titleFont, r.titleColor);
    r.foot = l.foot;
    r.footLeft = narrow<int2>(l.footLeft);
    storeFont(l.footFont, r.footFont, r.footColor);
    r.tableTop = narrow<int2>(l.tableTop);
    r.tableLeft = narrow<decltype(r.tableLeft)>(l.tableLeft);
    r.tableHeight = narrow<int2>(l.tableHeight);
    storeFont(l.tableFont, r.tableFont, r.tableColor);
    r.pageWidth = static_cast<real4>(l.pageWidth);
    r.printer = l.printer;
}

// The one record of a layout, or the design one inserted.
template <class Record, class Layout, class Read, class Store>
Layout loadLayout(Read read, Store store) {
    dbCursor<Record> setup(dbCursorForUpdate);
    if (setup.select() > 0) return read(*setup);
    Layout l;
    l.printer = currentPrinterIndex();
    Record r;
    store(l, r);
    insert(r);
    return read(r);
}

template <class Record, class Layout, class Store>
void saveLayout(const Layout& layout, Store store) {
    dbCursor<Record> setup(dbCursorForUpdate);
    if (setup.select() > 0) {
        store(layout, *setup);
        setup.update();
        return;
    }
    Record r;
    store(layout, r);
    insert(r);
}

}  // namespace

RollLayout rollLayoutDesign() {
    RollLayout l;
    l.printer = currentPrinterIndex();
    return l;
}

PageLayout pageLayoutDesign() {
    PageLayout l;
    l.printer = currentPrinterIndex();
    return l;
}

RollLayout rollLayoutOf(const POSReceiptSetup& r) {
    RollLayout l;
    readShared(r, l);
    l.idWidth = r.idWidth;
    l.productWidth = r.productWidth;
    l.quantityWidth = r.quantityWidth;
    l.priceWidth = r.priceWidth;
    l.charCount = r.charCount < 9 ? 10 : r.charCount;
    return l;
}

void storeRollLayout(const RollLayout& l, POSReceiptSetup& r) {
    storeShared(l, r);
    r.idWidth = narrow<int2>(l.idWidth);
    r.productWidth = narrow<int2>(l.productWidth);
    r.quantityWidth = narrow<int2>(l.quantityWidth);
    r.priceWidth = narrow<int2>(l.priceWidth);
    r.charCount = narrow<int1>(std::max(l.charCount, 10));
}

PageLayout pageLayoutOf(const ReceiptSetup& r) {
    PageLayout l;
    readShared(r, l);
    l.address = textOf(r.address, r.addressTop, r.addressLeft, r.addressFont, r.addressColor);
    l.footTop = r.footTop;
    l.image = r.image.empty() ? QImage() : decodeJpeg(bytesOf(r.image));
    l.imageTop = r.imageTop;
    l.imageLeft = r.imageLeft;
    l.row = r.row;
    l.pageHeight = r.pageHeight;
    return l;
}

void storePageLayout(const PageLayout& l, ReceiptSetup& r) {
    storeShared(l, r);
    storeText(l.address, r.address, r.addressTop, r.addressLeft, r.addressFont, r.addressColor);
    r.footTop = narrow<int2>(l.footTop);
    r.image = arrayOf(encodeJpeg(l.image));
    r.imageTop = narrow<int2>(l.imageTop);
    r.imageLeft = narrow<int2>(l.imageLeft);
    r.row = narrow<int1>(l.row);
    r.pageHeight = static_cast<real4>(l.pageHeight);
}

RollLayout loadRollLayout() { return loadLayout<POSReceiptSetup, RollLayout>(rollLayoutOf, storeRollLayout); }

PageLayout loadPageLayout() { return loadLayout<ReceiptSetup, PageLayout>(pageLayoutOf, storePageLayout); }

void saveRollLayout(const RollLayout& layout) { saveLayout<POSReceiptSetup>(layout, storeRollLayout); }

void savePageLayout(const PageLayout& layout) { saveLayout<ReceiptSetup>(layout, storePageLayout); }

std::vector<std::string> memoLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find_first_of("\r\n", start);
        if (end == std::string::npos) {
            lines.push_back(text.substr(start));
            break;
        }
        lines.push_back(text.substr(start, end - start));
        start = end + (text.compare(end, 2, "\r\n") == 0 ? 2 : 1);
    }
    return lines;
}

std::vector<std::string> wrapReceiptName(const std::string& name, int width) {
    struct Char {
        std::size_t from, to;
        int bytes;
        bool blank;
    };
    std::vector<Char> chars;
    for (std::size_t pos = 0; pos < name.size();) {
        const std::size_t from = pos;
        const char32_t cp = nextCodePoint(name, pos);
        chars.push_back({from, pos, static_cast<int>(big5Length(std::string_view(name).substr(from, pos - from))),
                         cp == U' '});
    }
    auto text = [&](std::size_t a, std::size_t b) {
        return a >= b ? std::string() : name.substr(chars[a].from, chars[b - 1].to - chars[a].from);
    };
    std::vector<std::string> lines;
    std::size_t first = 0;
    auto restBytes = [&] {
        int n = 0;
        for (std::size_t i = first; i < chars.size(); ++i) n += chars[i].bytes;
        return n;
    };
    while (restBytes() > width) {
        // The whole characters that fit in the width.
        std::size_t end = first;
        int used = 0;
        while (end < chars.size() && used + chars[end].bytes <= width) used += chars[end++].bytes;
        if (used == width && end < chars.size() && chars[end].blank) {
            lines.push_back(text(first, end));
            first = end + 1;
            continue;
        }
        std::size_t blank = end;
        while (blank > first && !chars[blank - 1].blank) --blank;
        if (blank > first) {
            lines.push_back(text(first, blank - 1));
            first = blank;
            continue;
        }
        if (end == first) end = first + 1;  // a character wider than the width
        lines.push_back(text(first, end));
        first = end;
    }
    lines.push_back(text(first, chars.size()));
    return lines;
}

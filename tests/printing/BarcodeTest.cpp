// The bar code symbols, read back by a decoder of their own (ZXing) where it
// reads the symbology, and compared module by module with zint's where not.
#include "platform/print/PrintDocument.h"
#include "platform/text/Convert.h"
#include "printing/Barcode.h"

#include "Run.h"

#include <gtest/gtest.h>

#include <ZXing/ReadBarcode.h>

#include <QPainter>

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace {

// The text is a view of a literal or a string of the test: with a string
// here, GCC 12 at -O3 wrongly warns that the tables of cases below may
// destroy an uninitialised one.
struct Symbol {
    TBarcodeType type;
    std::string_view text;
    bool checksum = false;
};

TZqBarcode make(const Symbol& s, int modul = 2) {
    TZqBarcode code;
    code.SetTyp(s.type);
    code.SetText(std::string(s.text));
    code.SetChecksum(s.checksum);
    code.SetModul(modul);
    code.SetHeight(60);
    code.SetLeft(24);
    code.SetTop(24);
    return code;
}

QImage render(TZqBarcode& code) {
    QImage image(code.GetCanvasWidth() + 48, code.GetCanvasHeight() + 48, QImage::Format_Grayscale8);
    image.fill(Qt::white);
    QPainter painter(&image);
    code.DrawBarcode(painter);
    return image;
}

ZXing::Result decode(const QImage& image, ZXing::BarcodeFormat format, bool fullAscii = false) {
    ZXing::DecodeHints hints;
    hints.setFormats(format);
    hints.setTryHarder(true);
    hints.setTryRotate(true);
    hints.setTryCode39ExtendedMode(fullAscii);
    return ZXing::ReadBarcode(
        ZXing::ImageView(image.constBits(), image.width(), image.height(), ZXing::ImageFormat::Lum,
                         static_cast<int>(image.bytesPerLine())),
        hints);
}

// The element string as modules: "1" for a bar module, "0" for a space module.
std::string modules(TZqBarcode& code) {
    std::string out;
    for (char e : code.MakeData()) {
        int w;
        TBarLineType lt;
        code.OneBarProps(e, w, lt);
        out.append(static_cast<std::size_t>(w), lt == white ? '0' : '1');
    }
    return out;
}

// zint's rows of modules for its symbology number and options.
std::vector<std::string> zintRows(int symbology, const std::string& data, const std::string& options = "") {
    std::vector<std::string> rows;
    std::string row;
    for (char c : runTool("zint -b " + std::to_string(symbology) + " -d '" + data + "' --dump " + options)) {
        if (c == '\n') {
            rows.push_back(row);
            row.clear();
        } else if (std::isxdigit(static_cast<unsigned char>(c))) {
            const int v = std::stoi(std::string(1, c), nullptr, 16);
            for (int b = 3; b >= 0; --b) row.push_back((v >> b) & 1 ? '1' : '0');
        }
    }
    if (!row.empty()) rows.push_back(row);
    for (auto& r : rows) r.erase(r.find_last_not_of('0') + 1);
    return rows;
}

}  // namespace

TEST(Barcode, EverySymbologyZXingReadsDecodesToItsText) {
    using F = ZXing::BarcodeFormat;
    std::string printable;
    for (char c = 32; c < 127; ++c) printable.push_back(c);
    std::string pairs;
    for (int i = 0; i < 100; ++i) pairs += std::to_string(i / 10) + std::to_string(i % 10);
    struct Case {
        Symbol symbol;
        F format;
        std::string decoded;
    } cases[] = {
        {{bcCode_2_5_interleaved, "0123456789"}, F::ITF, "0123456789"},
        {{bcCode_2_5_interleaved, "1234567"}, F::ITF, "123456"},  // the odd last digit is not encoded
        {{bcCode39, "CODE 39-$/+%.0123456789"}, F::Code39, "CODE 39-$/+%.0123456789"},
        {{bcCode39, "KAVOR-1000", true}, F::Code39, "KAVOR-1000K"},
        {{bcCode39, "abc123"}, F::Code39, "123"},
        {{bcCode39Extended, "Kavor 1000!@[~"}, F::Code39, "Kavor 1000!@[~"},
        {{bcCode128A, "ABC 123_^"}, F::Code128, "ABC 123_^"},
        {{bcCode128A, "abc"}, F::Code128, "   "},
        {{bcCode128B, printable}, F::Code128, printable},
        {{bcCode128C, pairs}, F::Code128, pairs},
        {{bcCode128C, "123"}, F::Code128, "0123"},
        {{bcCode93, "CODE 93-$/+%.0123456789"}, F::Code93, "CODE 93-$/+%.0123456789"},
        {{bcCode93Extended, "Kavor abc~\x01"}, F::Code93, "Kavor abc~\x01"},
        {{bcCodeCodabar, "0123456789-$:/.+"}, F::Codabar, "0123456789-$:/.+"},
        {{bcCodeEAN8, "9638507", true}, F::EAN8, "96385074"},
        {{bcCodeEAN8, "129638507", true}, F::EAN8, "96385074"},
        {{bcCodeEAN13, "590123412345", true}, F::EAN13, "5901234123457"},
        {{bcCodeEAN13, "4006381333931"}, F::EAN13, "4006381333931"},
        {{bcCodeEAN13, "72527273070", true}, F::EAN13, "0725272730706"},
        {{bcCodeUPC_A, "036000291450", true}, F::UPCA, "036000291452"},
        {{bcCodeUPC_E0, "1234560", true}, F::UPCE, "01234565"},
        // Six digits ending in 0 to 4 stand for other UPC-A numbers.
        {{bcCodeUPC_E0, "1234500"}, F::UPCE, "01234505"},
        {{bcCodeUPC_E0, "1234530", true}, F::UPCE, "01234531"},
        {{bcCodeUPC_E0, "1234540", true}, F::UPCE, "01234543"},
        {{bcCodeUPC_E1, "1234560", true}, F::UPCE, "11234562"},
        {{bcCodeEAN128A, "10ABC"}, F::Code128, "10ABC"},
        {{bcCodeEAN128B, "10abc"}, F::Code128, "10abc"},
        {{bcCodeEAN128C, "0112345678901231"}, F::Code128, "0112345678901231"},
    };
    for (const auto& c : cases) {
        TZqBarcode code = make(c.symbol);
        const QImage image = render(code);
        const ZXing::Result result = decode(image, c.format, c.symbol.type == bcCode39Extended);
        ASSERT_TRUE(result.isValid()) << code.GetTypText() << " " << c.symbol.text;
        EXPECT_EQ(result.text(), c.decoded) << code.GetTypText() << " " << c.symbol.text;
        if (c.symbol.type >= bcCodeEAN128A) {
            EXPECT_EQ(result.symbologyIdentifier(), "]C1");
        }
    }
}

TEST(Barcode, SymbologiesZXingDoesNotReadMatchZintModuleByModule) {
    struct Case {
        Symbol symbol;
        double ratio;
        int zint;
        std::string options;
    } cases[] = {
        {{bcCode_2_5_industrial, "0123456789"}, 3, 7, ""},
        {{bcCode_2_5_matrix, "0123456789"}, 3, 2, ""},
        {{bcCodeMSI, "0123456789"}, 2, 47, "--vers=1"},
        {{bcCodeMSI, "80523"}, 2, 47, "--vers=1"},
        {{bcCodeUPC_Supp2, "12"}, 2, 13, ""},
        {{bcCodeUPC_Supp2, "7"}, 2, 13, ""},  // padded to 07
        {{bcCodeUPC_Supp2, "99"}, 2, 13, ""},
        {{bcCodeUPC_Supp5, "52495"}, 2, 13, ""},
        {{bcCodeUPC_Supp5, "01234"}, 2, 13, ""},
        {{bcCodeUPC_Supp5, "1"}, 2, 13, ""},  // padded to 00001
        // The interleaved and EAN symbols ZXing reads agree with zint too.
        {{bcCode_2_5_interleaved, "0123456789"}, 3, 3, ""},
        {{bcCodeEAN13, "5901234123457"}, 2, 13, ""},
    };
    for (const auto& c : cases) {
        TZqBarcode code = make(c.symbol, 1);
        code.SetRatio(c.ratio);
        const std::string ours = modules(code);
        const auto rows = zintRows(c.zint, code.Text(), c.options);
        ASSERT_EQ(rows.size(), 1u) << code.GetTypText() << " " << code.Text();
        EXPECT_EQ(ours, rows[0]) << code.GetTypText() << " " << c.symbol.text;
    }

    // POSTNET: zint's first row holds the tall bars, its second every bar.
    TZqBarcode post = make({bcCodePostNet, "801221905"}, 1);
    const auto rows = zintRows(40, "801221905");
    ASSERT_EQ(rows.size(), 2u);
    std::string zintTall, ours;
    for (std::size_t i = 0; i < rows[1].size(); i += 2) zintTall.push_back(i < rows[0].size() && rows[0][i] == '1' ? 'T' : 's');
    for (char e : post.MakeData())
        if (e != '1') ours.push_back(e == '5' ? 'T' : 's');
    // zint adds the check digit the component leaves out: its last five bars.
    EXPECT_EQ(ours.substr(0, ours.size() - 1), zintTall.substr(0, zintTall.size() - 6));
    EXPECT_EQ(ours.back(), 'T');
}

TEST(Barcode, RotatedByNinetyDegreesStillDecodes) {
    for (double angle : {90.0, 270.0, 180.0}) {
        TZqBarcode code = make({bcCode128B, "KAVOR-2024"});
        code.SetAngle(angle);
        const QImage image = render(code);
        if (angle != 180.0) {
            EXPECT_GE(image.height(), code.Width() + 48);
        }
        const auto result = decode(image, ZXing::BarcodeFormat::Code128);
        ASSERT_TRUE(result.isValid()) << angle;
        EXPECT_EQ(result.text(), "KAVOR-2024");
    }
}

TEST(Barcode, TextsTheSymbologiesRewriteAndTheirChecks) {
    struct Case {
        Symbol symbol;
        std::string text;  // Text after the build
    } cases[] = {
        {{bcCode128C, "123"}, "0123"},
        {{bcCodeEAN128C, "12", true}, "012"},
        {{bcCodeUPC_A, "3600029145"}, "003600029145"},
        {{bcCodeUPC_A, "036000291450", true}, "036000291452"},
        {{bcCodeUPC_A, "03600029145", true}, "003600029143"},  // padded first
        {{bcCodeUPC_E0, "123456"}, "0123456"},
        {{bcCodeUPC_E0, "123456", true}, "0123457"},
        {{bcCodeUPC_Supp2, "5"}, "05"},
        {{bcCodeUPC_Supp5, "1234", true}, "012344"},
        {{bcCodeEAN13, "  12345 "}, "12345"},  // trimmed, not padded
        {{bcCodeEAN8, "1234567", true}, "1234567"},
    };
    for (const auto& c : cases) {
        TZqBarcode code = make(c.symbol);
        const std::string first = code.MakeData();
        EXPECT_EQ(code.Text(), c.text) << code.GetTypText() << " " << c.symbol.text;
        EXPECT_EQ(code.MakeData(), first) << "a rebuild gives the same symbol";
    }
    EXPECT_EQ(CheckSumModulo10("123"), "1236");
    EXPECT_EQ(CheckSumModulo10("55"), "550");  // 5 x 3 + 5 = 20
    EXPECT_THROW(CheckSumModulo10("12A"), EConvertError);
}

TEST(Barcode, ModulRatioAndChangeNotices) {
    TZqBarcode code;
    int changes = 0;
    code.OnChange = [&](TZqBarcode&) { ++changes; };
    for (int modul : {0, 50, -3}) code.SetModul(modul);
    EXPECT_EQ(code.Modul(), 1);
    EXPECT_EQ(changes, 0);
    code.SetModul(49);
    EXPECT_EQ(code.Modul(), 49);
    code.SetText("x");
    code.SetText("x");  // the same value again: no notice
    code.SetColor(clRed);  // stored without one
    EXPECT_EQ(changes, 2);

    struct Case {
        TBarcodeType type;
        double ratio;
        double held;
        int classes[4];
    } cases[] = {
        {bcCode128B, 2.5, 2.5, {1, 2, 3, 4}},  // 2.5 to the even neighbour
        {bcCode128B, 1.5, 1.5, {1, 2, 3, 4}},
        {bcCode39, 1.5, 2.0, {1, 2, 3, 4}},
        {bcCode39, 3.5, 3.0, {1, 3, 4, 6}},
        {bcCode_2_5_matrix, 2.0, 2.25, {1, 2, 3, 4}},
        {bcCodeMSI, 4.0, 4.0, {1, 4, 6, 8}},
    };
    for (const auto& c : cases) {
        TZqBarcode b;
        b.SetTyp(c.type);
        b.SetText("1");
        b.SetRatio(c.ratio);
        int notices = 0;
        b.OnChange = [&](TZqBarcode&) { ++notices; };
        b.MakeModules();
        EXPECT_EQ(b.Ratio(), c.held) << c.type << " " << c.ratio;
        EXPECT_EQ(notices, c.ratio == c.held ? 0 : 1);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(b.module(i), c.classes[i]) << c.type << " " << c.ratio << " " << i;
    }

    // Width both ways.
    TZqBarcode w;
    w.SetTyp(bcCode128B);
    w.SetText("1000");
    const int narrow = w.GetWidth();
    EXPECT_EQ(narrow, 11 * 7 + 2);  // start, four symbols, check, stop and its bar
    w.SetWidth(narrow * 3 + 2);
    EXPECT_EQ(w.Modul(), 3);
    EXPECT_EQ(w.GetWidth(), narrow * 3);

    TZqBarcode copy;
    w.SetShowTextPosition(stpBottomCenter);
    w.SetAngle(90);
    copy.Assign(w);
    EXPECT_EQ(copy.Text(), "1000");
    EXPECT_EQ(copy.Modul(), 3);
    EXPECT_EQ(copy.Angle(), 90);
    EXPECT_EQ(copy.ShowTextPosition(), stpTopLeft);  // not copied
}

TEST(Barcode, SymbolsOfTheEdgesAndTheErrors) {
    TZqBarcode empty;
    empty.SetTyp(bcCode128B);
    // Start B, the check symbol 104 mod 103 = 1 and the stop.
    EXPECT_EQ(empty.MakeData(), "605153" "616061" "6270506");

    auto data = [](TBarcodeType type, const std::string& text, bool checksum = false) {
        TZqBarcode code;
        code.SetTyp(type);
        code.SetText(text);
        code.SetChecksum(checksum);
        return code.MakeData();
    };
    EXPECT_EQ(data(bcCode_2_5_interleaved, "12345"), data(bcCode_2_5_interleaved, "1234"));
    EXPECT_EQ(data(bcCodeEAN13, "12345"), data(bcCodeEAN13, "0000000012345"));
    EXPECT_EQ(data(bcCodeEAN8, "123456789", true), data(bcCodeEAN8, "34567890"));
    EXPECT_EQ(data(bcCode93Extended, "abc"), data(bcCode93, "}A}B}C"));
    EXPECT_EQ(data(bcCode39Extended, "a$"), data(bcCode39, "+A/D"));
    EXPECT_EQ(data(bcCodeCodabar, "12X3"), data(bcCodeCodabar, "123"));  // left out

    struct Failure {
        TBarcodeType type;
        std::string text;
        bool checksum;
        std::string message;
    } failures[] = {
        {bcCodeEAN13, "12A", false, "Barcode must be numeric"},
        {bcCodeMSI, "1 2", false, "Barcode must be numeric"},
        {bcCodeEAN13, "12345678901234", false, "Invalid Text len (EAN13)"},
        {bcCodeEAN13, "1234567890123", true, "Invalid Text len (EAN13)"},
        {bcCodeEAN8, "123456789", false, "Invalid Text len (EAN8)"},
        {bcCode93, "abc", false, "TZqBarcode:Code93 bad Data <abc>"},
        {static_cast<TBarcodeType>(23), "1", false, "TZqBarcode: wrong BarcodeType"},
    };
    for (const auto& f : failures) {
        TZqBarcode code;
        code.SetTyp(f.type);
        code.SetText(f.text);
        code.SetChecksum(f.checksum);
        code.SetHeight(20);
        try {
            code.MakeData();
            ADD_FAILURE() << f.message;
        } catch (const BarcodeError& e) {
            EXPECT_EQ(e.what(), f.message);
        }
        // A symbol that fails draws nothing.
        QImage image(300, 40, QImage::Format_Grayscale8);
        image.fill(Qt::white);
        QPainter painter(&image);
        EXPECT_THROW(code.DrawBarcode(painter), BarcodeError);
        painter.end();
        EXPECT_EQ(image.pixel(5, 5), qRgb(255, 255, 255));
    }
    TZqBarcode code;
    int width;
    TBarLineType lt;
    EXPECT_THROW(code.OneBarProps('4', width, lt), BarcodeError);
    code.SetTyp(bcCodeEAN128A);
    code.SetChecksum(true);
    code.SetText("AB");
    EXPECT_THROW(code.MakeData(), EConvertError);
}

TEST(Barcode, DrawnFromLeftAndTopOnABitmapAndOnAPage) {
    TZqBarcode code;
    code.SetTyp(bcCodePostNet);
    code.SetText("1");
    code.SetLeft(10);
    code.SetTop(5);
    code.SetHeight(20);
    QImage image(60, 40, QImage::Format_Grayscale8);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        code.DrawBarcode(painter);
    }
    auto dark = [&](int x, int y) { return qGray(image.pixel(x, y)) < 128; };
    // The frame bar: column 10, rows 5 to 25; the space after it is two columns.
    for (int y = 5; y <= 25; ++y) EXPECT_TRUE(dark(10, y)) << y;
    EXPECT_FALSE(dark(10, 4));
    EXPECT_FALSE(dark(10, 26));
    EXPECT_FALSE(dark(9, 15));
    EXPECT_FALSE(dark(11, 15));
    EXPECT_FALSE(dark(12, 15));
    // "1" is short, short, short, tall, tall: a short bar is two fifths of 20 high, on the bottom edge.
    EXPECT_TRUE(dark(13, 25));
    EXPECT_TRUE(dark(13, 17));
    EXPECT_FALSE(dark(13, 16));

    PrintDocument doc;
    TZqBarcode label;
    label.SetTyp(bcCode128B);
    label.SetText("A98");
    label.SetLeft(100);
    label.SetTop(40);
    label.SetHeight(37);
    label.SetShowText(bcoBoth);
    label.SetShowTextPosition(stpBottomCenter);
    doc.canvas().font.size = 30;
    label.DrawBarcode(doc.canvas());
    EXPECT_EQ(doc.canvas().font.size, 30);  // put back
    std::vector<const PrintItem*> bars;
    const PrintItem* text = nullptr;
    const PrintItem* name = nullptr;
    for (const auto& it : doc.items(1)) {
        if (it.kind == PrintItemKind::Rectangle && it.brush.color == qRgb(0, 0, 0)) bars.push_back(&it);
        if (it.kind == PrintItemKind::Text) (it.text == "A98" ? text : name) = &it;
    }
    auto px = [](double units) { return units * 96.0 / 2540.0; };
    ASSERT_EQ(bars.size(), 3u * 5 + 4);  // start, three symbols, check: three bars each; stop: four
    EXPECT_NEAR(px(bars[0]->x1), 100, 1e-6);
    EXPECT_NEAR(px(bars[0]->x2), 102, 1e-6);  // start B: a bar of two modules
    EXPECT_NEAR(px(bars[0]->y1), 40, 1e-6);
    EXPECT_NEAR(px(bars[0]->y2), 77, 1e-6);
    EXPECT_NEAR(px(bars.back()->x2), 100 + label.GetWidth(), 1e-6);
    ASSERT_NE(text, nullptr);
    ASSERT_NE(name, nullptr);
    const int tw = static_cast<int>(std::nearbyint(px(text->x2 - text->x1)));
    EXPECT_NEAR(px(text->x1), 100 + (label.GetWidth() - tw) / 2, 1e-6);
    EXPECT_NEAR(px(text->y1), 40 + 37 + 1, 1e-6);
    EXPECT_EQ(name->text, "Code128B");
    EXPECT_NEAR(px(name->x1), 100, 1e-6);
}

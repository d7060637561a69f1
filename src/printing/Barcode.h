#pragma once
// The bar code symbol: a text becomes a string of elements (bars and spaces
// of four width classes) after the symbology's published standard, drawn with
// an optional text line on a bitmap or screen (QPainter, pixels) or on a
// printed page (PageCanvas, print pixels of 1/96 inch).
//
//   TZqBarcode code;
//   code.SetTyp(bcCode128B);
//   code.SetText("1000");
//   code.SetHeight(40);
//   QImage bitmap(code.Width() + 10, 50, QImage::Format_RGB32);
//   QPainter painter(&bitmap);
//   code.DrawBarcode(painter);
//
// Element string: "0"-"3" a space of width class 0-3, "5"-"8" a full bar,
// "A"-"D" a short bar (two fifths of the height, on the bottom edge).
#include "platform/forms/Colors.h"
#include "platform/forms/ModalHost.h"

#include <QColor>

#include <functional>
#include <stdexcept>
#include <string>

class PageCanvas;
class QPainter;

enum TBarcodeType : unsigned char {
    bcCode_2_5_interleaved,
    bcCode_2_5_industrial,
    bcCode_2_5_matrix,
    bcCode39,
    bcCode39Extended,
    bcCode128A,
    bcCode128B,
    bcCode128C,
    bcCode93,
    bcCode93Extended,
    bcCodeMSI,
    bcCodePostNet,
    bcCodeCodabar,
    bcCodeEAN8,
    bcCodeEAN13,
    bcCodeUPC_A,
    bcCodeUPC_E0,
    bcCodeUPC_E1,
    bcCodeUPC_Supp2,
    bcCodeUPC_Supp5,
    bcCodeEAN128A,
    bcCodeEAN128B,
    bcCodeEAN128C,
};
constexpr int barcodeTypeCount = 23;

enum TBarLineType : unsigned char { white, black, black_half };
enum TBarcodeOption : unsigned char { bcoNone, bcoCode, bcoTyp, bcoBoth };
enum TShowTextPosition : unsigned char {
    stpTopLeft,
    stpTopRight,
    stpTopCenter,
    stpBottomLeft,
    stpBottomRight,
    stpBottomCenter,
};
enum TCheckSumMethod : unsigned char { csmNone, csmModulo10 };

// A symbol that cannot be built; nothing is drawn.
class BarcodeError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The text followed by its EAN/UPC check digit (weights 3 and 1 from the
// right); a character that is no digit raises EConvertError.
std::string CheckSumModulo10(const std::string& text);

class TZqBarcode {
public:
    TZqBarcode();

    // Copies every property but the text font and its position, without a
    // change notification.
    void Assign(const TZqBarcode& source);

    int Height() const { return height_; }
    void SetHeight(int value);
    const std::string& Text() const { return text_; }
    void SetText(const std::string& value);
    int Top() const { return top_; }
    void SetTop(int value);
    int Left() const { return left_; }
    void SetLeft(int value);
    int Modul() const { return modul_; }
    // Only 1 to 49 are taken.
    void SetModul(int value);
    double Ratio() const { return ratio_; }
    void SetRatio(double value);
    TBarcodeType Typ() const { return typ_; }
    void SetTyp(TBarcodeType value);
    bool Checksum() const { return checksum_; }
    void SetChecksum(bool value);
    TBarcodeOption ShowText() const { return showText_; }
    void SetShowText(TBarcodeOption value);
    double Angle() const { return angle_; }
    void SetAngle(double value);
    TColor Color() const { return color_; }
    void SetColor(TColor value) { color_ = value; }
    TColor ColorBar() const { return colorBar_; }
    void SetColorBar(TColor value) { colorBar_ = value; }
    TCheckSumMethod CheckSumMethod() const { return checkSumMethod_; }
    void SetCheckSumMethod(TCheckSumMethod value) { checkSumMethod_ = value; }
    const FontChoice& ShowTextFont() const { return showTextFont_; }
    void SetShowTextFont(const FontChoice& value);
    TShowTextPosition ShowTextPosition() const { return showTextPosition_; }
    void SetShowTextPosition(TShowTextPosition value);

    // Called by DoChange after a property changed through its setter.
    std::function<void(TZqBarcode&)> OnChange;
    void DoChange();

    // Builds the symbol: the width classes, then the element string. Some
    // symbologies rewrite Text (padding, check digits). BarcodeError when
    // the text does not make a symbol.
    std::string MakeData();
    // The symbol's whole width in pixels; writing it scales Modul.
    int Width() { return GetWidth(); }
    int GetWidth();
    void SetWidth(int value);
    // The box that holds the symbol rotated by Angle.
    int GetCanvasWidth();
    int GetCanvasHeight();

    std::string GetTypText() const;
    bool IsNumberOnly() const;
    std::string DoCheckSumming(const std::string& text) const;
    // Text with "0"s in front up to n characters; never cut.
    std::string SetLen(int n) const;

    // The four width classes of the last build.
    void MakeModules();
    int module(int widthClass) const { return modules_[widthClass]; }
    // One element's width in pixels and kind.
    void OneBarProps(char element, int& width, TBarLineType& lineType) const;

    // Draws the symbol, and its text line unless ShowText is bcoNone.
    void DrawBarcode(QPainter& canvas);
    void DrawBarcode(PageCanvas& canvas);
    void DrawText(QPainter& canvas);
    void DrawText(PageCanvas& canvas);
    void DoLines(const std::string& data, QPainter& canvas);
    void DoLines(const std::string& data, PageCanvas& canvas);

    // The builders of the symbologies (the Code 128 one serves EAN-128).
    std::string Code_2_5_interleaved();
    std::string Code_2_5_industrial();
    std::string Code_2_5_matrix();
    std::string Code_39();
    std::string Code_39Extended();
    std::string Code_128();
    std::string Code_93();
    std::string Code_93Extended();
    std::string Code_MSI();
    std::string Code_PostNet();
    std::string Code_Codabar();
    std::string Code_EAN8();
    std::string Code_EAN13();
    std::string Code_UPC_A();
    std::string Code_UPC_E0();
    std::string Code_UPC_E1();
    std::string Code_Supp2();
    std::string Code_Supp5();

private:
    // The text as the symbologies read it: one byte per character (CP950).
    std::string bytes() const;
    std::string upcE(bool numberSystem1);
    // Each element of a built symbol in turn, where DoLines puts it.
    struct Element {
        int originX = 0, originY = 0;
        int offset = 0;  // from the symbol's start, pixels
        int width = 0, height = 0;
        QColor colour;
    };
    void elements(const std::string& data, const std::function<void(const Element&)>& draw);
    // Where DoLines starts so that the rotated symbol stays right of and
    // below (Left, Top).
    void origin(int width, int& x, int& y) const;
    // The text line's x for a width TW of the text, by position.
    int textX(int symbolWidth, int textWidth, bool pageCanvas) const;

    int height_ = 0;
    std::string text_;
    int top_ = 0;
    int left_ = 0;
    int modul_ = 1;
    double ratio_ = 2.0;
    TBarcodeType typ_ = bcCodeEAN13;
    bool checksum_ = false;
    TBarcodeOption showText_ = bcoNone;
    double angle_ = 0.0;
    TColor color_ = clWhite;
    TColor colorBar_ = clBlack;
    TCheckSumMethod checkSumMethod_ = csmModulo10;
    int modules_[4] = {1, 2, 3, 4};
    FontChoice showTextFont_;
    TShowTextPosition showTextPosition_ = stpTopLeft;
};

#include "printing/Barcode.h"

#include "platform/forms/LogFont.h"
#include "platform/print/PrintDocument.h"
#include "platform/text/Cp950.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPolygon>

#include <cmath>
#include <numbers>

namespace {

struct TypeInfo {
    const char* name;
    bool digitsOnly;
};

constexpr TypeInfo types[barcodeTypeCount] = {
    {"2_5_interleaved", true}, {"2_5_industrial", true},  {"2_5_matrix", true}, {"Code39", false},
    {"Code39 Extended", false}, {"Code128A", false},      {"Code128B", false},  {"Code128C", true},
    {"Code93", false},          {"Code93 Extended", false}, {"MSI", true},      {"PostNet", true},
    {"Codebar", false},         {"EAN8", true},           {"EAN13", true},      {"UPC_A", true},
    {"UPC_E0", true},           {"UPC_E1", true},         {"UPC Supp2", true},  {"UPC Supp5", true},
    {"EAN128A", false},         {"EAN128B", false},       {"EAN128C", true}};

// To the nearest integer, halves to the even neighbour.
int roundEven(double v) { return static_cast<int>(std::nearbyint(v)); }

bool isDigits(const std::string& s) {
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

}  // namespace

TZqBarcode::TZqBarcode() {
    LogFont lf;
    lf.height = -11;
    lf.faceName = "MS Sans Serif";
    showTextFont_ = FontChoice{qFont(lf), clBlack};
}

void TZqBarcode::Assign(const TZqBarcode& s) {
    height_ = s.height_;
    text_ = s.text_;
    top_ = s.top_;
    left_ = s.left_;
    modul_ = s.modul_;
    ratio_ = s.ratio_;
    typ_ = s.typ_;
    checksum_ = s.checksum_;
    showText_ = s.showText_;
    angle_ = s.angle_;
    color_ = s.color_;
    colorBar_ = s.colorBar_;
    checkSumMethod_ = s.checkSumMethod_;
    OnChange = s.OnChange;
}

void TZqBarcode::DoChange() {
    if (OnChange) OnChange(*this);
}

namespace {
template <class T>
void setValue(TZqBarcode& code, T& field, const T& value) {
    if (field == value) return;
    field = value;
    code.DoChange();
}
}  // namespace

void TZqBarcode::SetHeight(int v) { setValue(*this, height_, v); }
void TZqBarcode::SetText(const std::string& v) { setValue(*this, text_, v); }
void TZqBarcode::SetTop(int v) { setValue(*this, top_, v); }
void TZqBarcode::SetLeft(int v) { setValue(*this, left_, v); }
void TZqBarcode::SetRatio(double v) { setValue(*this, ratio_, v); }
void TZqBarcode::SetTyp(TBarcodeType v) { setValue(*this, typ_, v); }
void TZqBarcode::SetChecksum(bool v) { setValue(*this, checksum_, v); }
void TZqBarcode::SetShowText(TBarcodeOption v) { setValue(*this, showText_, v); }
void TZqBarcode::SetAngle(double v) { setValue(*this, angle_, v); }
void TZqBarcode::SetShowTextPosition(TShowTextPosition v) { setValue(*this, showTextPosition_, v); }

void TZqBarcode::SetModul(int v) {
    if (v < 1 || v > 49) return;
    modul_ = v;
    DoChange();
}

void TZqBarcode::SetShowTextFont(const FontChoice& v) {
    showTextFont_ = v;
    DoChange();
}

std::string TZqBarcode::GetTypText() const { return typ_ < barcodeTypeCount ? types[typ_].name : ""; }

bool TZqBarcode::IsNumberOnly() const { return typ_ < barcodeTypeCount && types[typ_].digitsOnly; }

std::string TZqBarcode::DoCheckSumming(const std::string& text) const {
    return checkSumMethod_ == csmModulo10 ? CheckSumModulo10(text) : text;
}

std::string TZqBarcode::SetLen(int n) const {
    const int missing = n - static_cast<int>(text_.size());
    return missing > 0 ? std::string(static_cast<std::size_t>(missing), '0') + text_ : text_;
}

std::string TZqBarcode::bytes() const { return toCp950(text_); }

void TZqBarcode::MakeModules() {
    switch (typ_) {
    case bcCode128A:
    case bcCode128B:
    case bcCode128C:
    case bcCodeEAN128A:
    case bcCodeEAN128B:
    case bcCodeEAN128C:
    case bcCode93:
    case bcCode93Extended:
    case bcCodeMSI:
    case bcCodePostNet: break;
    case bcCode_2_5_matrix:
        if (ratio_ < 2.25) SetRatio(2.25);
        if (ratio_ > 3.0) SetRatio(3.0);
        break;
    default:
        if (ratio_ < 2.0) SetRatio(2.0);
        if (ratio_ > 3.0) SetRatio(3.0);
        break;
    }
    modules_[0] = modul_;
    modules_[1] = roundEven(modul_ * ratio_);
    modules_[2] = modules_[1] * 3 / 2;
    modules_[3] = modules_[1] * 2;
}

std::string TZqBarcode::MakeData() {
    MakeModules();
    if (IsNumberOnly()) {
        text_ = trimText(text_);
        if (!isDigits(text_)) throw BarcodeError("Barcode must be numeric");
    }
    switch (typ_) {
    case bcCode_2_5_interleaved: return Code_2_5_interleaved();
    case bcCode_2_5_industrial: return Code_2_5_industrial();
    case bcCode_2_5_matrix: return Code_2_5_matrix();
    case bcCode39: return Code_39();
    case bcCode39Extended: return Code_39Extended();
    case bcCode128A:
    case bcCode128B:
    case bcCode128C:
    case bcCodeEAN128A:
    case bcCodeEAN128B:
    case bcCodeEAN128C: return Code_128();
    case bcCode93: return Code_93();
    case bcCode93Extended: return Code_93Extended();
    case bcCodeMSI: return Code_MSI();
    case bcCodePostNet: return Code_PostNet();
    case bcCodeCodabar: return Code_Codabar();
    case bcCodeEAN8: return Code_EAN8();
    case bcCodeEAN13: return Code_EAN13();
    case bcCodeUPC_A: return Code_UPC_A();
    case bcCodeUPC_E0: return Code_UPC_E0();
    case bcCodeUPC_E1: return Code_UPC_E1();
    case bcCodeUPC_Supp2: return Code_Supp2();
    case bcCodeUPC_Supp5: return Code_Supp5();
    }
    throw BarcodeError("TZqBarcode: wrong BarcodeType");
}

void TZqBarcode::OneBarProps(char element, int& width, TBarLineType& lineType) const {
    if (element >= '0' && element <= '3') {
        width = modules_[element - '0'];
        lineType = white;
    } else if (element >= '5' && element <= '8') {
        width = modules_[element - '5'];
        lineType = black;
    } else if (element >= 'A' && element <= 'D') {
        width = modules_[element - 'A'];
        lineType = black_half;
    } else {
        throw BarcodeError("TZqBarcode: internal Error");
    }
}

int TZqBarcode::GetWidth() {
    const std::string data = MakeData();
    int w = 0;
    for (char e : data) {
        int width;
        TBarLineType lt;
        OneBarProps(e, width, lt);
        w += width;
    }
    return w;
}

void TZqBarcode::SetWidth(int value) {
    const int w = GetWidth();
    if (w > 0) SetModul(modul_ * value / w);
}

int TZqBarcode::GetCanvasWidth() {
    const double a = angle_ * std::numbers::pi / 180.0;
    return roundEven(GetWidth() * std::fabs(std::cos(a)) + height_ * std::fabs(std::sin(a)) + 0.5);
}

int TZqBarcode::GetCanvasHeight() {
    const double a = angle_ * std::numbers::pi / 180.0;
    return roundEven(GetWidth() * std::fabs(std::sin(a)) + height_ * std::fabs(std::cos(a)) + 0.5);
}

void TZqBarcode::origin(int w, int& x, int& y) const {
    const double a = angle_ * std::numbers::pi / 180.0;
    const double s = std::sin(a), c = std::cos(a), h = height_;
    double dx, dy;
    if (s >= 0 && c >= 0) {
        dx = 0;
        dy = w * s;
    } else if (s >= 0) {
        dx = -w * c;
        dy = w * s - h * c;
    } else if (c >= 0) {
        dx = -h * s;
        dy = 0;
    } else {
        dx = -w * c - h * s;
        dy = -h * c;
    }
    x = left_ + roundEven(dx);
    y = top_ + roundEven(dy);
}

int TZqBarcode::textX(int w, int tw, bool pageCanvas) const {
    switch (showTextPosition_) {
    case stpBottomRight: return left_ + w - tw;
    case stpBottomCenter: return left_ + (w - tw) / 2;
    case stpTopRight: return pageCanvas ? left_ : left_ + w - tw;
    case stpTopCenter: return pageCanvas ? left_ : left_ + (w - tw) / 2;
    default: return left_;
    }
}

// ---- bitmap and screen ----

void TZqBarcode::DrawBarcode(QPainter& canvas) {
    const std::string data = MakeData();
    canvas.save();
    DoLines(data, canvas);
    if (showText_ != bcoNone) DrawText(canvas);
    canvas.restore();
}

void TZqBarcode::elements(const std::string& data, const std::function<void(const Element&)>& draw) {
    Element e;
    origin(GetWidth(), e.originX, e.originY);
    for (char c : data) {
        TBarLineType lt;
        OneBarProps(c, e.width, lt);
        e.height = lt == black_half ? height_ * 2 / 5 : height_;
        e.colour = qColor(lt == white ? color_ : colorBar_);
        draw(e);
        e.offset += e.width;
    }
}

void TZqBarcode::DoLines(const std::string& data, QPainter& canvas) {
    const double a = angle_ * std::numbers::pi / 180.0;
    const double s = std::sin(a), c = std::cos(a);
    canvas.setRenderHint(QPainter::Antialiasing, false);
    elements(data, [&](const Element& e) {
        canvas.setPen(QPen(e.colour, 1));
        canvas.setBrush(e.colour);
        const int p = e.offset, w = e.width, h = e.height;
        const int corners[4][2] = {{p, height_ - h}, {p, height_}, {p + w - 1, height_}, {p + w - 1, height_ - h}};
        QPolygon quad;
        for (const auto& [x, y] : corners)
            quad << QPoint(e.originX + roundEven(x * c + y * s), e.originY + roundEven(-x * s + y * c));
        canvas.drawPolygon(quad);
    });
}

void TZqBarcode::DrawText(QPainter& canvas) {
    canvas.save();
    canvas.setFont(showTextFont_.font);
    canvas.setPen(qColor(showTextFont_.color));
    canvas.setBackgroundMode(Qt::OpaqueMode);
    canvas.setBackground(Qt::white);
    const QFontMetrics m(showTextFont_.font);
    const QString text = QString::fromStdString(text_);
    const int w = GetWidth();
    const int tw = m.horizontalAdvance(text);
    const bool bottom = showTextPosition_ >= stpBottomLeft;
    const int y = bottom ? top_ + height_ + 1 : top_;
    if (showText_ == bcoCode || showText_ == bcoBoth) canvas.drawText(textX(w, tw, false), y + m.ascent(), text);
    if (showText_ == bcoTyp || showText_ == bcoBoth) {
        // The font height counts as a negative character height.
        const int height = -(showTextFont_.font.pixelSize() > 0 ? showTextFont_.font.pixelSize() : m.height());
        canvas.drawText(left_, top_ + roundEven(2.5 * height) + m.ascent(), QString::fromStdString(GetTypText()));
    }
    canvas.restore();
}

// ---- printed page ----

void TZqBarcode::DrawBarcode(PageCanvas& canvas) {
    const std::string data = MakeData();
    const PrintFont font = canvas.font;
    const PrintPen pen = canvas.pen;
    const PrintBrush brush = canvas.brush;
    DoLines(data, canvas);
    if (showText_ != bcoNone) DrawText(canvas);
    canvas.font = font;
    canvas.pen = pen;
    canvas.brush = brush;
}

void TZqBarcode::DoLines(const std::string& data, PageCanvas& canvas) {
    canvas.pen.visible = false;
    elements(data, [&](const Element& e) {
        const int x = e.originX + e.offset, bottom = e.originY + height_;
        canvas.brush = PrintBrush{e.colour.rgba(), true};
        canvas.rectangle(x, bottom - e.height, x + e.width, bottom, PrintUnit::Pixels);
    });
}

void TZqBarcode::DrawText(PageCanvas& canvas) {
    canvas.font = fontFromQFont(showTextFont_.font, qColor(showTextFont_.color));
    canvas.pen = PrintPen{qColor(showTextFont_.color).rgba()};
    canvas.brush = PrintBrush{0xffffffff, true};
    const int w = GetWidth();
    const int tw = roundEven(canvas.textWidth(text_, PrintUnit::Pixels));
    const bool bottom = showTextPosition_ >= stpBottomLeft;
    const int y = bottom ? top_ + height_ + 1 : top_;
    if (showText_ == bcoCode || showText_ == bcoBoth) canvas.textOut(textX(w, tw, true), y, text_, PrintUnit::Pixels);
    if (showText_ == bcoTyp || showText_ == bcoBoth) {
        const int height = -(showTextFont_.font.pixelSize() > 0 ? showTextFont_.font.pixelSize()
                                                               : roundEven(canvas.textHeight(PrintUnit::Pixels)));
        canvas.textOut(left_, top_ + roundEven(2.5 * height), GetTypText(), PrintUnit::Pixels);
    }
}

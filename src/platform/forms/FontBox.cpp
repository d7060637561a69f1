#include "platform/forms/FontBox.h"

#include "platform/text/Convert.h"
#include "platform/text/Cp950.h"

#include <QFontDatabase>
#include <QGroupBox>
#include <QPixmap>

#include <algorithm>
#include <cmath>
#include <string>

namespace {
struct NamedColor {
    TColor color;
    const char* name;
};
// The standard colours in the order the shop's font box listed them.
constexpr NamedColor standardColors[] = {
    {clBlack, "黑色"},   {clMaroon, "栗色"},   {clGreen, "綠色"},     {clOlive, "橄欖色"},
    {clNavy, "深藍色"},  {clPurple, "紫色"},   {clTeal, "藍綠色"},    {clGray, "灰色"},
    {clSilver, "銀色"},  {clRed, "紅色"},      {clLime, "萊姆綠"},    {clYellow, "黃色"},
    {clBlue, "藍色"},    {clFuchsia, "紫紅色"}, {clAqua, "水藍色"},   {clWhite, "白色"},
};
constexpr const char* otherColorName = "自訂";

const char* const styleNames[] = {"標準", "斜體", "粗體", "粗斜體"};
constexpr int italicBit = 1;
constexpr int boldBit = 2;

int styleOf(const QFont& f) { return (f.bold() ? boldBit : 0) | (f.italic() ? italicBit : 0); }

// Layouts keep pixel heights of a 96-per-inch screen (LogFont.h).
int pointsOf(const QFont& f) {
    const double points = f.pixelSize() > 0 ? f.pixelSize() * 72.0 / 96.0 : f.pointSizeF();
    return std::clamp(static_cast<int>(std::lround(points)), 1, largestFontSize);
}

QString faceOf(const QFont& f) {
    const QStringList families = f.families();
    return families.isEmpty() ? f.family() : families.first();
}

QPixmap swatch(TColor c) {
    QPixmap p(16, 12);
    p.fill(qColor(c));
    return p;
}
}  // namespace

TFontBox::TFontBox(const FontChoice& start, QWidget* owner) : Form(owner), start_(start) {
    setCaption("字型");
    setFixedSize(440, 262);

    addLabel(this, "字型:", {10, 8}, 200);
    family = new ComboBox(this, FieldKind::Choice);
    family->setGeometry(10, 34, 200, fieldHeight);
    addLabel(this, "字型樣式:", {220, 8}, 120);
    style = new ComboBox(this, FieldKind::Choice);
    style->setGeometry(220, 34, 120, fieldHeight);
    addLabel(this, "大小:", {350, 8}, 80);
    size = addEdit(this, {350, 34}, 80, FieldKind::figure(fontSizeRefusal));

    auto* effects = new QGroupBox("效果", this);
    effects->setGeometry(10, 72, 200, 128);
    strikeOut = new CheckBox("刪除線", effects);
    strikeOut->setGeometry(12, 24, 170, 24);
    underline = new CheckBox("底線", effects);
    underline->setGeometry(12, 52, 170, 24);
    addLabel(effects, "色彩:", {12, 88}, 50);
    color = new ComboBox(effects, FieldKind::Choice);
    color->setGeometry(62, 88, 126, fieldHeight);

    auto* sampleBox = new QGroupBox("範例", this);
    sampleBox->setGeometry(220, 72, 210, 128);
    sample = addLabel(sampleBox, "AaBbYyZz 中文字型", {8, 22}, 194, 98);
    sample->setAlignment(Qt::AlignCenter);

    // The families the system has, and a stored face it lacks as its own entry.
    const QString face = faceOf(start.font);
    QStringList families;
    for (const QString& f : QFontDatabase::families())
        if (!QFontDatabase::isPrivateFamily(f)) families << f;
    startFamily_ = static_cast<int>(families.indexOf(face));
    if (startFamily_ < 0)
        for (int i = 0; i < families.size() && startFamily_ < 0; ++i)
            if (families[i].compare(face, Qt::CaseInsensitive) == 0) startFamily_ = i;
    if (startFamily_ < 0 && !face.isEmpty()) {
        families.prepend(face);
        startFamily_ = 0;
    }
    for (const QString& f : families) family->addItem(f.toStdString());
    family->setItemIndex(startFamily_);

    for (const char* name : styleNames) style->addItem(name);
    startStyle_ = styleOf(start.font);
    style->setItemIndex(startStyle_);

    startPoints_ = points_ = pointsOf(start.font);
    size->setText(std::to_string(points_));

    strikeOut->setChecked(start.font.strikeOut());
    underline->setChecked(start.font.underline());

    for (const NamedColor& c : standardColors) {
        colors_.push_back(c.color);
        color->addItem(c.name);
    }
    // A colour of none of them is kept as it came.
    if (std::find(colors_.begin(), colors_.end(), start.color) == colors_.end()) {
        colors_.push_back(start.color);
        color->addItem(otherColorName);
    }
    for (int i = 0; i < color->count(); ++i) color->setItemIcon(i, swatch(colors_[static_cast<std::size_t>(i)]));
    color->setItemIndex(static_cast<int>(std::find(colors_.begin(), colors_.end(), start.color) - colors_.begin()));

    for (ComboBox* list : {family, style, color}) on(list, &ComboBox::userChanged, [this] { showSample(); });
    for (QCheckBox* box : {strikeOut, underline}) on(box, &QCheckBox::toggled, [this] { showSample(); });
    // Every change, a scan given back too: the sample shows the size the box shows.
    on(size, &Edit::textChanged, [this] { showSample(); });
    onKey(size, [this](const KeyPress& k) {
        if (!k.isEnter() && !k.isTab()) return false;
        const bool taken = takeSize();
        return k.isEnter() || !taken;  // a size taken lets Tab go on
    });

    pair = addOkCancel(this, {90, 214}, 120, [this] {
        if (takeSize()) setModalResult(mrOk);
    });
    showSample();
}

FontChoice TFontBox::choiceAt(int points) const {
    FontChoice c = start_;
    QFont& f = c.font;
    const int chosenFamily = family->itemIndex();
    if (chosenFamily >= 0 && chosenFamily != startFamily_) f.setFamilies({family->itemText(chosenFamily)});
    const int chosenStyle = std::max(0, style->itemIndex());
    if (chosenStyle != startStyle_) {
        // A weight of its own (light, medium) stays while the style keeps it bold or not.
        if ((chosenStyle & boldBit) != (startStyle_ & boldBit))
            f.setWeight(chosenStyle & boldBit ? QFont::Bold : QFont::Normal);
        f.setItalic((chosenStyle & italicBit) != 0);
    }
    if (points != startPoints_) f.setPointSize(points);
    f.setStrikeOut(strikeOut->isChecked());
    f.setUnderline(underline->isChecked());
    const int chosenColor = color->itemIndex();
    if (chosenColor >= 0) c.color = colors_[static_cast<std::size_t>(chosenColor)];
    return c;
}

FontChoice TFontBox::choice() const { return choiceAt(points_); }

std::optional<int> TFontBox::typedPoints() const {
    int points = 0;
    if (!tryStrToInt(asciiForms(size->text()), points) || points < 1 || points > largestFontSize) return std::nullopt;
    return points;
}

bool TFontBox::takeSize() {
    if (std::optional<int> points = typedPoints()) {
        points_ = *points;
        size->setText(std::to_string(points_));
        showSample();
        return true;
    }
    refuseField(size, [this] {
        plainMessageBox(fontSizeRefusal);
        // The size before stays, ready to be typed over.
        size->setText(std::to_string(points_));
    });
    showSample();
    return false;
}

void TFontBox::showSample() {
    const FontChoice c = choiceAt(typedPoints().value_or(points_));
    sample->setFont(c.font);
    sample->setFontColor(c.color);
}

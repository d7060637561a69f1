#pragma once
// The program's own font box, in place of Qt's: its lists are drop-downs made
// as choices and its size a figure, so the scan guard (ScanFocus.h) keeps a
// scanned code from becoming a size or picking a family. chooseFont
// (ModalHost.h) shows it:
//
//   TFontBox box(FontChoice{qFont(stored), color}, this);
//   if (box.ShowModal() == mrOk) use(box.choice());
//
// What the clerk leaves as it was comes back as it came: a face the system
// lacks keeps its name, a size kept in pixels stays in pixels (the box shows
// it in whole points), a weight other than normal or bold stays unless the
// style is changed.
#include "platform/forms/Controls.h"
#include "platform/forms/Form.h"
#include "platform/forms/Layout.h"

#include <QCheckBox>

#include <optional>
#include <vector>

// The refusal of a size that is no whole number of points in range, typed or
// scanned.
inline constexpr const char* fontSizeRefusal = "字型大小必須是1至512的整數.";
inline constexpr int largestFontSize = 512;

class TFontBox : public Form {
    Q_OBJECT

public:
    explicit TFontBox(const FontChoice& start, QWidget* owner = nullptr);

    ComboBox* family;   // "字型": the installed families, and the start's face when the system lacks it
    ComboBox* style;    // "字型樣式": 標準, 斜體, 粗體, 粗斜體
    Edit* size;         // "大小": whole points; Enter or Tab takes it
    QCheckBox* strikeOut;  // "刪除線"
    QCheckBox* underline;  // "底線"
    ComboBox* color;    // "色彩": the 16 standard colours, and the start's colour when it is none of them
    Label* sample;      // the font as chosen
    OkCancel pair{};    // "確定 F10": OK once the size is taken; "取消 F12"

    // The font and colour the box shows (the last size taken).
    FontChoice choice() const;

private:
    // The typed size, when it is one; else the refusal is shown and the size
    // taken before shown again. True when taken.
    bool takeSize();
    // The whole number of points the size shows, when it is one in range.
    std::optional<int> typedPoints() const;
    // The sample, with a size typed but not yet taken when it is one.
    void showSample();
    FontChoice choiceAt(int points) const;

    FontChoice start_;
    int startFamily_ = -1;
    int startStyle_ = 0;
    int startPoints_ = 0;
    int points_ = 0;  // the size taken
    std::vector<TColor> colors_;
};

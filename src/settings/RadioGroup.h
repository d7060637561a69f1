#pragma once
// A framed group of radio buttons in columns, chosen by index: the drawer
// and display port lists.
#include <QButtonGroup>
#include <QGroupBox>

#include <string>
#include <vector>

class QRadioButton;

class RadioGroup : public QGroupBox {
    Q_OBJECT

public:
    RadioGroup(const std::string& caption, const std::vector<std::string>& items, int columns,
               QWidget* parent = nullptr);

    int count() const { return static_cast<int>(buttons_.size()); }
    // -1 when no entry is chosen.
    int itemIndex() const;
    // An index outside the entries chooses none.
    void setItemIndex(int index);
    QRadioButton* button(int index) const { return buttons_.at(static_cast<std::size_t>(index)); }

signals:
    // The user clicked an entry.
    void clicked();

private:
    QButtonGroup group_;
    std::vector<QRadioButton*> buttons_;
};

#include "settings/RadioGroup.h"

#include "platform/forms/Controls.h"

#include <QGridLayout>

RadioGroup::RadioGroup(const std::string& caption, const std::vector<std::string>& items, int columns,
                       QWidget* parent)
    : QGroupBox(QString::fromStdString(caption), parent) {
    auto* layout = new QGridLayout(this);
    int rows = (static_cast<int>(items.size()) + columns - 1) / columns;
    for (std::size_t i = 0; i < items.size(); ++i) {
        auto* b = new RadioButton(QString::fromStdString(items[i]), this);
        int n = static_cast<int>(i);
        layout->addWidget(b, n % rows, n / rows);
        group_.addButton(b, n);
        buttons_.push_back(b);
    }
    group_.setExclusive(true);
    connect(&group_, &QButtonGroup::idClicked, this, [this](int) { emit clicked(); });
}

int RadioGroup::itemIndex() const { return group_.checkedId(); }

void RadioGroup::setItemIndex(int index) {
    if (index >= 0 && index < count()) {
        buttons_[static_cast<std::size_t>(index)]->setChecked(true);
        return;
    }
    // An exclusive group keeps one button checked; lift that for a moment.
    group_.setExclusive(false);
    for (auto* b : buttons_) b->setChecked(false);
    group_.setExclusive(true);
}

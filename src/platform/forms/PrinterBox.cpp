#include "platform/forms/PrinterBox.h"

TPrinterBox::TPrinterBox(const std::vector<std::string>& printers, int current, QWidget* owner) : Form(owner) {
    setCaption("印表機");
    setFixedSize(400, 110);
    addLabel(this, "印表機:", {10, 14}, 70);
    printer = new ComboBox(this, FieldKind::Choice);
    printer->setGeometry(80, 14, 310, fieldHeight);
    for (const std::string& name : printers) printer->addItem(name);
    printer->setItemIndex(current >= 0 && current < printer->count() ? current : 0);
    pair = addOkCancel(this, {70, 60}, 120);
}

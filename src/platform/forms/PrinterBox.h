#pragma once
// The program's own printer chooser, in place of Qt's: its drop-down is made
// as a choice, so a scan never picks a printer. choosePrinter (ModalHost.h)
// shows it.
#include "platform/forms/Controls.h"
#include "platform/forms/Form.h"
#include "platform/forms/Layout.h"

#include <string>
#include <vector>

class TPrinterBox : public Form {
    Q_OBJECT

public:
    // `current` out of the list chooses the first printer.
    TPrinterBox(const std::vector<std::string>& printers, int current, QWidget* owner = nullptr);

    ComboBox* printer;  // "印表機:"
    OkCancel pair{};

    // The chosen entry, or -1.
    int chosen() const { return printer->itemIndex(); }
};

#include "printing/ListPrint.h"

#include "common/Globals.h"
#include "platform/forms/Feedback.h"
#include "platform/forms/ModalHost.h"
#include "platform/forms/StringGrid.h"
#include "printing/PrintPreviewForm.h"

void previewListGrid(QWidget* owner, StringGrid* grid, const std::function<std::string(int col, int row)>& cellText,
                     const std::string& title, const std::string& filterLine) {
    if (grid->rowCount() > 10000 && !confirmYesNo("列印資料很多, 可能需要等有久, 繼續嗎?")) return;
    {
        BusyCursor busy;
        for (int r = 0; r < grid->rowCount(); ++r)
            for (int c = 0; c < grid->colCount(); ++c) grid->setCell(c, r, cellText(c, r));
    }
    TPrintPreviewForm preview(owner);
    preview.setHeading(shopName, title, filterLine);
    preview.setGrid(60, 150, grid, -1);
    preview.ShowModal();
}

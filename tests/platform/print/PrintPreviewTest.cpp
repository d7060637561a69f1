#include "platform/print/GridPrint.h"
#include "platform/print/PrintPreview.h"

#include <gtest/gtest.h>

#include <QImage>

TEST(PrintPreview, PagesAndZoomStayInRangeAndThePageIsPainted) {
    PrintPreview preview;
    preview.resize(900, 700);
    preview.document().setMargins(5, 5, 5, 5, PrintUnit::Millimetres);
    preview.beginUpdate();
    preview.canvas().font.size = 18;
    preview.canvas().textOut(20, 20, "卡沃書店", PrintUnit::Millimetres);
    preview.canvas().line(20, 30, 190, 30, PrintUnit::Millimetres);
    preview.document().newPage();
    preview.document().newPage();
    preview.endUpdate();

    EXPECT_EQ(preview.pageCount(), 3);
    preview.lastPage();
    EXPECT_EQ(preview.shownPage(), 3);
    preview.nextPage();
    EXPECT_EQ(preview.shownPage(), 3);
    preview.firstPage();
    preview.previousPage();
    EXPECT_EQ(preview.shownPage(), 1);
    preview.showPage(2);
    EXPECT_EQ(preview.shownPage(), 2);

    preview.setZoomLimits(5, 200);
    preview.setZoom(500);
    EXPECT_EQ(preview.zoom(), 200);
    preview.setZoom(1);
    EXPECT_EQ(preview.zoom(), 5);

    // At 100 % the A4 page is 794 pixels wide and the first page shows ink.
    preview.setZoom(100);
    preview.firstPage();
    QWidget* page = preview.widget();
    EXPECT_EQ(page->width(), 794);
    QImage shot = page->grab().toImage();
    int dark = 0;
    for (int y = 60; y < 120; ++y)
        for (int x = 60; x < 400; ++x) dark += qGray(shot.pixel(x, y)) < 128;
    EXPECT_GT(dark, 50);

    preview.clear();
    EXPECT_EQ(preview.pageCount(), 1);
    EXPECT_EQ(preview.shownPage(), 1);
}

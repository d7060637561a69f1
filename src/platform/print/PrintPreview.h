#pragma once
// The preview on screen: a document and a view of one of its pages at a
// zoom percentage (100 shows the paper at 96 pixels per inch).
#include "platform/print/PrintDocument.h"

#include <QScrollArea>

class PrintPreviewPage;

class PrintPreview : public QScrollArea {
    Q_OBJECT
public:
    explicit PrintPreview(QWidget* parent = nullptr);

    PrintDocument& document() { return doc_; }
    const PrintDocument& document() const { return doc_; }
    PageCanvas& canvas() { return doc_.canvas(); }

    // Drawing between these two does not repaint the view.
    void beginUpdate();
    void endUpdate();
    // Removes every page and shows the one empty page left.
    void clear();

    int pageCount() const { return doc_.pageCount(); }
    // The page on view, 1-based.
    int shownPage() const { return shown_; }
    void showPage(int page);
    void firstPage() { showPage(1); }
    void previousPage() { showPage(shown_ - 1); }
    void nextPage() { showPage(shown_ + 1); }
    void lastPage() { showPage(pageCount()); }

    int zoom() const { return zoom_; }
    void setZoom(int percent);  // held between the minimum and the maximum
    int zoomStep() const { return 10; }
    void setZoomLimits(int minimum, int maximum);
    int zoomMinimum() const { return zoomMin_; }
    int zoomMaximum() const { return zoomMax_; }

    // Repaints after a change of the document.
    void refresh();

private:
    friend class PrintPreviewPage;
    PrintDocument doc_;
    PrintPreviewPage* page_;
    int shown_ = 1;
    int zoom_ = 100;
    int zoomMin_ = 5;
    int zoomMax_ = 400;
    int updates_ = 0;
};

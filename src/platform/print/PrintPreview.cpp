#include "platform/print/PrintPreview.h"

#include "platform/print/PrintRender.h"

#include <QPaintEvent>
#include <QPainter>

#include <algorithm>

// The paper of the shown page, drawn at the preview's zoom.
class PrintPreviewPage : public QWidget {
public:
    explicit PrintPreviewPage(PrintPreview& preview) : preview_(preview) {
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

    double scale() const { return preview_.zoom_ / 100.0 * 96.0 / 2540.0; }

    void resizeToPage() {
        const PrintDocument& doc = preview_.doc_;
        resize(static_cast<int>(doc.pageWidth(PrintUnit::Units) * scale()) + 1,
               static_cast<int>(doc.pageHeight(PrintUnit::Units) * scale()) + 1);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::white);
        if (preview_.updates_ > 0) return;
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        painter.scale(scale(), scale());
        paintPage(painter, preview_.doc_, preview_.shown_);
    }

private:
    PrintPreview& preview_;
};

PrintPreview::PrintPreview(QWidget* parent) : QScrollArea(parent), page_(new PrintPreviewPage(*this)) {
    setBackgroundRole(QPalette::Dark);
    setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    setWidget(page_);
    page_->resizeToPage();
}

void PrintPreview::beginUpdate() { ++updates_; }

void PrintPreview::endUpdate() {
    if (updates_ > 0 && --updates_ == 0) refresh();
}

void PrintPreview::clear() {
    doc_.clear();
    shown_ = 1;
    refresh();
}

void PrintPreview::showPage(int page) {
    shown_ = std::clamp(page, 1, pageCount());
    refresh();
}

void PrintPreview::setZoom(int percent) {
    zoom_ = std::clamp(percent, zoomMin_, zoomMax_);
    refresh();
}

void PrintPreview::setZoomLimits(int minimum, int maximum) {
    zoomMin_ = minimum;
    zoomMax_ = std::max(minimum, maximum);
    setZoom(zoom_);
}

void PrintPreview::refresh() {
    if (updates_ > 0) return;
    shown_ = std::clamp(shown_, 1, pageCount());
    page_->resizeToPage();
    page_->update();
}

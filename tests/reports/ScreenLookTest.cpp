// The report screen as the staff see it: every control in its place.
#include "ReportShop.h"

#include "common/TimeForm.h"
#include "reports/ReportForm.h"
#include "support/FormDriver.h"
#include "support/ModalScript.h"
#include "support/ScreenLook.h"

#include <gtest/gtest.h>

#include <QPushButton>
#include <QTabWidget>

#include <functional>
#include <tuple>
#include <vector>

namespace {

class ReportLook : public ReportShop {
protected:
    template <class Look>
    void eachView(Look look) {
        TReportForm form(nullptr);
        form.show();
        for (int i = 0; i < form.ReportPageControl->count(); ++i) {
            if (!form.ReportPageControl->isTabVisible(i)) continue;
            if (i > 0) chooseTab(form.ReportPageControl, form.ReportPageControl->widget(i));
            look(form, "tab-" + std::to_string(i));
        }
        chooseTab(form.ReportPageControl, form.ReportPageControl->widget(0));
        // Every report, its headings laid out whether or not it finds rows.
        ModalScript script;
        auto order = [&] { script.expectQuestion("要從那個資料排列?", true); };
        auto noData = [&] { script.expectMessage("沒有資料."); };
        auto ageDay = [&] { script.expectForm<TTimeForm>([](TTimeForm&) { return mrOk; }); };
        auto key = [&](int k) { return [&form, k] { pressKey(&form, k); }; };
        auto click = [](QPushButton* b) { return [b] { clickButton(b); }; };
        const std::vector<std::tuple<const char*, std::function<void()>, std::function<void()>>> reports = {
            {"business", [] {}, key(Qt::Key_F2)},
            {"monthly", [] {}, key(Qt::Key_F6)},
            {"lend", order, key(Qt::Key_F3)},
            {"return", order, key(Qt::Key_F4)},
            {"overdue", [&] { script.expectTextInput("顯示過期日數大過:", "1"); order(); noData(); }, key(Qt::Key_F5)},
            {"stock-in", [&] { order(); noData(); }, click(form.inButton)},
            {"sales", [&] { order(); noData(); }, click(form.outButton)},
            {"members", [&] { script.expectQuestion("根據那個資料排列?", false); }, key(Qt::Key_F7)},
            {"system", [] {}, key(Qt::Key_F9)},
            {"due-today", noData, key(Qt::Key_F10)},
            {"new-goods", ageDay, key(Qt::Key_F11)},
            {"coupon-sales", noData, key(Qt::Key_F8)},
            {"old-goods", [&] { ageDay(); noData(); }, click(form.oldReport)},
            {"slow-lending", [&] { ageDay(); noData(); }, click(form.noLendReport)},
            {"slow-selling", [&] { ageDay(); noData(); }, click(form.noSaleReport)},
            {"gift", [] {}, click(form.giftReport)},
            {"discount", [] {}, click(form.discountReport)},
            {"coupon-expiry", noData, click(form.couponExpireButton)},
        };
        for (const auto& [name, expect, press] : reports) {
            expect();
            press();
            script.verifyAllShown();
            chooseTab(form.ReportPageControl, form.ReportPageControl->widget(0));
            look(form, std::string("report-") + name);
        }
    }
};

TEST_F(ReportLook, EveryControlStandsWithinItsPanel) {
    eachView([](QWidget& screen, const std::string& name) { expectScreenLooksRight(screen, name); });
}

// Opened maximised on the shop's screen under a window manager, the report
// screen still shows every control whole, each tab and report.
TEST_F(ReportLook, TheScreenFitsTheShopsScreenUnderAWindowManager) {
    eachView([](QWidget& screen, const std::string& name) { expectFitsUnderAWindowManager(screen, name); });
}

// Not a check: pictures for a person to look at (support/ScreenLook.h).
TEST_F(ReportLook, DISABLED_Screenshot) {
    if (screenshotBase().empty()) GTEST_SKIP();
    eachView([](QWidget& screen, const std::string& name) { EXPECT_TRUE(saveScreenshot(screen, name)); });
}

}  // namespace

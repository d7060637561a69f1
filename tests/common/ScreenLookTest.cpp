// The shared dialogs as the staff see them: every control in its place.
#include "common/CouponForm.h"
#include "common/InputForm.h"
#include "common/MemberCategoryForm.h"
#include "common/NumPadForm.h"
#include "common/PasswordForm.h"
#include "common/TimeForm.h"
#include "common/YesNoForm.h"
#include "support/ScreenLook.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

TEST(DialogLook, EveryControlStandsWithinItsDialog) {
    const std::vector<std::pair<const char*, std::function<std::unique_ptr<QWidget>()>>> dialogs{
        {"question", [] { return std::make_unique<TYesNoForm>(); }},
        {"number pad", [] { return std::make_unique<TNumPadForm>(); }},
        {"period", [] { return std::make_unique<TTimeForm>(); }},
        {"coupons", [] { return std::make_unique<TCouponForm>(); }},
        {"text", [] { return std::make_unique<TInputForm>(nullptr, FieldKind::Text); }},
        {"member category", [] { return std::make_unique<TMemberCategoryForm>(); }},
        {"password", [] { return std::make_unique<TPasswordForm>(); }},
    };
    for (const auto& [name, make] : dialogs) {
        auto dialog = make();
        dialog->show();
        expectScreenLooksRight(*dialog, name);
    }
}

}  // namespace

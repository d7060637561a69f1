#include "platform/forms/Form.h"
#include "platform/text/Convert.h"
#include "support/FormDriver.h"
#include "support/ModalScript.h"
#include "support/ShopDatabase.h"

#include <gtest/gtest.h>

namespace {

using FormEventGuard = ShopDatabaseTest;

// A handler that ends with an error loses what it wrote; what an earlier
// handler wrote stays pending in the open transaction.
TEST_F(FormEventGuard, FailedHandlerWritesAreUndoneAndTheErrorShown) {
    Form form;
    form.addAction("加入", Qt::Key_F6, [this] { addMemberCategory("一般"); });
    form.addAction("錯誤", Qt::Key_F7, [this] {
        addMemberCategory("學生");
        strToInt("abc");  // a mistyped number ends the handler
        addMemberCategory("never");
    });
    ModalScript script;
    script.expectError("'abc' 不是有效的整數.");
    pressKey(&form, Qt::Key_F6);
    pressKey(&form, Qt::Key_F7);
    script.verifyAllShown();
    dbCursor<MemberCategory> c;
    ASSERT_EQ(c.select(), 1);
    EXPECT_EQ(c->name, "一般");
}

}  // namespace

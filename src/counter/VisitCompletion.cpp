#include "counter/VisitCompletion.h"

#include "data/Database.h"
#include "platform/db/Exception.h"
#include "platform/forms/Form.h"
#include "platform/forms/ModalHost.h"

#include <exception>

void commitThenPrint(bool printing, const std::function<std::unique_ptr<CounterReceipt>()>& layOut) {
    std::unique_ptr<CounterReceipt> receipt;
    std::exception_ptr unprintable;
    if (printing) {
        try {
            receipt = layOut();
        } catch (const dbException&) {
            throw;
        } catch (const std::exception&) {
            unprintable = std::current_exception();
        }
    }
    database.commit();
    // The visit is stored: nothing that follows may keep the counter from clearing.
    try {
        if (unprintable) std::rethrow_exception(unprintable);
        if (receipt) receipt->print();
    } catch (const std::exception& e) {
        showExceptionMessage(exceptionDisplayText(e));
    }
}

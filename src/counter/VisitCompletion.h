#pragma once
// The end of a visit at a counter: the visit is committed first and its
// receipt printed after, so that a customer never holds a receipt for a visit
// the file does not have.
//
//   commitThenPrint(config->printReceipt, [this] { return lendingReceipt(); });
//   resetForm();
#include "printing/CounterReceipt.h"

#include <functional>
#include <memory>

// Commits the open transaction and, when `printing`, prints the receipt that
// `layOut` gives. The receipt is laid out before the commit, so that a layout
// record it inserts is stored with the visit; a database error in laying it
// out fails the completion as any other write of it does. A receipt that
// cannot be laid out otherwise, or not printed, never keeps the visit from
// being stored: its box shows once the visit is stored, so a commit that
// fails shows its own box alone and prints nothing.
void commitThenPrint(bool printing, const std::function<std::unique_ptr<CounterReceipt>()>& layOut);

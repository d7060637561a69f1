#pragma once
// What a control a person changes by keys takes, given where it is made: the
// maker must say. A scanner types into whatever has the focus, so the kind
// decides what a scan typed into it does (ScanFocus.h).
#include "platform/forms/TypedNumber.h"

#include <string>
#include <utility>

// The message of a scan that has nowhere to go.
inline constexpr const char* noScanFieldText = "此處不能輸入.";

struct FieldKind {
    enum Of {
        // A name, an address, a caption, a password, a memo: keeps whatever is typed.
        Text,
        // Shows what the program puts there and is never typed into.
        Display,
        // A barcode, a member's number, a code to search by: takes a scan as its entry.
        Code,
        // An amount, a count, a position, a date: a scan never becomes it.
        Figure,
        // The entry of a drop-down or a list, chosen by arrows, Page Up/Down,
        // Home/End and the mouse, never by typed keys: a scan never chooses one.
        Choice,
        // A push button, a check box, a radio button: pressed, ticked or
        // chosen by a click or Space (a push button by Enter too), never by
        // a scan's keys.
        Command,
    };
    // FieldKind::Text, ...; a figure is refused with "數值錯誤.", a choice
    // or a command with "此處不能輸入.".
    FieldKind(Of of) : of(of), refusal(of == Figure ? numberOutOfRange : noScanFieldText) {}  // NOLINT: read as values
    // A figure with its own refusal of a wrong number ("數量錯誤.").
    static FieldKind figure(std::string refusal) {
        FieldKind kind(Figure);
        kind.refusal = std::move(refusal);
        return kind;
    }
    // Whether every entry typed into it is judged as a whole (a figure, a choice).
    bool judged() const { return of == Figure || of == Choice; }

    Of of;
    // The box a scan typed into a judged control shows when it has nowhere to go.
    std::string refusal;
};

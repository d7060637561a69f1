#pragma once
// What tests read back of printed pages and of the picture decoder.
#include "platform/forms/Form.h"
#include "platform/print/PrintDocument.h"
#include "printing/Jpeg.h"

#include <string>
#include <vector>

// The texts drawn on one page of a document, in drawing order.
inline std::vector<std::string> pageTexts(const PrintDocument& doc, int page = 1) {
    std::vector<std::string> out;
    for (const PrintItem& item : doc.items(page))
        if (!item.text.empty()) out.push_back(item.text);
    return out;
}

// What the exception display shows of the decoder's error for bytes that are
// no JPEG picture, as a damaged stored logo raises it.
inline std::string jpegErrorOf(const std::string& bytes) {
    try {
        decodeJpeg(bytes);
    } catch (const JpegError& e) {
        return exceptionDisplayText(e);
    }
    return {};
}

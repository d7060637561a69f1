#pragma once
// The receipt logo's JPEG bytes, read and written with libjpeg.
#include <QImage>

#include <stdexcept>
#include <string>
#include <string_view>

class JpegError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The picture the bytes hold; JpegError, with libjpeg's reason on its second
// line, when they are not a JPEG picture.
QImage decodeJpeg(std::string_view bytes);
// The picture as baseline JPEG with libjpeg's default settings; "" for a
// null picture.
std::string encodeJpeg(const QImage& picture);

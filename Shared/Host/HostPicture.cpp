/*
 * Recognises a picture by its leading bytes and decodes it into the object's own RGBA buffer.
 * decode() empties the object, then hands the data to the PNG or JPEG decoder. The size limits are
 * checked from the header, before the pixel buffer grows. A failed decode leaves size and pixels
 * empty, so callers never see half a picture.
 */
#include "Shared/Host/HostPicture.h"

#include <cstdio>
#include <cstring>
#include <string>

#include <png.h>

#include "Shared/Host/SystemLog.h"

namespace Quorvel::Host {

namespace {

const unsigned char PNG_SIGNATURE[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
const unsigned char JPEG_SIGNATURE[3] = {0xFF, 0xD8, 0xFF};

void logError(const char* format, const char* detail)
{
    // Longer messages are cut to fit the buffer, since snprintf never writes past it.
    char line[512];
    std::snprintf(line, sizeof line, format, detail);
    SystemLog::write(SystemLog::PriorityError, (std::string("ERROR [picture] ") + line).c_str());
}

} // namespace

bool HostPicture::isPng(const void* data, size_t size)
{
    // The length test comes first, so memcmp never reads past short data.
    return data && size >= sizeof PNG_SIGNATURE &&
           std::memcmp(data, PNG_SIGNATURE, sizeof PNG_SIGNATURE) == 0;
}

bool HostPicture::isJpeg(const void* data, size_t size)
{
    return data && size >= sizeof JPEG_SIGNATURE &&
           std::memcmp(data, JPEG_SIGNATURE, sizeof JPEG_SIGNATURE) == 0;
}

void HostPicture::clear()
{
    m_width = 0;
    m_height = 0;
    m_pixels.clear();
}

bool HostPicture::sizeAllowed(unsigned width, unsigned height)
{
    // Both limits must hold: 4096 x 1024 is exactly 4194304 pixels and passes, while 4096 x 1025
    // passes the side test but fails the pixel count.
    return width > 0 && height > 0 && width <= MAX_SIDE && height <= MAX_SIDE &&
           (unsigned long long)width * height <= MAX_PIXELS;
}

bool HostPicture::decode(const void* data, size_t size)
{
    clear();
    if (isPng(data, size))
        return decodePng(data, size);
    if (isJpeg(data, size))
        return decodeJpeg(data, size);
    logError("%s", "not a PNG or JPEG picture");
    return false;
}

bool HostPicture::decodePng(const void* data, size_t size)
{
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, data, size)) {
        logError("PNG: %s", image.message);
        return false;
    }
    if (!sizeAllowed(image.width, image.height)) {
        // After a successful begin the image owns libpng state, which must be released when
        // reading stops before the finish call.
        png_image_free(&image);
        logError("PNG: %s", "picture size out of range");
        return false;
    }
    image.format = PNG_FORMAT_RGBA;
    // Four bytes a pixel, so at most 16 MiB. The zero row stride passed below means tightly packed
    // rows from the top.
    m_pixels.resize(PNG_IMAGE_SIZE(image));
    // On failure libpng has freed the image already.
    if (!png_image_finish_read(&image, nullptr, m_pixels.data(), 0, nullptr)) {
        logError("PNG: %s", image.message);
        clear();
        return false;
    }
    m_width = image.width;
    m_height = image.height;
    return true;
}

} // namespace Quorvel::Host

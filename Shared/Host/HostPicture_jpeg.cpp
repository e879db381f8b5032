// JPEG decoding. libjpeg reports fatal errors through a callback that must
// not return, so the decoder jumps back with longjmp; nothing between the
// jump and its target owns resources.

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <string>

#include <jpeglib.h>

#include "Shared/Host/HostPicture.h"
#include "Shared/Host/SystemLog.h"

namespace Quorvel::Host {

namespace {

struct JpegError {
    jpeg_error_mgr mgr;
    jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

void logJpegError(const char* text)
{
    SystemLog::write(SystemLog::PriorityError, (std::string("ERROR [picture] JPEG: ") + text).c_str());
}

void onFatal(j_common_ptr cinfo)
{
    JpegError* err = reinterpret_cast<JpegError*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, err->message);
    std::longjmp(err->jump, 1);
}

// Warnings (corrupt or truncated data) are counted by libjpeg itself and
// judged after decoding; nothing goes to stderr.
void onMessage(j_common_ptr cinfo, int level)
{
    if (level < 0)
        cinfo->err->num_warnings++;
}

} // namespace

bool HostPicture::decodeJpeg(const void* data, size_t size)
{
    jpeg_decompress_struct cinfo;
    JpegError err;
    std::memset(err.message, 0, sizeof err.message);
    cinfo.err = jpeg_std_error(&err.mgr);
    err.mgr.error_exit = onFatal;
    err.mgr.emit_message = onMessage;
    if (setjmp(err.jump)) {
        jpeg_destroy_decompress(&cinfo);
        logJpegError(err.message);
        clear();
        return false;
    }
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, static_cast<const unsigned char*>(data), (unsigned long)size);
    jpeg_read_header(&cinfo, TRUE);
    if (!sizeAllowed(cinfo.image_width, cinfo.image_height)) {
        jpeg_destroy_decompress(&cinfo);
        logJpegError("picture size out of range");
        return false;
    }
    cinfo.out_color_space = JCS_EXT_RGBA;
    jpeg_start_decompress(&cinfo);
    const size_t stride = (size_t)cinfo.output_width * 4;
    m_pixels.resize(stride * cinfo.output_height);
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW row = m_pixels.data() + stride * cinfo.output_scanline;
        if (jpeg_read_scanlines(&cinfo, &row, 1) != 1) {
            err.mgr.num_warnings++;
            break;
        }
    }
    jpeg_finish_decompress(&cinfo);
    const bool damaged = err.mgr.num_warnings > 0;
    m_width = cinfo.output_width;
    m_height = cinfo.output_height;
    jpeg_destroy_decompress(&cinfo);
    if (damaged) {
        logJpegError("the data is damaged or cut short");
        clear();
        return false;
    }
    return true;
}

} // namespace Quorvel::Host

#include "platform/qt/JpegLoader.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <jpeglib.h>

namespace
{

// The largest picture decoded, in bytes of RGB pixels; the same bound as Qt's own readers.
constexpr std::uint64_t MaxDecodedBytes = 256 * 1024 * 1024;

// libjpeg reports a fatal error by calling error_exit, which must not return. It jumps back
// into the function that called libjpeg; those functions hold only trivially destructible
// locals, so the jump skips no destructor.
struct JpegErrors {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
    bool warned = false;
};

extern "C" void jumpOnError(j_common_ptr info)
{
    std::longjmp(reinterpret_cast<JpegErrors *>(info->err)->jump, 1);
}

// Warnings (premature end of data, corrupt segments) mean libjpeg filled in what it could
// not read; such a picture is treated as unreadable, and decoding stops there.
extern "C" void noteWarning(j_common_ptr info, int level)
{
    if (level < 0)
        reinterpret_cast<JpegErrors *>(info->err)->warned = true;
}

bool startDecoding(jpeg_decompress_struct *info, JpegErrors *errors, const QByteArray *bytes)
{
    if (setjmp(errors->jump))
        return false;
    jpeg_mem_src(info, reinterpret_cast<const unsigned char *>(bytes->constData()),
        static_cast<unsigned long>(bytes->size()));
    if (jpeg_read_header(info, TRUE) != JPEG_HEADER_OK)
        return false;
    if (info->jpeg_color_space != JCS_GRAYSCALE && info->jpeg_color_space != JCS_YCbCr
        && info->jpeg_color_space != JCS_RGB)
        return false;
    // The header's size is not trusted: a few bytes can announce a picture of gigabytes.
    if (std::uint64_t(info->image_width) * info->image_height * 3 > MaxDecodedBytes)
        return false;
    info->out_color_space = JCS_RGB;
    jpeg_start_decompress(info);
    return info->output_components == 3 && !errors->warned;
}

bool readLines(jpeg_decompress_struct *info, JpegErrors *errors, QImage *image)
{
    if (setjmp(errors->jump))
        return false;
    while (info->output_scanline < info->output_height) {
        JSAMPROW row = image->scanLine(static_cast<int>(info->output_scanline));
        jpeg_read_scanlines(info, &row, 1);
        if (errors->warned)
            return false;
    }
    jpeg_finish_decompress(info);
    return !errors->warned;
}

} // namespace

QImage loadJpeg(const QByteArray &bytes)
{
    if (bytes.isEmpty())
        return {};
    jpeg_decompress_struct info {};
    JpegErrors errors {};
    info.err = jpeg_std_error(&errors.manager);
    errors.manager.error_exit = jumpOnError;
    errors.manager.emit_message = noteWarning;
    jpeg_create_decompress(&info);

    QImage image;
    if (startDecoding(&info, &errors, &bytes)) {
        image = QImage(static_cast<int>(info.output_width), static_cast<int>(info.output_height),
            QImage::Format_RGB888);
        if (image.isNull() || !readLines(&info, &errors, &image))
            image = QImage();
    }
    jpeg_destroy_decompress(&info);
    return image;
}

QImage loadJpegFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return loadJpeg(file.readAll());
}

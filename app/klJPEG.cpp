#include "app/klJPEG.h"

#include "app/Utils.h"

#include <QFile>

#include <csetjmp>
#include <cstdio>
#include <cstring>
// jpeglib.h needs size_t and FILE declared before it.
#include <jpeglib.h>

namespace {

// Largest picture the decoder accepts; the program's pictures are far smaller,
// so anything bigger is treated as damaged data rather than allocated.
constexpr long long MaxPixels = 64LL * 1024 * 1024;

// libjpeg reports fatal errors through error_exit, which must not return: it
// jumps back to the decoding routine. Warnings about corrupt data (libjpeg
// would go on and fill the rest with grey) are treated as fatal as well.
struct ErrorManager {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

void OnError(j_common_ptr cinfo)
{
    auto* err = reinterpret_cast<ErrorManager*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, err->message);
    std::longjmp(err->jump, 1);
}

// Ends the decoding with a message of our own.
void Fail(j_decompress_ptr cinfo, const char* text)
{
    auto* err = reinterpret_cast<ErrorManager*>(cinfo->err);
    std::snprintf(err->message, sizeof err->message, "%s", text);
    std::longjmp(err->jump, 1);
}

void OnMessage(j_common_ptr cinfo, int level)
{
    if (level < 0)  // a warning: the data is damaged
        OnError(cinfo);
    // trace messages are not wanted
}

// Decodes into *Out, which lives in the caller's frame so that no object of
// this frame is touched after a jump. Only plain data is used here.
bool DecodeInto(const unsigned char* data, unsigned long size, QImage* Out, char* message)
{
    jpeg_decompress_struct cinfo;
    ErrorManager jerr;
    std::memset(&cinfo, 0, sizeof cinfo);
    cinfo.err = jpeg_std_error(&jerr.pub);
    jerr.pub.error_exit = OnError;
    jerr.pub.emit_message = OnMessage;
    jerr.message[0] = '\0';

    if (setjmp(jerr.jump)) {
        std::strncpy(message, jerr.message, JMSG_LENGTH_MAX - 1);
        message[JMSG_LENGTH_MAX - 1] = '\0';
        jpeg_destroy_decompress(&cinfo);
        return false;
    }

    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, data, size);
    jpeg_read_header(&cinfo, TRUE);
    if (cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK)
        cinfo.out_color_space = JCS_CMYK;
    else
        cinfo.out_color_space = JCS_RGB;
    if (static_cast<long long>(cinfo.image_width) * cinfo.image_height > MaxPixels) {
        Fail(&cinfo, "Picture dimensions too large");
    }
    jpeg_start_decompress(&cinfo);

    const int w = int(cinfo.output_width);
    const int h = int(cinfo.output_height);
    const bool cmyk = cinfo.out_color_space == JCS_CMYK;
    *Out = QImage(w, h, cmyk ? QImage::Format_RGB32 : QImage::Format_RGB888);
    if (Out->isNull()) {
        Fail(&cinfo, "Out of memory for the picture");
    }
    // CMYK pictures (as written by some editors, inverted) are turned into RGB row by row.
    unsigned char* row = cmyk ? static_cast<unsigned char*>(
                                    (*cinfo.mem->alloc_small)(reinterpret_cast<j_common_ptr>(&cinfo),
                                                              JPOOL_IMAGE, size_t(w) * 4))
                              : nullptr;
    while (cinfo.output_scanline < cinfo.output_height) {
        const int y = int(cinfo.output_scanline);
        JSAMPROW target = cmyk ? row : Out->scanLine(y);
        jpeg_read_scanlines(&cinfo, &target, 1);
        if (cmyk) {
            auto* line = reinterpret_cast<QRgb*>(Out->scanLine(y));
            for (int x = 0; x < w; ++x) {
                const int c = row[4 * x], m = row[4 * x + 1], yy = row[4 * x + 2], k = row[4 * x + 3];
                const bool inverted = cinfo.saw_Adobe_marker;
                const int kk = inverted ? k : 255 - k;
                auto chan = [&](int v) { return (inverted ? v : 255 - v) * kk / 255; };
                line[x] = qRgb(chan(c), chan(m), chan(yy));
            }
        }
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return true;
}

} // namespace

bool DecodeJPEG(const QByteArray& Data, QImage& Image, QString& Error)
{
    Image = QImage();
    Error.clear();
    if (Data.isEmpty()) {
        Error = QStringLiteral("Empty JPEG data");
        return false;
    }
    QImage decoded;
    char message[JMSG_LENGTH_MAX] = {0};
    if (!DecodeInto(reinterpret_cast<const unsigned char*>(Data.constData()),
                    static_cast<unsigned long>(Data.size()), &decoded, message)) {
        Error = QString::fromLocal8Bit(message);
        if (Error.isEmpty())
            Error = QStringLiteral("Invalid JPEG data");
        return false;
    }
    Image = decoded;
    return true;
}

QImage LoadJPEG(const QString& FileName)
{
    QFile f(FileName);
    if (!f.open(QIODevice::ReadOnly))
        throw Exception(Format("Unable to read the picture %s: %s", {FileName, f.errorString()}));
    QImage image;
    QString error;
    if (!DecodeJPEG(f.readAll(), image, error))
        throw Exception(Format("Unable to decode the picture %s: %s", {FileName, error}));
    return image;
}

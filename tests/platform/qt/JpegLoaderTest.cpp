/*
 * Checks loadJpeg and loadJpegFile against pictures built here. Small pictures are encoded through
 * Qt at quality 95 and large flat grey ones are written with libjpeg a row at a time. Damaged
 * copies and oversized pictures must give a null QImage. Whole pictures under the bound must keep
 * their size and, within a small tolerance, their colour.
 */
#include "platform/qt/JpegLoader.h"
#include "tests/support/RowName.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include <jpeglib.h>

namespace
{

// Writes the image into an in-memory buffer at quality 95. If Qt cannot encode it, the bytes stay
// empty, which the tests check before decoding.
QByteArray encodeJpeg(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG", 95);
    return bytes;
}

QImage filled(int width, int height, QImage::Format format, QColor colour)
{
    QImage image(width, height, format);
    image.fill(colour);
    return image;
}

// The picture with the size in its frame header (the SOF0 segment) replaced.
QByteArray withAnnouncedSize(QByteArray bytes, int width, int height)
{
    // The frame marker is followed by two length bytes and one precision byte, so offsets 5 to 8
    // hold the height and width, high byte first. The bound check keeps all four offsets inside
    // the data, and with no marker empty bytes come back. For 60000, the high byte is 234 and the
    // low byte 96.
    qsizetype frame = bytes.indexOf(QByteArray("\xFF\xC0", 2));
    if (frame < 0 || frame + 9 > bytes.size())
        return {};
    bytes[frame + 5] = char(height >> 8);
    bytes[frame + 6] = char(height & 0xFF);
    bytes[frame + 7] = char(width >> 8);
    bytes[frame + 8] = char(width & 0xFF);
    return bytes;
}

// A side x side greyscale JPEG of one grey, written a row at a time so the test never holds
// the picture itself.
QByteArray flatGreyJpeg(int side)
{
    jpeg_compress_struct info {};
    jpeg_error_mgr errors {};
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    // jpeg_mem_dest allocates the output and fills in buffer and size when compression finishes.
    // The bytes are copied into the QByteArray before the buffer is released with free.
    unsigned char *buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = JDIMENSION(side);
    info.image_height = JDIMENSION(side);
    info.input_components = 1;
    info.in_color_space = JCS_GRAYSCALE;
    // libjpeg bases its defaults on in_color_space, so the colour space must be set before this
    // call.
    jpeg_set_defaults(&info);
    jpeg_start_compress(&info, TRUE);
    // One row of grey 128 is written again for every scanline, so memory stays at one row whatever
    // the side.
    std::vector<unsigned char> row(std::size_t(side), 128);
    JSAMPROW rows[1] = { row.data() };
    while (info.next_scanline < info.image_height)
        jpeg_write_scanlines(&info, rows, 1);
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    QByteArray bytes(reinterpret_cast<const char *>(buffer), qsizetype(size));
    std::free(buffer);
    return bytes;
}

bool near(QColor actual, QColor expected)
{
    // JPEG is lossy, so each channel may be off by up to 11: 200 against 189 passes, and against
    // 188 it fails.
    return std::abs(actual.red() - expected.red()) < 12
        && std::abs(actual.green() - expected.green()) < 12
        && std::abs(actual.blue() - expected.blue()) < 12;
}

} // namespace

TEST(JpegLoaderTest, ColourPictureDecodesToItsSizeAndColour)
{
    QByteArray bytes = encodeJpeg(filled(37, 23, QImage::Format_RGB32, QColor(200, 30, 40)));
    ASSERT_FALSE(bytes.isEmpty());

    QImage image = loadJpeg(bytes);

    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), QSize(37, 23));
    EXPECT_TRUE(near(image.pixelColor(18, 11), QColor(200, 30, 40)));
}

TEST(JpegLoaderTest, GreyPictureDecodesToRgb)
{
    QByteArray bytes = encodeJpeg(filled(16, 9, QImage::Format_Grayscale8, QColor(128, 128, 128)));

    QImage image = loadJpeg(bytes);

    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), QSize(16, 9));
    EXPECT_TRUE(near(image.pixelColor(3, 3), QColor(128, 128, 128)));
}

struct BadJpegRow {
    const char *name;
    QByteArray (*bytes)(const QByteArray &good);
};

class UnreadableJpegTest : public testing::TestWithParam<BadJpegRow>
{
};

TEST_P(UnreadableJpegTest, GivesANullImage)
{
    QByteArray good = encodeJpeg(filled(64, 48, QImage::Format_RGB32, QColor(10, 90, 200)));
    // Proving that the undamaged picture decodes means a null result below comes from the damage
    // alone.
    ASSERT_FALSE(loadJpeg(good).isNull());

    EXPECT_TRUE(loadJpeg(GetParam().bytes(good)).isNull());
}

const BadJpegRow badJpegRows[] = {
    { "NoBytes", [](const QByteArray &) { return QByteArray(); } },
    { "TextInsteadOfAPicture",
        [](const QByteArray &) { return QByteArray("not a picture at all"); } },
    { "CutInTheMiddleOfTheData",
        [](const QByteArray &good) { return good.left(good.size() / 2); } },
    { "OnlyTheStartMarker", [](const QByteArray &good) { return good.left(2); } },
    { "SizeOfGigabytesAnnounced",
        [](const QByteArray &good) { return withAnnouncedSize(good, 60000, 60000); } },
    { "HeaderGarbled",
        [](const QByteArray &good) {
            QByteArray bad = good;
            // Bytes 2 to 39 become 0xFF. The first two bytes are kept so the data still starts
            // like a JPEG.
            for (int i = 2; i < 40 && i < bad.size(); ++i)
                bad[i] = char(0xFF);
            return bad;
        } },
};

INSTANTIATE_TEST_SUITE_P(Corrupt, UnreadableJpegTest, testing::ValuesIn(badJpegRows), rowName);

struct LargePictureRow {
    const char *name;
    int side;
    bool decoded;
};

class LargeJpegTest : public testing::TestWithParam<LargePictureRow>
{
};

// A whole, valid picture compresses to little when it is one flat grey; decoded it takes
// side * side * 3 bytes.
TEST_P(LargeJpegTest, DecodesOnlyUpTo256MiBOfPixels)
{
    QByteArray bytes = flatGreyJpeg(GetParam().side);
    ASSERT_FALSE(bytes.isEmpty());

    QImage image = loadJpeg(bytes);

    EXPECT_EQ(image.isNull(), !GetParam().decoded);
    if (GetParam().decoded) {
        EXPECT_EQ(image.size(), QSize(GetParam().side, GetParam().side));
    }
}

// The bound, 256 MiB, is 268,435,456 bytes, which falls between the two rows.
const LargePictureRow largePictureRows[] = {
    { "JustUnderTheBoundIsDecoded", 9400, true }, // 265,080,000 bytes
    { "JustOverTheBoundIsRefused", 9500, false }, // 270,750,000 bytes
};

INSTANTIATE_TEST_SUITE_P(Sizes, LargeJpegTest, testing::ValuesIn(largePictureRows), rowName);

TEST(JpegLoaderTest, FileIsReadFromDisk)
{
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("picture.jpg"));
    filled(20, 10, QImage::Format_RGB32, Qt::white).save(path, "JPG");

    EXPECT_EQ(loadJpegFile(path).size(), QSize(20, 10));
    EXPECT_TRUE(loadJpegFile(dir.filePath(QStringLiteral("missing.jpg"))).isNull());
}

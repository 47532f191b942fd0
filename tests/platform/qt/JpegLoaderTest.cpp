#include "platform/qt/JpegLoader.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace
{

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

bool near(QColor actual, QColor expected)
{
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
    { "HeaderGarbled",
        [](const QByteArray &good) {
            QByteArray bad = good;
            for (int i = 2; i < 40 && i < bad.size(); ++i)
                bad[i] = char(0xFF);
            return bad;
        } },
};

INSTANTIATE_TEST_SUITE_P(Corrupt, UnreadableJpegTest, testing::ValuesIn(badJpegRows),
    [](const auto &info) { return std::string(info.param.name); });

TEST(JpegLoaderTest, FileIsReadFromDisk)
{
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("picture.jpg"));
    filled(20, 10, QImage::Format_RGB32, Qt::white).save(path, "JPG");

    EXPECT_EQ(loadJpegFile(path).size(), QSize(20, 10));
    EXPECT_TRUE(loadJpegFile(dir.filePath(QStringLiteral("missing.jpg"))).isNull());
}

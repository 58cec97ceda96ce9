#include "quorlin/views/common/Dither.hpp"

#include <QRgba64>

#include <array>

namespace quorlin::Dither {

namespace {

// The 8×8 Bayer matrix: every row and column holds thresholds spread over
// the whole range, so a slow gradient alternates levels within a few pixels
// whichever way it runs.
constexpr std::array<std::array<int, 8>, 8> bayerMatrix()
{
    std::array<std::array<int, 8>, 8> matrix {};
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            const int across = x ^ y;
            int value = 0;
            for (int bit = 0; bit < 3; ++bit)
                value = (value << 2) | (((across >> bit) & 1) << 1) | ((y >> bit) & 1);
            matrix[y][x] = value;
        }
    }
    return matrix;
}

constexpr auto bayer = bayerMatrix();

// floor(value / 257 + (threshold + 0.5) / 64) in whole numbers: a 16-bit
// level v·257 comes back as v at every threshold, and 65535 never passes 255.
constexpr uint eightBits(quint16 value, int threshold)
{
    return (uint(value) * 128 + uint(2 * threshold + 1) * 257) / (257 * 128);
}

static_assert(bayer[0][0] == 0 && bayer[0][1] == 32 && bayer[1][1] == 16 && bayer[7][7] == 21);
static_assert(eightBits(65535, 63) == 255 && eightBits(257 * 80, 63) == 80 && eightBits(257 * 80, 0) == 80);

} // namespace

QImage deepCanvas(QSize pixels, qreal devicePixelRatio)
{
    QImage canvas(pixels, QImage::Format_RGBA64_Premultiplied);
    canvas.setDevicePixelRatio(devicePixelRatio);
    canvas.fill(Qt::transparent);
    return canvas;
}

QImage toEightBits(const QImage& deep)
{
    const QImage source = deep.convertToFormat(QImage::Format_RGBA64_Premultiplied);
    QImage shallow(source.size(), QImage::Format_ARGB32_Premultiplied);
    shallow.setDevicePixelRatio(source.devicePixelRatio());
    for (int y = 0; y < source.height(); ++y) {
        const auto* in = reinterpret_cast<const QRgba64*>(source.constScanLine(y));
        auto* out = reinterpret_cast<QRgb*>(shallow.scanLine(y));
        const auto& row = bayer[y % 8];
        for (int x = 0; x < source.width(); ++x) {
            // One threshold for all four channels keeps every colour channel
            // at or under the alpha, as premultiplied pixels must be.
            const int threshold = row[x % 8];
            const QRgba64 pixel = in[x];
            out[x] = qRgba(int(eightBits(pixel.red(), threshold)), int(eightBits(pixel.green(), threshold)),
                int(eightBits(pixel.blue(), threshold)), int(eightBits(pixel.alpha(), threshold)));
        }
    }
    return shallow;
}

} // namespace quorlin::Dither

// Smooth gradients drawn straight at 8 bits a channel show as bands over a
// large area, most of all in the dark look, whose greys span few levels.
// Pictures with such gradients are drawn at 16 bits a channel and brought
// down with an ordered dither: each band's edge becomes a fine, even grain
// that the eye averages away. Qt's own conversions round 16-bit pixels to
// the nearest level and dither only into fewer colours than 8 bits hold.
#pragma once

#include <QImage>
#include <QSize>

namespace quorlin::Dither {

// A transparent picture `pixels` large at 16 bits a channel, to draw into.
QImage deepCanvas(QSize pixels, qreal devicePixelRatio);

// `deep` as premultiplied ARGB32, each channel rounded up or down by the
// threshold of an 8×8 ordered-dither matrix instead of to the nearest level.
// A pixel already on a level stays exactly as it was.
QImage toEightBits(const QImage& deep);

} // namespace quorlin::Dither

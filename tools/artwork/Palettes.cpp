/*
 * Reduces a full-colour image to an indexed one in two steps: adaptivePalette chooses the colour
 * table and quantised maps the pixels onto it. The choice is a median cut: a histogram of the
 * colours not already fixed is split into boxes, and each box gives its mean colour. The boxes are
 * spans over that one histogram vector, so splitting only reorders entries within a box, and the
 * vector must not be resized while boxes exist.
 */
#include "Palettes.h"

#include <QHash>

#include <algorithm>
#include <array>
#include <cmath>
#include <span>
#include <vector>

namespace artwork {

QList<QRgb> standardSixteenColours()
{
    return { qRgb(0, 0, 0), qRgb(128, 0, 0), qRgb(0, 128, 0), qRgb(128, 128, 0), qRgb(0, 0, 128),
        qRgb(128, 0, 128), qRgb(0, 128, 128), qRgb(192, 192, 192), qRgb(128, 128, 128),
        qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(255, 255, 0), qRgb(0, 0, 255), qRgb(255, 0, 255),
        qRgb(0, 255, 255), qRgb(255, 255, 255) };
}

namespace {

struct WeightedColour {
    std::array<int, 3> channel;
    qint64 count;
};

using Colours = std::span<WeightedColour>;

// The box must not be empty, since the iterators found are dereferenced.
int channelRange(Colours colours, std::size_t c)
{
    const auto [low, high] = std::ranges::minmax_element(
        colours, {}, [c](const WeightedColour &w) { return w.channel[c]; });
    return high->channel[c] - low->channel[c];
}

std::size_t widestChannel(Colours colours)
{
    std::size_t widest = 0;
    for (std::size_t c = 1; c < 3; ++c) {
        // Strictly greater, so on a tie the earlier channel wins: red, then green, then blue.
        if (channelRange(colours, c) > channelRange(colours, widest))
            widest = c;
    }
    return widest;
}

qint64 pixelCount(Colours colours)
{
    qint64 total = 0;
    for (const WeightedColour &w : colours)
        total += w.count;
    return total;
}

// How much a box gains from being split: its widest range, weighted by its pixels (softly, so
// that the thin edges between two shapes still get colours of their own).
double splitPriority(Colours colours)
{
    if (colours.size() < 2)
        return -1.0;
    const int range = channelRange(colours, widestChannel(colours));
    // A range of 100 over 4 pixels scores 200, ahead of a range of 10 over 100 pixels, which
    // scores 100.
    return range * std::sqrt(static_cast<double>(pixelCount(colours)));
}

// Sorts the box along its widest channel and splits it where half of its pixels lie on each side.
std::pair<Colours, Colours> splitAtMedian(Colours colours)
{
    const std::size_t c = widestChannel(colours);
    std::ranges::sort(colours, {}, [c](const WeightedColour &w) { return w.channel[c]; });
    const qint64 half = pixelCount(colours) / 2;
    qint64 seen = 0;
    // Starting at 1 and ending at size - 1 at the latest keeps both parts non-empty, given at
    // least two colours. Counts 1, 1, 6 have half 4; the first colour brings only 1, so the loop
    // ends at cut 2.
    std::size_t cut = 1;
    for (; cut < colours.size() - 1; ++cut) {
        seen += colours[cut - 1].count;
        if (seen >= half)
            break;
    }
    return { colours.first(cut), colours.subspan(cut) };
}

QRgb meanColour(Colours colours)
{
    std::array<double, 3> sum {};
    for (const WeightedColour &w : colours) {
        for (std::size_t c = 0; c < 3; ++c)
            sum[c] += static_cast<double>(w.channel[c]) * static_cast<double>(w.count);
    }
    const double total = static_cast<double>(pixelCount(colours));
    // Values 10 on three pixels and 20 on one give 50 / 4 = 12.5, rounded to 13.
    const auto mean = [&](std::size_t c) { return static_cast<int>(std::lround(sum[c] / total)); };
    return qRgb(mean(0), mean(1), mean(2));
}

std::vector<WeightedColour> histogramWithout(const QImage &image, const QList<QRgb> &excluded)
{
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    // The keys get full alpha so that they compare equal to the opaque fixed colours.
    QHash<QRgb, qint64> counts;
    for (int y = 0; y < rgb.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x)
            ++counts[line[x] | 0xff000000];
    }
    std::vector<WeightedColour> colours;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (!excluded.contains(it.key()))
            colours.push_back(
                { { qRed(it.key()), qGreen(it.key()), qBlue(it.key()) }, it.value() });
    }
    // A fixed order, so that the palette does not depend on the hash's order.
    std::ranges::sort(colours, {}, [](const WeightedColour &w) { return w.channel; });
    return colours;
}

} // namespace

QList<QRgb> adaptivePalette(const QImage &image, const QList<QRgb> &fixed, qsizetype size)
{
    std::vector<WeightedColour> colours = histogramWithout(image, fixed);
    std::vector<Colours> boxes;
    if (!colours.empty())
        boxes.emplace_back(colours);
    // With 256 entries and four fixed colours, 252 boxes are wanted. The size must exceed the
    // number of fixed colours, because the difference becomes unsigned and a non-empty histogram
    // already starts with one box.
    const auto wanted = static_cast<std::size_t>(size - fixed.size());
    while (boxes.size() < wanted) {
        const auto best = std::ranges::max_element(boxes, {}, splitPriority);
        // Stops early when there are no boxes or each holds a single colour.
        if (best == boxes.end() || splitPriority(*best) <= 0.0)
            break;
        const auto [low, high] = splitAtMedian(*best);
        *best = low;
        // Comes after the write through best, which growing the vector may invalidate.
        boxes.push_back(high);
    }
    QList<QRgb> table = fixed;
    for (const Colours box : boxes)
        table.append(meanColour(box));
    while (table.size() < size)
        table.append(black);
    return table;
}

QImage quantised(const QImage &image, const QList<QRgb> &table)
{
    // Qt maps each pixel to its nearest table colour (no dithering) and keeps the whole table.
    return image.convertToFormat(QImage::Format_Indexed8, table, Qt::ThresholdDither);
}

} // namespace artwork

// Draws the program's own pictures: the nine login backgrounds
// (Pic/me_Pic_1.jpg .. me_Pic_9.jpg) and the nine main-window backgrounds
// (MainPic/1.jpg .. 9.jpg), and the import wizard's side picture (Pic/InData.jpg). Each is an abstract
// composition of gradients and soft shapes in its own colours, dark enough on the left for the white labels
// of the login window. With --icon it draws the program's icon instead, as Tenvora_<size>.png in each size
// asked for.
//
// makepictures <Support folder>
// makepictures --icon <folder> <size>...

#include "ProgramIconPicture.h"

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// dark starts the background gradient and tints the waves, light ends the gradient, and accent
// colours the soft circles.
struct Palette {
    QColor dark;
    QColor light;
    QColor accent;
};

// Nine entries, indexed 0 to 8 by writeSet; the login set and the main-window set both use this
// one table.
const Palette kLoginPalettes[9] = {
    {QColor(20, 60, 120), QColor(150, 185, 230), QColor(255, 255, 255)},
    {QColor(70, 70, 40), QColor(225, 220, 180), QColor(250, 240, 200)},
    {QColor(15, 50, 95), QColor(120, 170, 215), QColor(200, 230, 255)},
    {QColor(30, 90, 60), QColor(160, 210, 170), QColor(230, 255, 235)},
    {QColor(90, 40, 80), QColor(215, 170, 205), QColor(255, 230, 250)},
    {QColor(10, 70, 110), QColor(90, 180, 200), QColor(210, 245, 250)},
    {QColor(110, 60, 20), QColor(235, 190, 130), QColor(255, 240, 210)},
    {QColor(25, 45, 90), QColor(140, 150, 210), QColor(235, 235, 255)},
    {QColor(50, 50, 60), QColor(170, 175, 190), QColor(245, 245, 250)},
};

// variant shifts the circles' angles and radii and the waves' frequency and phase, so one palette
// gives a different picture for each variant.
QImage drawPicture(const QSize& size, const Palette& colours, int variant) {
    // RGB32 has no alpha and is not cleared first, because the gradient fill covers the whole
    // rectangle.
    QImage image(size, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);

    // The gradient ends at 60% of the height on the right; beyond that line the light colour pads,
    // so the top-left corner stays darkest.
    QLinearGradient background(0, 0, size.width(), size.height() * 0.6);
    background.setColorAt(0, colours.dark);
    background.setColorAt(1, colours.light);
    painter.fillRect(image.rect(), background);

    // Soft circles, placed differently in each picture.
    for (int i = 0; i < 6; ++i) {
        // Circles step 61° apart, with 40° more per variant; for variant 0 and i = 1, cos 61° ≈
        // 0.485, which puts the centre at about 0.744 of the width.
        const double angle = (variant * 40 + i * 61) * M_PI / 180.0;
        const QPointF centre(size.width() * (0.55 + 0.4 * std::cos(angle)),
                             size.height() * (0.5 + 0.45 * std::sin(angle * 1.3)));
        // The radius cycles through 0.15, 0.22, 0.29 and 0.36 of the height as (variant + i) % 4
        // runs 0 to 3.
        const double radius = size.height() * (0.15 + 0.07 * ((variant + i) % 4));
        QRadialGradient glow(centre, radius);
        QColor inner = colours.accent;
        // The accent shows at alpha 70 in the centre and fades to fully transparent at the radius.
        inner.setAlpha(70);
        QColor outer = colours.accent;
        outer.setAlpha(0);
        glow.setColorAt(0, inner);
        glow.setColorAt(1, outer);
        painter.setPen(Qt::NoPen);
        painter.setBrush(glow);
        painter.drawEllipse(centre, radius, radius);
    }

    // Two waves across the lower part.
    for (int wave = 0; wave < 2; ++wave) {
        QPainterPath path;
        // The wave baselines lie at 72% and 84% of the height.
        const double base = size.height() * (0.72 + 0.12 * wave);
        path.moveTo(0, base);
        // Steps of 4 px run to width + 3, and x is clamped so the last point lands exactly on the
        // right edge; at width 351 the last step, 352, becomes 351.
        for (int step = 0; step <= size.width() + 3; step += 4) {
            const int x = std::min(step, size.width());
            // The sine covers 2 + variant % 3 half-cycles across the width, with an amplitude of
            // 5% of the height and a phase of wave + variant radians.
            const double y =
                base + std::sin((x / double(size.width())) * M_PI * (2 + variant % 3) + wave + variant) *
                           size.height() * 0.05;
            path.lineTo(x, y);
        }
        path.lineTo(size.width(), size.height());
        path.lineTo(0, size.height());
        path.closeSubpath();
        QColor fill = colours.dark;
        // The lower wave is more opaque, at alpha 100 against 60 for the upper one.
        fill.setAlpha(60 + 40 * wave);
        painter.fillPath(path, fill);
    }
    return image;
}

// Writes prefix followed by 1 to 9 and ".jpg"; it stops at the first failure and returns false,
// and the files already written remain.
bool writeSet(const QString& folder, const QString& prefix, const QSize& size, const Palette* palettes,
              int firstVariant) {
    if (!QDir().mkpath(folder))
        return false;
    for (int i = 0; i < 9; ++i) {
        const QString path = folder + QStringLiteral("/%1%2.jpg").arg(prefix).arg(i + 1);
        // Palette i is paired with variant firstVariant + i, so the login set draws variants 0 to
        // 8 and the main-window set draws 3 to 11.
        if (!drawPicture(size, palettes[i], firstVariant + i).save(path, "JPG", 90)) {
            std::fprintf(stderr, "makepictures: cannot write %s\n", qPrintable(path));
            return false;
        }
    }
    return true;
}

bool writeProgramIcons(const QString& folder, const QStringList& sizes) {
    if (!QDir().mkpath(folder))
        return false;
    for (const QString& sizeText : sizes) {
        const int size = sizeText.toInt();
        // toInt gives 0 for text that is not a number, so such a size is rejected here along with
        // anything outside 8 to 1024.
        if (size < 8 || size > 1024) {
            std::fprintf(stderr, "makepictures: no icon size %s\n", qPrintable(sizeText));
            return false;
        }
        const QString path = folder + QStringLiteral("/Tenvora_%1.png").arg(size);
        if (!drawProgramIcon(size).save(path, "PNG")) {
            std::fprintf(stderr, "makepictures: cannot write %s\n", qPrintable(path));
            return false;
        }
    }
    return true;
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    // --icon needs a folder and at least one size, which makes four arguments.
    if (arguments.size() >= 4 && arguments.at(1) == u"--icon")
        return writeProgramIcons(arguments.at(2), arguments.mid(3)) ? 0 : 1;
    if (arguments.size() != 2) {
        std::fprintf(stderr, "usage: makepictures <Support folder>\n"
                             "       makepictures --icon <folder> <size>...\n");
        return 2;
    }
    const QString support = app.arguments().at(1);
    // The main-window set differs from the login set by its shapes' placement.
    const bool written =
        writeSet(support + QStringLiteral("/Pic"), QStringLiteral("me_Pic_"), QSize(351, 227), kLoginPalettes,
                 0) &&
        writeSet(support + QStringLiteral("/MainPic"), QString(), QSize(1024, 700), kLoginPalettes, 3);
    const QString wizard = support + QStringLiteral("/Pic/InData.jpg");
    // The wizard picture is drawn only if both sets were written; the first writeSet has already
    // created the Pic folder. It is a tall 130×330 picture using palette 2 and variant 5.
    const bool wizardWritten =
        written && drawPicture(QSize(130, 330), kLoginPalettes[2], 5).save(wizard, "JPG", 90);
    if (written && !wizardWritten)
        std::fprintf(stderr, "makepictures: cannot write %s\n", qPrintable(wizard));
    // Exits with 1 if either set or the wizard picture failed.
    return wizardWritten ? 0 : 1;
}

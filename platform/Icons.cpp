#include "platform/Icons.h"

#include <QPainter>
#include <QPixmap>

namespace tavi {

namespace {

constexpr int kIconSize = 24;

QPixmap BlankIcon() {
    QPixmap pixmap(kIconSize, kIconSize);
    pixmap.fill(Qt::transparent);
    return pixmap;
}

// A small matrix symbol in the top-left part of an icon.
void DrawSymbolGlyph(QPainter& p, int left, int top, int cell) {
    static const char* const kCells[] = {"1111111", "1010101", "1101001", "1011011",
                                         "1100101", "1011001", "1111111"};
    p.fillRect(left - 1, top - 1, 7 * cell + 2, 7 * cell + 2, Qt::white);
    for (int y = 0; y < 7; ++y) {
        for (int x = 0; x < 7; ++x) {
            if (kCells[y][x] == '1') {
                p.fillRect(left + cell * x, top + cell * y, cell, cell, Qt::black);
            }
        }
    }
}

QPixmap SaveSymbolPixmap() {
    QPixmap pixmap = BlankIcon();
    QPainter p(&pixmap);
    DrawSymbolGlyph(p, 2, 2, 2);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0, 90, 200), 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawLine(QPointF(19, 9), QPointF(19, 21));
    p.drawLine(QPointF(15, 17), QPointF(19, 21));
    p.drawLine(QPointF(23, 17), QPointF(19, 21));
    p.end();
    return pixmap;
}

QPixmap CopyPixmap() {
    QPixmap pixmap = BlankIcon();
    QPainter p(&pixmap);
    p.setPen(QPen(QColor(40, 40, 40), 1));
    p.setBrush(Qt::white);
    p.drawRect(3, 2, 12, 15);
    p.drawRect(9, 7, 12, 15);
    p.setPen(QPen(QColor(110, 110, 110), 1));
    for (int y = 11; y <= 19; y += 3) {
        p.drawLine(12, y, 18, y);
    }
    p.end();
    return pixmap;
}

QPixmap ZoomPixmap(bool in) {
    QPixmap pixmap = BlankIcon();
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(90, 60, 30), 3.5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(15, 15), QPointF(21.5, 21.5));
    p.setPen(QPen(QColor(40, 40, 40), 2));
    p.setBrush(QColor(225, 240, 255));
    p.drawEllipse(QPointF(10, 10), 7, 7);
    p.setPen(QPen(QColor(0, 90, 200), 2.2, Qt::SolidLine, Qt::FlatCap));
    p.drawLine(QPointF(6.5, 10), QPointF(13.5, 10));
    if (in) {
        p.drawLine(QPointF(10, 6.5), QPointF(10, 13.5));
    }
    p.end();
    return pixmap;
}

QPixmap HelpPixmap() {
    QPixmap pixmap = BlankIcon();
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 90, 200));
    p.drawEllipse(QPointF(12, 12), 10, 10);
    QFont font;
    font.setBold(true);
    font.setPixelSize(15);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(QRect(0, 0, kIconSize, kIconSize), Qt::AlignCenter, QStringLiteral("?"));
    p.end();
    return pixmap;
}

QPixmap ExitPixmap() {
    QPixmap pixmap = BlankIcon();
    QPainter p(&pixmap);
    // A door frame and an arrow leaving it.
    p.setPen(QPen(QColor(60, 60, 60), 2));
    p.setBrush(QColor(200, 170, 120));
    p.drawRect(3, 2, 11, 20);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(200, 30, 30), 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawLine(QPointF(9, 12), QPointF(21, 12));
    p.drawLine(QPointF(17, 8), QPointF(21, 12));
    p.drawLine(QPointF(17, 16), QPointF(21, 12));
    p.end();
    return pixmap;
}

// A page with a few lines of text.
void DrawPage(QPainter& p, int left, int top, int width, int height) {
    p.setPen(QPen(QColor(40, 40, 40), 1));
    p.setBrush(Qt::white);
    p.drawRect(left, top, width, height);
    p.setPen(QPen(QColor(110, 110, 110), 1));
    for (int y = top + 4; y <= top + height - 3; y += 3) {
        p.drawLine(left + 3, y, left + width - 3, y);
    }
}

QPixmap OpenTextPixmap() {
    QPixmap pixmap = BlankIcon();
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(120, 90, 20), 1.2));
    p.setBrush(QColor(240, 200, 90));
    p.drawRect(QRectF(2.5, 6.5, 19, 14));
    p.setBrush(QColor(250, 220, 120));
    const QPointF flap[] = {{2.5, 20.5}, {6.5, 10.5}, {23.5, 10.5}, {19.5, 20.5}};
    p.drawPolygon(flap, 4);
    return pixmap;
}

QPixmap SaveTextPixmap() {
    QPixmap pixmap = BlankIcon();
    QPainter p(&pixmap);
    DrawPage(p, 2, 2, 12, 16);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0, 90, 200), 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawLine(QPointF(19, 9), QPointF(19, 21));
    p.drawLine(QPointF(15, 17), QPointF(19, 21));
    p.drawLine(QPointF(23, 17), QPointF(19, 21));
    return pixmap;
}

void DrawPrinter(QPainter& p) {
    p.fillRect(10, 14, 13, 7, QColor(90, 90, 90));
    p.fillRect(12, 10, 9, 5, Qt::white);
    p.setPen(QColor(40, 40, 40));
    p.drawRect(12, 10, 8, 4);
    p.fillRect(12, 18, 9, 5, Qt::white);
    p.drawRect(12, 18, 8, 5);
}

QPixmap ViewSymbolPixmap() {
    QPixmap pixmap = BlankIcon();
    QPainter p(&pixmap);
    DrawSymbolGlyph(p, 2, 2, 3);
    return pixmap;
}

QPixmap PrintSymbolPixmap() {
    QPixmap pixmap = BlankIcon();
    QPainter p(&pixmap);
    DrawSymbolGlyph(p, 2, 2, 2);
    DrawPrinter(p);
    return pixmap;
}

QPixmap PrintPixmap() {
    QPixmap pixmap = BlankIcon();
    QPainter p(&pixmap);
    DrawPage(p, 4, 2, 12, 10);
    DrawPrinter(p);
    return pixmap;
}

QPixmap PrinterSetupPixmap() {
    QPixmap pixmap = PrintPixmap();
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0, 90, 200), 2));
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(6, 18), 4, 4);
    return pixmap;
}

}  // namespace

QString ThemeIconName(IconRole role) {
    switch (role) {
        case IconRole::OpenText:
            return QStringLiteral("document-open");
        case IconRole::SaveText:
            return QStringLiteral("document-save-as");
        case IconRole::Print:
            return QStringLiteral("document-print");
        case IconRole::PrinterSetup:
            return QStringLiteral("document-page-setup");
        case IconRole::Copy:
            return QStringLiteral("edit-copy");
        case IconRole::ZoomIn:
            return QStringLiteral("zoom-in");
        case IconRole::ZoomOut:
            return QStringLiteral("zoom-out");
        case IconRole::Help:
            return QStringLiteral("help-contents");
        case IconRole::Exit:
            return QStringLiteral("application-exit");
        case IconRole::ViewSymbol:
        case IconRole::SaveSymbol:
        case IconRole::PrintSymbol:
            break;
    }
    return QString();
}

QIcon OwnIcon(IconRole role) {
    switch (role) {
        case IconRole::OpenText:
            return QIcon(OpenTextPixmap());
        case IconRole::SaveText:
            return QIcon(SaveTextPixmap());
        case IconRole::ViewSymbol:
            return QIcon(ViewSymbolPixmap());
        case IconRole::SaveSymbol:
            return QIcon(SaveSymbolPixmap());
        case IconRole::PrintSymbol:
            return QIcon(PrintSymbolPixmap());
        case IconRole::Print:
            return QIcon(PrintPixmap());
        case IconRole::PrinterSetup:
            return QIcon(PrinterSetupPixmap());
        case IconRole::Copy:
            return QIcon(CopyPixmap());
        case IconRole::ZoomIn:
            return QIcon(ZoomPixmap(true));
        case IconRole::ZoomOut:
            return QIcon(ZoomPixmap(false));
        case IconRole::Help:
            return QIcon(HelpPixmap());
        case IconRole::Exit:
            return QIcon(ExitPixmap());
    }
    return QIcon();
}

QIcon ProgramIcon(IconRole role) {
    const QString name = ThemeIconName(role);
    QIcon own = OwnIcon(role);
    return name.isEmpty() ? own : QIcon::fromTheme(name, own);
}

}  // namespace tavi

#include "widgets/CompassView.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

namespace rovana {

namespace {

// The rose in a 90 x 90 frame centred on the origin (the size of the original picture).
void PaintRose(QPainter &p)
{
    const QColor ink(0x20, 0x20, 0x20);
    p.setPen(QPen(ink, 2));
    p.setBrush(QColor(0xF4, 0xF4, 0xF4));
    p.drawEllipse(QPointF(0, 0), 43, 43);

    // Degree marks: short every 15 degrees, long every 45.
    for (int deg = 0; deg < 360; deg += 15) {
        p.save();
        p.rotate(deg);
        const bool major = deg % 45 == 0;
        p.setPen(QPen(ink, major ? 2 : 1));
        p.drawLine(QPointF(0, -43), QPointF(0, major ? -37 : -40));
        p.restore();
    }

    // Eight-pointed star: cardinal points long, the diagonals short; each point has a dark
    // and a light half so that the rose reads as a relief.
    auto point = [&](double deg, double length, double width, const QColor &dark,
                     const QColor &light) {
        p.save();
        p.rotate(deg);
        p.setPen(Qt::NoPen);
        p.setBrush(dark);
        p.drawPolygon(QPolygonF({QPointF(0, 0), QPointF(0, -length), QPointF(-width, -width)}));
        p.setBrush(light);
        p.drawPolygon(QPolygonF({QPointF(0, 0), QPointF(0, -length), QPointF(width, -width)}));
        p.restore();
    };
    for (int deg = 45; deg < 360; deg += 90)
        point(deg, 17, 4, QColor(0x50, 0x50, 0x50), QColor(0xB0, 0xB0, 0xB0));
    point(0, 25, 5.5, QColor(0xB0, 0x10, 0x10), QColor(0xF0, 0x40, 0x40));
    for (int deg = 90; deg < 360; deg += 90)
        point(deg, 25, 5.5, QColor(0x30, 0x30, 0x30), QColor(0x90, 0x90, 0x90));
    p.setPen(Qt::NoPen);
    p.setBrush(ink);
    p.drawEllipse(QPointF(0, 0), 2, 2);

    // Letters stand upright in the rose's own frame, so they turn with it.
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(10);
    font.setBold(true);
    p.setFont(font);
    const struct
    {
        const char *text;
        QPointF at;
        QColor colour;
    } letters[] = {{"N", {0, -31}, QColor(0xC0, 0, 0)},
                   {"E", {31, 0}, ink},
                   {"S", {0, 31}, ink},
                   {"W", {-31, 0}, ink}};
    for (const auto &l : letters) {
        p.setPen(l.colour);
        p.drawText(QRectF(l.at.x() - 7, l.at.y() - 7, 14, 14), Qt::AlignCenter,
                   QString::fromLatin1(l.text));
    }
}

} // namespace

CompassView::CompassView(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void CompassView::setAngle(int degrees)
{
    angle_ = degrees;
    ++turnCount_;
    update();
}

void CompassView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::black);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);

    // The 80 x 80 canvas, stretched proportionally and centred in the widget.
    const double side = std::min(width(), height());
    p.translate((width() - side) / 2.0, (height() - side) / 2.0);
    p.scale(side / 80.0, side / 80.0);
    p.setClipRect(QRectF(0, 0, 80, 80));
    p.fillRect(QRectF(0, 0, 80, 80), Qt::white);
    p.translate(40, 40);
    p.rotate(angle_);
    p.scale(0.92, 0.92);
    PaintRose(p);
}

namespace {

// The fixed index: a red triangle pointing down.
class IndexMark : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xFF, 0, 0));
        p.drawPolygon(
            QPolygonF({QPointF(0, 0), QPointF(width(), 0), QPointF(width() / 2.0, height())}));
    }
};

} // namespace

CompassPanel::CompassPanel(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("pnlCompass"));
    setFixedSize(95, 96);
    setAttribute(Qt::WA_OpaquePaintEvent);

    AdvShape1 = new IndexMark(this);
    AdvShape1->setObjectName(QStringLiteral("AdvShape1"));
    AdvShape1->setGeometry(40, 0, 15, 10);

    ooDIBView1 = new CompassView(this);
    ooDIBView1->setObjectName(QStringLiteral("ooDIBView1"));
    ooDIBView1->setGeometry(6, 12, 82, 82);
}

void CompassPanel::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), Qt::black);
}

} // namespace rovana

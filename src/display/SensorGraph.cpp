/*
 * Builds the G-sensor panel: a grey backing area, the SensorImage bitmap the drawing functions
 * paint into, a one-pixel cursor line over it, and five axis captions. It also builds a separate
 * legend widget with three coloured captions. Each Draw method draws into imgSensor->image, then
 * asks for a repaint. The image always stays 798 x 137, while the widget showing it can narrow.
 * resizeEvent reflows the backing, the image widget and the cursor, using the position and maximum
 * last given to MoveSensorCursor.
 */
#include "display/SensorGraph.h"

#include "display/SensorGraphDrawing.h"

#include <QLabel>
#include <QPainter>

namespace rovana {

namespace {

// At full width the panel is 841 wide, leaving 841 - 30 - 798 = 13 pixels to the right of the
// image.
constexpr int kImageLeft = 30;
constexpr int kImageTop = 16;
constexpr int kImageWidth = 798;
constexpr int kImageHeight = 137;
constexpr int kMinimumWidth = 400;

// A plain coloured area, painted by itself so that a style sheet of the window cannot
// recolour it.
class ColourArea : public QWidget
{
public:
    ColourArea(const QColor &colour, QWidget *parent) : QWidget(parent), colour_(colour)
    {
        // The widget fills every pixel itself, so Qt need not erase the background first.
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

protected:
    void paintEvent(QPaintEvent *) override { QPainter(this).fillRect(rect(), colour_); }

private:
    QColor colour_;
};

QLabel *Caption(QWidget *parent, const char *name, const QString &text, const QColor &colour,
                const QFont &font)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setFont(font);
    // Its own style sheet, so that one of the window does not change the caption.
    label->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(colour.name()));
    return label;
}

} // namespace

SensorImage::SensorImage(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void SensorImage::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // Narrower than the drawing in a small window: the whole clip's graph, scaled.
    if (width() == image.width() && height() == image.height()) {
        p.drawImage(0, 0, image);
    } else {
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(rect(), image);
    }
}

SensorGraph::SensorGraph(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Panel5"));
    // 841 x 169; a small window narrows it down to kMinimumWidth, the graph scaled.
    setMinimumSize(kMinimumWidth, 169);
    setMaximumSize(841, 169);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // Created first, so it lies under every other child.
    face_ = new ColourArea(QColor(0x6C, 0x6C, 0x6C), this);
    face_->setGeometry(rect());

    imgSensor = new SensorImage(this);
    imgSensor->setObjectName(QStringLiteral("imgSensor"));
    imgSensor->setGeometry(kImageLeft, kImageTop, kImageWidth, kImageHeight);
    imgSensor->image = QImage(kImageWidth, kImageHeight, QImage::Format_RGB32);
    // Dark grey until the first Draw call.
    imgSensor->image.fill(QColor(0x3D, 0x3D, 0x3D));

    // Created after the image, so it lies over it.
    shpLine = new ColourArea(kSensorCursorColour, this);
    shpLine->setObjectName(QStringLiteral("shpLine"));
    // The starting x of 40 is temporary; MoveSensorCursor sets the real place.
    shpLine->setGeometry(40, kImageTop, 1, kImageHeight);

    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(11);
    // Each caption's middle stands level with its line: top edge, dotted, middle, dotted,
    // bottom edge.
    auto axis = [&](const char *name, const char *text, int top) {
        QLabel *label = Caption(this, name, QString::fromLatin1(text), Qt::white, font);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // Right-aligned in the strip left of the image, 12 pixels tall. For example, "0" at top 78
        // has its middle at 84, the image's vertical middle (16 + 137 / 2).
        label->setGeometry(0, top, kImageLeft - 4, 12);
        return label;
    };
    Label8 = axis("Label8", "4G", 10);
    Label9 = axis("Label9", "2G", 42);
    Label7 = axis("Label7", "0", 78);
    Label10 = axis("Label10", "-2G", 110);
    Label11 = axis("Label11", "-4G", 143);
}

void SensorGraph::DrawSensorBackground()
{
    rovana::DrawSensorBackground(imgSensor->image);
    imgSensor->update();
}

void SensorGraph::DrawSensorFrame()
{
    rovana::DrawSensorFrame(imgSensor->image);
    imgSensor->update();
}

void SensorGraph::DrawSensorGrid()
{
    rovana::DrawSensorGrid(imgSensor->image);
    imgSensor->update();
}

void SensorGraph::DrawSensorTraces(const std::vector<GSensorSample> &samples)
{
    rovana::DrawSensorTraces(imgSensor->image, samples);
    imgSensor->update();
}

QSize SensorGraph::sizeHint() const
{
    return {841, 169};
}

void SensorGraph::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    face_->setGeometry(rect());
    // The image keeps the full-size margin of 43 pixels, so a 400-wide panel gives a 357-wide
    // image.
    imgSensor->setGeometry(kImageLeft, kImageTop, width() - (841 - kImageWidth), kImageHeight);
    // The cursor's x depends on the image width, so it is placed again from the stored position.
    MoveSensorCursor(cursorPosition_, cursorMaximum_);
}

void SensorGraph::MoveSensorCursor(int position, int maximum)
{
    cursorPosition_ = position;
    cursorMaximum_ = maximum;
    // Only x changes; the cursor keeps its top and height.
    shpLine->move(imgSensor->x() + SensorCursorOffset(position, maximum, imgSensor->width()),
                  shpLine->y());
}

SensorLegend::SensorLegend(QWidget *parent) : QWidget(parent)
{
    // The control area shows through between the captions.
    setAttribute(Qt::WA_TranslucentBackground);
    setFixedSize(80, 61);
    // The legend uses its own widget font at 11 pixels, not the Arial the axis captions use.
    QFont font = this->font();
    font.setPixelSize(11);
    Label4 = Caption(this, "Label4", tr("Left/Right"), kSensorTraceX, font);
    Label4->setGeometry(8, 0, 72, 13);
    Label6 = Caption(this, "Label6", tr("Front/Rear"), kSensorTraceZ, font);
    Label6->setGeometry(0, 24, 80, 13);
    Label5 = Caption(this, "Label5", tr("Up/Down"), kSensorTraceY, font);
    Label5->setGeometry(8, 48, 72, 13);
}

} // namespace rovana

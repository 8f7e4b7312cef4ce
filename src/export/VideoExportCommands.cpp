#include "export/VideoExportCommands.h"

#include "export/ExportCommands.h"

#include <algorithm>

namespace rovana {
namespace {
const QSize largest{1920, 1080};
constexpr int sideHeight = 540;

int even(double v)
{
    return std::max(2, static_cast<int>(v / 2) * 2);
}

// Scaled down (never up) to fit in `box`, keeping the shape, even sides.
QSize fitted(QSize size, QSize box)
{
    if (size.isEmpty())
        return box;
    const double k =
        std::min({1.0, box.width() / double(size.width()), box.height() / double(size.height())});
    return {even(size.width() * k), even(size.height() * k)};
}

int widthAt(QSize size, int height)
{
    return size.isEmpty() ? even(height * 16 / 9.0)
                          : even(size.width() * double(height) / size.height());
}

QString seconds(double v)
{
    return QString::number(v, 'f', 3);
}

bool usesFront(ExportLayout l)
{
    return l != ExportLayout::Rear;
}
bool usesRear(ExportLayout l)
{
    return l != ExportLayout::Front;
}

bool allHaveSound(const std::vector<ExportSource> &sources, const std::vector<StretchPiece> &pieces)
{
    return std::all_of(pieces.begin(), pieces.end(),
                       [&](const StretchPiece &p) { return sources[p.clip].audioStream >= 0; });
}

// Bilinear: the pictures are only ever made smaller here (to half or a third), where it
// keeps the detail that bicubic keeps at a fraction of its cost per picture.
QString scaleTo(QSize s)
{
    return QStringLiteral("scale=%1:%2:flags=bilinear,setsar=1").arg(s.width()).arg(s.height());
}

QStringList head()
{
    return ProgressPipeOptions() << QStringLiteral("-y");
}

QStringList copyArguments(const std::vector<ExportSource> &sources,
                          const std::vector<StretchPiece> &pieces, const VideoExportPlan &plan)
{
    const ExportSource &first = sources[pieces.front().clip];
    QStringList args = head();
    if (pieces.size() == 1) {
        // Seeking on the input with a stream copy starts at the key frame before `from`.
        args << QStringLiteral("-ss") << seconds(pieces.front().from) << QStringLiteral("-to")
             << seconds(pieces.front().to) << QStringLiteral("-i") << first.path;
    } else {
        args << QStringLiteral("-f") << QStringLiteral("concat") << QStringLiteral("-safe")
             << QStringLiteral("0") << QStringLiteral("-i") << plan.concatListFile;
    }
    const int picture = plan.layout == ExportLayout::Front ? first.frontStream : first.rearStream;
    args << QStringLiteral("-map") << QStringLiteral("0:%1").arg(picture);
    if (allHaveSound(sources, pieces))
        args << QStringLiteral("-map") << QStringLiteral("0:%1").arg(first.audioStream);
    // The picture is copied as recorded; the recorder's PCM sound has no place in an MP4,
    // so the sound alone is encoded.
    args << QStringLiteral("-c:v") << QStringLiteral("copy") << QStringLiteral("-c:a")
         << QStringLiteral("aac") << QStringLiteral("-avoid_negative_ts")
         << QStringLiteral("make_zero") << QStringLiteral("-f") << QStringLiteral("mp4")
         << plan.output;
    return args;
}
} // namespace

std::optional<ExportLayout> ExportLayoutFromName(const QString &name)
{
    for (ExportLayout l :
         {ExportLayout::Front, ExportLayout::Rear, ExportLayout::Pip, ExportLayout::Side}) {
        if (ExportLayoutName(l) == name)
            return l;
    }
    return std::nullopt;
}

QString ExportLayoutName(ExportLayout layout)
{
    switch (layout) {
    case ExportLayout::Front:
        return QStringLiteral("front");
    case ExportLayout::Rear:
        return QStringLiteral("rear");
    case ExportLayout::Pip:
        return QStringLiteral("pip");
    case ExportLayout::Side:
        break;
    }
    return QStringLiteral("side");
}

QString VideoExportRefusal(const std::vector<ExportSource> &sources,
                           const std::vector<StretchPiece> &pieces, const VideoExportPlan &plan)
{
    if (pieces.empty())
        return QStringLiteral("The stretch holds nothing: its start is not before its end or "
                              "lies past the end of the clips.");
    if (plan.copy &&
        (plan.overlay || (plan.layout != ExportLayout::Front && plan.layout != ExportLayout::Rear)))
        return QStringLiteral("An original-quality copy takes one camera (front or rear) "
                              "without the overlay.");
    for (const StretchPiece &p : pieces) {
        const ExportSource &s = sources[p.clip];
        if (usesFront(plan.layout) && s.frontStream < 0)
            return QStringLiteral("%1 holds no front picture.").arg(s.path);
        if (usesRear(plan.layout) && s.rearStream < 0)
            return QStringLiteral("%1 holds no rear picture.").arg(s.path);
    }
    return {};
}

QSize ExportPictureSize(ExportLayout layout, QSize front, QSize rear)
{
    switch (layout) {
    case ExportLayout::Front:
    case ExportLayout::Pip:
        return fitted(front, largest);
    case ExportLayout::Rear:
        return fitted(rear, largest);
    case ExportLayout::Side:
        break;
    }
    const int h = even(std::min(sideHeight, front.isEmpty() ? sideHeight : front.height()));
    return {widthAt(front, h) + widthAt(rear, h), h};
}

QString FilterGraphPath(const QString &path)
{
    auto escape = [](const QString &text, const QString &specials) {
        QString out;
        for (QChar c : text) {
            if (specials.contains(c))
                out += QLatin1Char('\\');
            out += c;
        }
        return out;
    };
    return escape(escape(path, QStringLiteral("\\':")), QStringLiteral("\\'[],;"));
}

QString ConcatListDocument(const std::vector<ExportSource> &sources,
                           const std::vector<StretchPiece> &pieces)
{
    QString doc = QStringLiteral("ffconcat version 1.0\n");
    for (const StretchPiece &p : pieces) {
        QString path = sources[p.clip].path;
        path.replace(QLatin1Char('\''), QStringLiteral("'\\''"));
        doc += QStringLiteral("file '%1'\ninpoint %2\noutpoint %3\n")
                   .arg(path, seconds(p.from), seconds(p.to));
    }
    return doc;
}

QStringList VideoExportArguments(const std::vector<ExportSource> &sources,
                                 const std::vector<StretchPiece> &pieces,
                                 const VideoExportPlan &plan)
{
    if (pieces.empty())
        return {};
    if (plan.copy)
        return copyArguments(sources, pieces, plan);

    QStringList args = head();
    for (const StretchPiece &p : pieces) {
        // Seeking on the input and decoding from the key frame before: the cut is exact.
        args << QStringLiteral("-ss") << seconds(p.from) << QStringLiteral("-to") << seconds(p.to)
             << QStringLiteral("-i") << sources[p.clip].path;
    }
    const bool sound = allHaveSound(sources, pieces);
    const bool front = usesFront(plan.layout);
    const bool rear = usesRear(plan.layout);

    // Each piece's pictures are brought to the layout's sizes first (consecutive clips may
    // differ: an HD clip among FHD ones), then the pieces are joined one after the other.
    const ExportSource &first = sources[pieces.front().clip];
    const QSize size = ExportPictureSize(plan.layout, first.frontSize, first.rearSize);
    QSize frontSize = size, rearSize = size;
    if (plan.layout == ExportLayout::Pip) {
        const int w = even(size.width() / 3.0);
        rearSize = {w, first.rearSize.isEmpty()
                           ? even(w * 9 / 16.0)
                           : even(w * double(first.rearSize.height()) / first.rearSize.width())};
    } else if (plan.layout == ExportLayout::Side) {
        frontSize = {widthAt(first.frontSize, size.height()), size.height()};
        rearSize = {size.width() - frontSize.width(), size.height()};
    }
    QString graph, joined;
    for (size_t i = 0; i < pieces.size(); ++i) {
        const ExportSource &s = sources[pieces[i].clip];
        if (front) {
            graph +=
                QStringLiteral("[%1:%2]%3[f%1];").arg(i).arg(s.frontStream).arg(scaleTo(frontSize));
            joined += QStringLiteral("[f%1]").arg(i);
        }
        if (rear) {
            graph +=
                QStringLiteral("[%1:%2]%3[r%1];").arg(i).arg(s.rearStream).arg(scaleTo(rearSize));
            joined += QStringLiteral("[r%1]").arg(i);
        }
        if (sound) {
            graph += QStringLiteral("[%1:%2]aformat=sample_rates=48000:channel_layouts=stereo"
                                    "[a%1];")
                         .arg(i)
                         .arg(s.audioStream);
            joined += QStringLiteral("[a%1]").arg(i);
        }
    }
    graph += joined + QStringLiteral("concat=n=%1:v=%2:a=%3")
                          .arg(pieces.size())
                          .arg(int(front) + int(rear))
                          .arg(int(sound));
    switch (plan.layout) {
    case ExportLayout::Front:
    case ExportLayout::Rear:
        graph += QStringLiteral("[x]");
        break;
    case ExportLayout::Pip: {
        const int margin = even(size.height() / 40.0);
        graph += QStringLiteral("[f][r]");
        graph += sound ? QStringLiteral("[a];") : QStringLiteral(";");
        graph += QStringLiteral("[f][r]overlay=%1:%2[x]")
                     .arg(size.width() - rearSize.width() - margin)
                     .arg(margin);
        break;
    }
    case ExportLayout::Side:
        graph += QStringLiteral("[f][r]");
        graph += sound ? QStringLiteral("[a];") : QStringLiteral(";");
        graph += QStringLiteral("[f][r]hstack[x]");
        break;
    }
    if (plan.layout == ExportLayout::Front || plan.layout == ExportLayout::Rear)
        graph += sound ? QStringLiteral("[a]") : QString();
    graph += QStringLiteral(";");

    graph += QStringLiteral("[x]");
    // The overlay is a subtitle document rendered by libass: each second's text carries its
    // own start and end on the output's clock, so the text changes exactly at the second
    // and across joined clips. drawtext would need either one filter per second (enable=
    // between(t,...)) or a text file rewritten while the tool runs (reload=1), which races
    // with the encoder and drifts when it runs faster or slower than real time.
    if (plan.overlay)
        graph += QStringLiteral("ass=filename=%1:fontsdir=%2,")
                     .arg(FilterGraphPath(plan.overlayFile), FilterGraphPath(plan.fontsDir));
    graph += QStringLiteral("format=yuv420p[v]");

    args << QStringLiteral("-filter_complex") << graph << QStringLiteral("-map")
         << QStringLiteral("[v]");
    if (sound)
        args << QStringLiteral("-map") << QStringLiteral("[a]");
    args << QStringLiteral("-c:v") << QStringLiteral("libx264") << QStringLiteral("-preset")
         << exportPreset << QStringLiteral("-crf") << QStringLiteral("23");
    if (sound)
        args << QStringLiteral("-c:a") << QStringLiteral("aac") << QStringLiteral("-b:a")
             << QStringLiteral("128k");
    args << QStringLiteral("-movflags") << QStringLiteral("+faststart") << QStringLiteral("-f")
         << QStringLiteral("mp4") << plan.output;
    return args;
}

} // namespace rovana

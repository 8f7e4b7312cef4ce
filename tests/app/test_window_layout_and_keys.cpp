// The main window as a desktop user meets it: at its smallest size nothing overlaps or is
// cut, in English and in Korean; every button is reached with Tab and pressed with the
// keyboard; F1 lists the keys; the transport glyphs read on their dark strip.
#include "app/TfrmMain.h"
#include "app/Translation.h"
#include "device/LanguageTables.h"
#include "display/SensorGraph.h"
#include "platform/Messages.h"
#include "playback/VideoPanel.h"
#include "widgets/CompassView.h"
#include "widgets/GradientPanel.h"
#include "widgets/SeekBar.h"
#include "widgets/TransportIcons.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLCDNumber>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QProgressBar>
#include <QRadioButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTranslator>
#include <QWebEngineView>
#include <cmath>
#include <gtest/gtest.h>

using namespace rovana;

namespace {

// Each test builds a shown main window inside a temporary program folder, and some also set a
// system language; it then checks the window's layout, texts, keyboard reach and glyph contrast.
// ProgramFolder and SystemLanguage are scoped guards, created before the TfrmMain in each test or
// loop pass, so the window starts with their environment variables, language-name source and
// default locale; their destructors undo all of it. isControl and controls pick out the outermost
// visible controls, describe names them for failure messages, and expectLaidOutApart checks them
// against their parents and each other. luminance feeds the contrast ratio used by the glyph test.
struct ProgramFolder
{
    QTemporaryDir dir;
    ProgramFolder()
    {
        QDir(dir.path()).mkpath("env");
        qputenv("ROVANA_PROGRAM_DIR", dir.path().toUtf8());
        // The card root points at a subfolder this guard never creates, while env is made so the
        // program folder has its settings directory.
        qputenv("ROVANA_CARD_ROOTS", dir.path().toUtf8() + "/no-card");
    }
    ~ProgramFolder()
    {
        qunsetenv("ROVANA_PROGRAM_DIR");
        qunsetenv("ROVANA_CARD_ROOTS");
    }
};

// The main window's texts in the language whose native name is given, for one test.
struct SystemLanguage
{
    bool installed = false;
    explicit SystemLanguage(const QString &name)
    {
        // The language-name source is replaced before InstallTranslation runs, so the translation
        // chosen follows the given name; its result is kept for the texts test, which expects true
        // only for Korean.
        device::SetSystemLanguageNameSource([name] { return name; });
        installed = InstallTranslation(*qApp);
        // Only the Korean name gets a Korean default locale; every other name, Deutsch included,
        // formats dates and numbers as English.
        QLocale::setDefault(name == QStringLiteral("한국어") ? QLocale(QLocale::Korean)
                                                             : QLocale(QLocale::English));
    }
    ~SystemLanguage()
    {
        // Every QTranslator child of the application is removed and deleted, so the next
        // SystemLanguage in a loop starts with no translator installed.
        for (QTranslator *t : qApp->findChildren<QTranslator *>()) {
            QCoreApplication::removeTranslator(t);
            delete t;
        }
        device::SetSystemLanguageNameSource(nullptr);
        // The C locale is restored so later tests don't inherit the chosen language's date
        // formats.
        QLocale::setDefault(QLocale::c());
    }
};

bool isControl(const QWidget *w)
{
    return qobject_cast<const QAbstractButton *>(w) || qobject_cast<const QAbstractSlider *>(w) ||
           qobject_cast<const QLabel *>(w) || qobject_cast<const QProgressBar *>(w) ||
           qobject_cast<const QComboBox *>(w) || qobject_cast<const QAbstractItemView *>(w) ||
           qobject_cast<const QAbstractSpinBox *>(w) || qobject_cast<const QLCDNumber *>(w) ||
           qobject_cast<const SensorGraph *>(w) || qobject_cast<const SensorLegend *>(w) ||
           qobject_cast<const VideoPanel *>(w) || qobject_cast<const QWebEngineView *>(w) ||
           qobject_cast<const CompassPanel *>(w);
}

// The visible controls of the window, each counted once (a control's inner parts are its own).
QList<QWidget *> controls(QWidget *window)
{
    QList<QWidget *> out;
    for (QWidget *w : window->findChildren<QWidget *>()) {
        if (!w->isVisible() || !isControl(w))
            continue;
        bool inner = false;
        // The walk stops below the window; a control whose ancestor is itself a control is
        // skipped, since that ancestor's rectangle is checked instead.
        for (QWidget *p = w->parentWidget(); p && p != window; p = p->parentWidget())
            inner = inner || isControl(p);
        if (!inner)
            out << w;
    }
    return out;
}

QString describe(const QWidget *w)
{
    // The rectangle is in window coordinates, the same as those expectLaidOutApart compares, so
    // failure messages show matching numbers.
    const QRect r(w->mapTo(w->window(), QPoint(0, 0)), w->size());
    QString name = w->objectName();
    // Unnamed labels are told apart by their text; any other unnamed widget falls back to its
    // class name.
    if (name.isEmpty()) {
        if (auto *l = qobject_cast<const QLabel *>(w))
            name = "label '" + l->text() + "'";
        else
            name = w->metaObject()->className();
    }
    return QStringLiteral("%1 at %2,%3 %4x%5")
        .arg(name)
        .arg(r.x())
        .arg(r.y())
        .arg(r.width())
        .arg(r.height());
}

// Every control lies inside the window and every parent (not cut), labels have the room
// their text needs, and no two controls overlap.
void expectLaidOutApart(QWidget *window)
{
    const QList<QWidget *> all = controls(window);
    // Requiring more than 30 controls keeps the check from passing with almost nothing visible.
    ASSERT_GT(all.size(), 30);
    QList<QRect> rects;
    for (QWidget *w : all) {
        const QRect r(w->mapTo(window, QPoint(0, 0)), w->size());
        rects << r;
        EXPECT_FALSE(r.isEmpty()) << describe(w).toStdString();
        // Every ancestor up to and including the window must wholly contain the control; the
        // window's own area is taken from 0,0 because mapTo is meant for its descendants.
        for (QWidget *p = w->parentWidget(); p; p = p->parentWidget()) {
            const QRect area(p == window ? QPoint(0, 0) : p->mapTo(window, QPoint(0, 0)),
                             p->size());
            EXPECT_TRUE(area.contains(r))
                << describe(w).toStdString() << " is cut by " << describe(p).toStdString();
        }
        auto *label = qobject_cast<QLabel *>(w);
        // Only unwrapped labels with text must reach their minimum size hint; a word-wrapped label
        // can be narrower by using more lines.
        if (label && !label->text().isEmpty() && !label->wordWrap())
            EXPECT_GE(label->width(), label->minimumSizeHint().width())
                << describe(w).toStdString() << " is cut";
    }
    // The compass panel (95 x 96) is designed to lie over the two 46-pixel headers and the
    // map's top-right corner, where the map has no control of its own.
    const auto designedOverlap = [](const QWidget *a, const QWidget *b) {
        return (qobject_cast<const CompassPanel *>(a) && qobject_cast<const QWebEngineView *>(b)) ||
               (qobject_cast<const CompassPanel *>(b) && qobject_cast<const QWebEngineView *>(a));
    };
    // Each pair is tested once (j > i); the only overlap allowed is a compass panel with a web
    // view, in either order.
    for (int i = 0; i < all.size(); ++i)
        for (int j = i + 1; j < all.size(); ++j)
            EXPECT_FALSE(rects[i].intersects(rects[j]) && !designedOverlap(all[i], all[j]))
                << describe(all[i]).toStdString() << " overlaps " << describe(all[j]).toStdString();
}

TEST(WindowLayout, SmallestWindowShowsEveryControlWholeAndApartInBothLanguages)
{
    for (const QString language : {QStringLiteral("English"), QStringLiteral("한국어")}) {
        SCOPED_TRACE(language.toStdString());
        ProgramFolder folder;
        SystemLanguage system(language);
        TfrmMain w;
        w.show();
        // Asking for 800x500 yields 1024x700, so the window's minimum size holds and the layout is
        // checked at that floor.
        w.resize(800, 500); // below the minimum
        EXPECT_EQ(w.size(), QSize(1024, 700));
        QApplication::processEvents();
        expectLaidOutApart(&w);
        // The transport strip took a second row and the control area grew by it.
        EXPECT_EQ(w.pnlBox->height(), 100);
        EXPECT_EQ(w.pnlControl->height(), 320);
        EXPECT_GT(w.pnlFront->height(), 200);
    }
}

TEST(WindowLayout, DesignSizeKeepsTheDesignedRegions)
{
    ProgramFolder folder;
    SystemLanguage system("English");
    TfrmMain w;
    w.show();
    // At 1504x946 the designed pixel sizes checked below hold exactly.
    w.resize(1504, 946);
    QApplication::processEvents();
    EXPECT_EQ(w.pnlTop->height(), 46);
    EXPECT_EQ(w.pnlControl->height(), 270);
    EXPECT_EQ(w.trkBar->height(), 22);
    EXPECT_EQ(w.pnlBox->height(), 50);
    EXPECT_EQ(w.Panel3->width(), 440);
    EXPECT_EQ(w.Panel5->size(), QSize(841, 169));
    EXPECT_EQ(w.Panel5->imgSensor->size(), QSize(798, 137));
    expectLaidOutApart(&w);
}

TEST(WindowTexts, KoreanSystemGetsKoreanTextsOthersKeepTheEnglishOnes)
{
    const struct
    {
        const char *language;
        bool translated;
        const char *play, *normal, *menuItem, *fileColumn;
    } cases[] = {
        {"English", false, "Play/Pause", "Normal", "Speed Unit", "File Name"},
        {"Deutsch", false, "Play/Pause", "Normal", "Speed Unit", "File Name"},
        {"한국어", true, "재생/일시정지", "일반", "속도 단위", "파일 이름"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.language);
        ProgramFolder folder;
        SystemLanguage system(QString::fromUtf8(c.language));
        // Only the Korean name installs a translation; Deutsch shows that a language without one
        // keeps the English texts.
        EXPECT_EQ(system.installed, c.translated);
        TfrmMain w;
        w.show();
        EXPECT_EQ(w.btnPlay->toolTip(), QString::fromUtf8(c.play));
        EXPECT_EQ(w.btnPlay->accessibleName(), QString::fromUtf8(c.play));
        EXPECT_EQ(w.chkNormal->text(), QString::fromUtf8(c.normal));
        EXPECT_EQ(w.mnuSpeed->title(), QString::fromUtf8(c.menuItem));
        EXPECT_EQ(w.grdFilesTV->model()->headerData(0, Qt::Horizontal).toString(),
                  QString::fromUtf8(c.fileColumn));
        // The caption carries no translation and no appended program name.
        EXPECT_EQ(w.windowTitle(), "Rovana Viewer [" ROVANA_VERSION_TEXT "]");
    }
}

TEST(WindowTexts, DateColumnFitsTheDatesOfTheLanguage)
{
    for (const QString language : {QStringLiteral("English"), QStringLiteral("한국어")}) {
        SCOPED_TRACE(language.toStdString());
        ProgramFolder folder;
        SystemLanguage system(language);
        TfrmMain w;
        w.show();
        // A December date at 22:58:58 has two-digit month, day, hour, minute and second, giving a
        // wide short-format string for the column to hold.
        const QString date = QLocale().toString(QDateTime(QDate(2024, 12, 28), QTime(22, 58, 58)),
                                                QLocale::ShortFormat);
        const int needed = w.grdFilesTV->fontMetrics().horizontalAdvance(date);
        EXPECT_GT(w.grdFilesTV->columnWidth(1), needed) << date.toStdString();
        // The visible columns still fit the table without a sideways scroll.
        int total = 0;
        // The first four columns are summed; they must fit the viewport width so no sideways
        // scroll bar appears.
        for (int c = 0; c < 4; ++c)
            total += w.grdFilesTV->columnWidth(c);
        EXPECT_LE(total, w.grdFilesTV->viewport()->width());
    }
}

TEST(WindowKeys, EveryButtonIsReachedWithTabNamedAndPressedByKeyboard)
{
    ProgramFolder folder;
    TfrmMain w;
    w.show();
    QApplication::setActiveWindow(&w);
    QApplication::processEvents();

    QList<QAbstractButton *> buttons;
    for (QAbstractButton *b : w.findChildren<QAbstractButton *>()) {
        if (!b->isVisible())
            continue;
        buttons << b;
        EXPECT_FALSE(b->toolTip().isEmpty()) << b->objectName().toStdString();
        EXPECT_FALSE(b->accessibleName().isEmpty()) << b->objectName().toStdString();
        EXPECT_FALSE(b->accessibleName().contains('\n')) << b->objectName().toStdString();
        // TabFocus rather than StrongFocus: buttons are reached by Tab, but a mouse click doesn't
        // move the focus to them.
        EXPECT_EQ(b->focusPolicy(), Qt::TabFocus) << b->objectName().toStdString();
    }
    ASSERT_GE(buttons.size(),
              17); // menu, five picture, five transport, two sound and colour, four categories

    // Walk the Tab chain once round: every visible button is met.
    QSet<QWidget *> reached;
    w.btnMenu->setFocus(Qt::TabFocusReason);
    // 300 Tab presses are sent so the walk can go round the chain even with many focusable widgets
    // besides the buttons; every widget holding focus along the way is collected.
    for (int i = 0; i < 300; ++i) {
        if (QWidget *f = QApplication::focusWidget())
            reached.insert(f);
        QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
        QApplication::sendEvent(QApplication::focusWidget(), &tab);
    }
    for (QAbstractButton *b : buttons)
        EXPECT_TRUE(reached.contains(b)) << b->objectName().toStdString() << " not reached";

    // Space, Return and Enter press the button that has the focus, not the play key.
    int presses = 0;
    QObject::connect(w.btnFlipFrontHorrizon, &QAbstractButton::clicked, [&] { ++presses; });
    // Messages raised while the flip button is pressed are taken by this sink and dropped instead
    // of being shown.
    SetMessageSink([](const MessageRecord &) { return true; });
    w.btnFlipFrontHorrizon->setFocus(Qt::TabFocusReason);
    int expected = 0;
    for (Qt::Key key : {Qt::Key_Space, Qt::Key_Return, Qt::Key_Enter}) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(w.btnFlipFrontHorrizon, &press);
        ++expected;
        QElapsedTimer clock;
        clock.start();
        // A click may come through the event loop later, so each key waits up to 2 s for its own
        // press; expected rises by one per key, so three keys must give exactly three clicks, none
        // from the play key.
        while (presses < expected && clock.elapsed() < 2000)
            QApplication::processEvents(QEventLoop::AllEvents, 20);
        EXPECT_EQ(presses, expected) << "key " << key;
    }
    ResetMessageSink();
}

TEST(WindowKeys, F1ListsTheKeys)
{
    ProgramFolder folder;
    QStringList shown;
    SetMessageSink([&shown](const MessageRecord &m) {
        shown << m.text;
        return true;
    });
    TfrmMain w;
    w.show();
    // FormKeyPress reports F1 as handled, and it must raise exactly one message, which is then
    // checked to name every key.
    EXPECT_TRUE(w.FormKeyPress(Qt::Key_F1));
    ResetMessageSink();
    ASSERT_EQ(shown.size(), 1);
    for (const char *key :
         {"Space", "Left / Right arrow", ", / .", "] / [", "V", "I / O", "Escape", "Ctrl+S", "F1"})
        EXPECT_TRUE(shown.first().contains(QString::fromUtf8(key))) << key;
}

// WCAG relative luminance of a colour.
double luminance(const QColor &c)
{
    // sRGB channel linearisation: values at or below 0.03928 are divided by 12.92 and others
    // raised to the power 2.4, so 255 gives 1.0 and 0 gives 0; white then sums to 0.2126 + 0.7152
    // + 0.0722 = 1.0.
    const auto channel = [](double v) {
        v /= 255.0;
        return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(c.red()) + 0.7152 * channel(c.green()) + 0.0722 * channel(c.blue());
}

TEST(WindowLook, TransportGlyphsReadOnTheirDarkStrip)
{
    ProgramFolder folder;
    TfrmMain w;
    w.show();
    // The strip's window colour is the background every glyph is measured against.
    const double background = luminance(w.pnlBox->palette().color(QPalette::Window));
    // The buttons as laid out, and the pause glyph that the play button shows while playing.
    QList<std::pair<QString, QIcon>> icons;
    for (QToolButton *b : {w.btnPlayBackward, w.btnPlay, w.btnStop, w.btnNextFrame})
        icons.append({b->objectName(), b->icon()});
    icons.append({"pause", TransportIcon(TransportGlyph::Pause)});
    for (const auto &[name, icon] : icons) {
        for (const QIcon::Mode mode : {QIcon::Normal, QIcon::Active}) {
            // Both Normal and Active modes are rendered at the play button's icon size, so the
            // hover look must read too.
            const QImage glyph = icon.pixmap(w.btnPlay->iconSize(), mode, QIcon::Off).toImage();
            // The glyph's own colour: its most opaque pixels.
            double sum = 0;
            int count = 0;
            for (int y = 0; y < glyph.height(); ++y)
                for (int x = 0; x < glyph.width(); ++x) {
                    const QColor c = glyph.pixelColor(x, y);
                    // Pixels with alpha above 200 form the glyph's solid body; anti-aliased edges
                    // and the transparent background stay out of the average.
                    if (c.alpha() > 200) {
                        sum += luminance(c);
                        ++count;
                    }
                }
            ASSERT_GT(count, 20) << name.toStdString();
            // Contrast ratio (glyph + 0.05) / (background + 0.05): a white glyph (1.0) on a black
            // strip (0) gives 1.05 / 0.05 = 21, well above the 7.0 required.
            const double contrast = (sum / count + 0.05) / (background + 0.05);
            EXPECT_GE(contrast, 7.0) << name.toStdString();
        }
    }
}

} // namespace

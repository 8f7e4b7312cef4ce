/*
 * Implements the modal configuration dialog that reads and writes the recorder's settings and
 * clock files on an SD card and starts card formatting. The constructor builds five tab pages
 * whose captions carry only a textId property. FormShow, run on each non-spontaneous show, fills
 * drives, card sizes and time zones, applies the viewer's stored choices and a language table, and
 * last loads the card's settings block into the controls. controlValues and setControlValues move
 * values between widgets and DeviceControlValues, and m_settings holds the block last loaded,
 * composed or reset.
 */
#include "device/TfrmConfig.h"

#include "device/CardFormat.h"
#include "device/CardInfo.h"
#include "device/ConfigWidgets.h"
#include "device/DeviceClock.h"
#include "device/MemoryPresets.h"
#include "device/TimeZones.h"
#include "platform/IniFile.h"
#include "platform/Messages.h"
#include "platform/ProgramDir.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QTabBar>
#include <QTabWidget>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace rovana::device {
namespace {
// Fixed client size; the dialog cannot be resized.
constexpr int kClientWidth = 616;
constexpr int kClientHeight = 553;
constexpr int kHeaderHeight = 65;
// Outer size of the allocation bar; its 1-pixel box border leaves a 527 by 22 contents area for
// the four panels.
constexpr int kMemoryBarWidth = 529;
constexpr int kMemoryBarHeight = 24;
// Zone index a factory reset selects, used only when the list has more than 21 entries.
constexpr int kFactoryZoneIndex = 21;

// Property name the builders set and ApplyLanguage reads to find each widget's text id.
const char kTextId[] = "textId";

// Panel and legend colours in the order Infinite, Event, Manual, Motion, matching
// MemoryLegendTexts.
const QColor kMemColours[4] = {QColor(0, 0, 128), QColor(128, 0, 128), QColor(0, 128, 0),
                               QColor(255, 255, 0)};

QLabel *captionLabel(int textId, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setProperty(kTextId, textId);
    return label;
}

QGroupBox *groupBox(int textId, QWidget *parent)
{
    auto *box = new QGroupBox(parent);
    box->setProperty(kTextId, textId);
    return box;
}

QLabel *valueLabel(const QString &name, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    return label;
}

QFrame *colourPanel(const QString &name, const QColor &colour, QWidget *parent)
{
    auto *panel = new QFrame(parent);
    panel->setObjectName(name);
    // Auto-fill makes the palette's Window colour paint the frame's background.
    panel->setAutoFillBackground(true);
    QPalette pal = panel->palette();
    pal.setColor(QPalette::Window, colour);
    panel->setPalette(pal);
    return panel;
}

// Buttons, group titles and tabs read "&" as a mnemonic; the texts mean it literally.
QString literal(QString text)
{
    // Example: "Recording & Sensitivity" becomes "Recording && Sensitivity", which displays one
    // ampersand.
    return text.replace(QLatin1Char('&'), QLatin1String("&&"));
}

QString withSlash(const QString &path)
{
    // An empty path stays empty so the constructor still sees no card; "card" becomes "card/" so
    // file names can be appended.
    if (path.isEmpty() || path.endsWith(QLatin1Char('/')))
        return path;
    return path + QLatin1Char('/');
}
} // namespace

TfrmConfig::TfrmConfig(QWidget *parent, const QString &cardRoot, const QStringList &driveList,
                       int selectedDrive, int speedUnit)
    : QDialog(parent), m_cardRoot(withSlash(cardRoot)), m_driveList(driveList),
      m_selectedDrive(selectedDrive), m_speedUnit(speedUnit)
{
    // Set only here; later card reads and writes consult this flag rather than checking the
    // directory again.
    m_hasCard = !m_cardRoot.isEmpty() && QFileInfo(m_cardRoot).isDir();
    setWindowTitle(QStringLiteral("Configuration"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(kClientWidth, kClientHeight);
    setModal(true);

    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);

    auto *header = new GradientHeader(this);
    header->setObjectName(QStringLiteral("pnlHeader"));
    header->setFixedHeight(kHeaderHeight);
    auto *headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(12, 0, 12, 0);
    headerRow->addStretch(1);
    QFont bold = font();
    bold.setBold(true);
    btnApplyAll = new QPushButton(header);
    btnApplyAll->setObjectName(QStringLiteral("btnApplyAll"));
    btnApplyAll->setProperty(kTextId, 1006);
    btnDefault = new QPushButton(header);
    btnDefault->setObjectName(QStringLiteral("btnDefault"));
    btnDefault->setProperty(kTextId, 1007);
    // With auto-default off, neither header button becomes the dialog's default when focused, so
    // Enter does not press it.
    for (QPushButton *b : {btnApplyAll, btnDefault}) {
        b->setFont(bold);
        b->setAutoDefault(false);
        b->setMinimumSize(130, 30);
        headerRow->addWidget(b);
    }
    root->addWidget(header);

    pgcConfig = new QTabWidget(this);
    pgcConfig->setObjectName(QStringLiteral("pgcConfig"));
    // Five tabs share 616 pixels: narrow padding keeps them all in sight; the active one is bold.
    pgcConfig->tabBar()->setStyleSheet(
        QStringLiteral("QTabBar::tab{padding:4px 4px;} QTabBar::tab:selected{font-weight:bold;}"));
    QFont tabFont = pgcConfig->tabBar()->font();
    tabFont.setPointSizeF(tabFont.pointSizeF() * 0.9);
    pgcConfig->tabBar()->setFont(tabFont);
    root->addWidget(pgcConfig, 1);

    // Pages are built in tab order and create every button and group the connects below refer to.
    buildPageRecording();
    buildPageSpeedTime();
    buildPageMemory();
    buildPagePower();
    buildPageInfo();

    connect(btnApplyAll, &QPushButton::clicked, this, &TfrmConfig::btnApplyAllClick);
    connect(btnDefault, &QPushButton::clicked, this, &TfrmConfig::btnDefaultClick);
    connect(btnApplyDateTime, &QPushButton::clicked, this, &TfrmConfig::btnApplyDateTimeClick);
    connect(btnFormat, &QPushButton::clicked, this, &TfrmConfig::btnFormatClick);
    // Connected before setControlValues, so the initial rgb_31 item 1 already sizes the memory
    // bar: 291, 53 and 26 of 529 pixels.
    connect(rgb_31, &RadioGroup::itemIndexChanged, this, &TfrmConfig::rgb_31Click);

    // Every control starts from the initial values; LoadCardSettings later overwrites them when
    // the card's settings file loads.
    setControlValues(InitialControlValues());
    FormCreate();
}

void TfrmConfig::addNoCardNotice(QVBoxLayout *layout)
{
    // Each page calls this, so without a card all five pages show the notice at their top.
    if (m_hasCard)
        return;
    auto *notice =
        new QLabel(QStringLiteral("No card: the recorder's SD card was not found, so its settings "
                                  "cannot be read or written. Choose the card in the main window."),
                   this);
    notice->setObjectName(QStringLiteral("lblNoCard"));
    notice->setWordWrap(true);
    notice->setStyleSheet(QStringLiteral("color:#ffb040;font-weight:bold;"));
    layout->addWidget(notice);
}

void TfrmConfig::buildPageRecording()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("AdvTabSheet1"));
    page->setProperty(kTextId, 1001);
    auto *v = new QVBoxLayout(page);
    addNoCardNotice(v);

    rgb_22 = new RadioGroup(QStringLiteral("rgb_22"), 1011, {1101, 1102, 1103}, 3, page);
    v->addWidget(rgb_22);

    auto *mode = groupBox(1012, page);
    auto *modeRow = new QHBoxLayout(mode);
    rgb_23 = new RadioGroup(QStringLiteral("rgb_23"), 1013, {1104, 1105}, 1, mode);
    rgb_24 = new RadioGroup(QStringLiteral("rgb_24"), 1014, {1108, 1107, 1106}, 1, mode);
    modeRow->addWidget(rgb_23, 1);
    modeRow->addWidget(rgb_24, 1);
    v->addWidget(mode);

    auto *sens = groupBox(1015, page);
    auto *grid = new QGridLayout(sens);
    grid->setVerticalSpacing(2);
    grid->setColumnStretch(3, 1);
    // Lays out one row as caption, axis, "Dull", bar and "Sensitive" in columns 0..4; a caption id
    // of 0 leaves column 0 empty, as for the two lower driving rows.
    auto addBar = [&](int row, const QString &name, int rowCaptionId) {
        if (rowCaptionId)
            grid->addWidget(captionLabel(rowCaptionId, sens), row, 0);
        auto *bar = new TrackBar(name, kTrackMax, sens);
        grid->addWidget(captionLabel(1019, sens), row, 2, Qt::AlignRight);
        grid->addWidget(bar, row, 3);
        grid->addWidget(captionLabel(1020, sens), row, 4);
        return bar;
    };
    trk_16 = addBar(0, QStringLiteral("trk_16"), 1016);
    trk_18 = addBar(1, QStringLiteral("trk_18"), 0);
    trk_20 = addBar(2, QStringLiteral("trk_20"), 0);
    // The axis captions of the driving row ("Left/Right", "Up/Down", "Front/Rear") carry an
    // id that no table holds.
    for (int row = 0; row < 3; ++row) {
        auto *axis = captionLabel(1009, sens);
        axis->setObjectName(QStringLiteral("lblAxis%1").arg(row));
        axis->setText(QStringList{QStringLiteral("Left/Right"), QStringLiteral("Up/Down"),
                                  QStringLiteral("Front/Rear")}
                          .at(row));
        grid->addWidget(axis, row, 1);
    }
    trk_25 = addBar(3, QStringLiteral("trk_25"), 1017);
    trk_26 = addBar(4, QStringLiteral("trk_26"), 1018);
    v->addWidget(sens);
    v->addStretch(1);
    // Tab text is left empty here; ApplyLanguage fills it from the page's textId.
    pgcConfig->addTab(page, QString());
}

void TfrmConfig::buildPageSpeedTime()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("AdvTabSheet2"));
    page->setProperty(kTextId, 1002);
    auto *v = new QVBoxLayout(page);
    addNoCardNotice(v);

    // The speed unit is not part of the settings block; it is kept in the viewer's settings file
    // and handed to the main window by signal.
    rgbSpeedUnit =
        new RadioGroup(QStringLiteral("rgbSpeedUnit"), 1031, {1161, 1162, 1163}, 3, page);
    v->addWidget(rgbSpeedUnit);

    auto *dateTime = groupBox(1032, page);
    dateTime->setObjectName(QStringLiteral("rgbDateTime"));
    auto *dtRow = new QHBoxLayout(dateTime);
    dtRow->addWidget(captionLabel(1033, dateTime));
    dtToday = new QDateEdit(dateTime);
    dtToday->setObjectName(QStringLiteral("dtToday"));
    dtToday->setCalendarPopup(true);
    dtToday->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    dtTime = new QTimeEdit(dateTime);
    dtTime->setObjectName(QStringLiteral("dtTime"));
    // Seconds are shown because the clock record stores them.
    dtTime->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    btnApplyDateTime = new QPushButton(dateTime);
    btnApplyDateTime->setObjectName(QStringLiteral("btnApplyDateTime"));
    btnApplyDateTime->setProperty(kTextId, 1034);
    btnApplyDateTime->setAutoDefault(false);
    dtRow->addWidget(dtToday);
    dtRow->addWidget(dtTime);
    dtRow->addStretch(1);
    dtRow->addWidget(btnApplyDateTime);
    v->addWidget(dateTime);

    auto *zone = groupBox(1035, page);
    zone->setObjectName(QStringLiteral("rgbTimeZone"));
    auto *zoneGrid = new QGridLayout(zone);
    zoneGrid->addWidget(captionLabel(1036, zone), 0, 0);
    cboTimeZone = new QComboBox(zone);
    cboTimeZone->setObjectName(QStringLiteral("cboTimeZone"));
    // The minimum contents length keeps the zone combo a usable width before LoadTimeZones fills
    // it.
    cboTimeZone->setMaxVisibleItems(15);
    cboTimeZone->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    cboTimeZone->setMinimumContentsLength(20);
    zoneGrid->addWidget(cboTimeZone, 0, 1);
    zoneGrid->setColumnStretch(1, 1);
    chk_28 = new QCheckBox(zone);
    chk_28->setObjectName(QStringLiteral("chk_28"));
    chk_28->setProperty(kTextId, 1037);
    zoneGrid->addWidget(chk_28, 1, 1);
    v->addWidget(zone);
    v->addStretch(1);
    pgcConfig->addTab(page, QString());
}

void TfrmConfig::buildPageMemory()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("AdvTabSheet4"));
    page->setProperty(kTextId, 1003);
    auto *v = new QVBoxLayout(page);
    addNoCardNotice(v);

    auto *mem = groupBox(1041, page);
    mem->setObjectName(QStringLiteral("rgbMemSpace"));
    auto *memCol = new QVBoxLayout(mem);
    // Items follow the rows of MemoryAllocationPresets: Drive, Normal, Parking.
    rgb_31 = new RadioGroup(QStringLiteral("rgb_31"), 1042, {1121, 1122, 1123}, 3, mem);
    memCol->addWidget(rgb_31);

    pnlMemoryBar = new QFrame(mem);
    pnlMemoryBar->setObjectName(QStringLiteral("pnlMemoryBar"));
    pnlMemoryBar->setFrameStyle(QFrame::Box | QFrame::Plain);
    pnlMemoryBar->setLineWidth(1);
    pnlMemoryBar->setFixedSize(kMemoryBarWidth, kMemoryBarHeight);
    // The four coloured panels are children of the bar and placed by hand in layoutMemoryBar, not
    // by a layout.
    for (int i = 0; i < 4; ++i)
        pnlMem[i] = colourPanel(QStringLiteral("pnlMem_%1").arg(i), kMemColours[i], pnlMemoryBar);
    memCol->addWidget(pnlMemoryBar, 0, Qt::AlignHCenter);

    auto *legend = new QHBoxLayout;
    // The legend starts with the texts MemoryLegendTexts gives for item 1, the Normal Recording
    // preset.
    const char *initial[4] = {"Infinite : 55%", "Event : 10%", "Manual : 5%", "Motion : 30%"};
    for (int i = 0; i < 4; ++i) {
        auto *square = colourPanel(QString(), kMemColours[i], mem);
        square->setFixedSize(10, 10);
        square->setFrameStyle(QFrame::Box | QFrame::Plain);
        lblMem[i] = valueLabel(QStringLiteral("lblMem_%1").arg(i), mem);
        lblMem[i]->setText(QLatin1String(initial[i]));
        legend->addWidget(square);
        legend->addWidget(lblMem[i]);
        legend->addSpacing(16);
    }
    legend->addStretch(1);
    memCol->addLayout(legend);
    v->addWidget(mem);

    auto *format = groupBox(1043, page);
    format->setObjectName(QStringLiteral("grpFormat"));
    auto *formatCol = new QVBoxLayout(format);
    formatCol->addWidget(captionLabel(1044, format));
    formatCol->addWidget(captionLabel(1045, format));
    auto *formatRow = new QHBoxLayout;
    cboDrive = new QComboBox(format);
    cboDrive->setObjectName(QStringLiteral("cboDrive"));
    cboDrive->setMinimumContentsLength(24);
    cboDrive->addItems(FormatDriveList());
    // No drive is preselected here; FormShow chooses one with PreselectFormatDrive.
    cboDrive->setCurrentIndex(-1);
    btnFormat = new QPushButton(format);
    btnFormat->setObjectName(QStringLiteral("btnFormat"));
    btnFormat->setProperty(kTextId, 1043);
    btnFormat->setAutoDefault(false);
    formatRow->addWidget(cboDrive, 1);
    formatRow->addWidget(btnFormat);
    formatCol->addLayout(formatRow);
    v->addWidget(format);
    v->addStretch(1);
    pgcConfig->addTab(page, QString());
    // Places the panels at once with whatever m_memWidths holds before any rgb_31 selection.
    layoutMemoryBar();
}

void TfrmConfig::buildPagePower()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("AdvTabSheet5"));
    page->setProperty(kTextId, 1004);
    auto *v = new QVBoxLayout(page);
    addNoCardNotice(v);

    auto *power = groupBox(1051, page);
    auto *powerCol = new QVBoxLayout(power);
    // Five items in five columns put each power group on one row.
    rgb_32 =
        new RadioGroup(QStringLiteral("rgb_32"), 1052, {1151, 1152, 1153, 1154, 1155}, 5, power);
    rgb_33 =
        new RadioGroup(QStringLiteral("rgb_33"), 1053, {1131, 1132, 1133, 1134, 1135}, 5, power);
    rgb_34 =
        new RadioGroup(QStringLiteral("rgb_34"), 1054, {1141, 1142, 1143, 1144, 1145}, 5, power);
    powerCol->addWidget(rgb_32);
    powerCol->addWidget(rgb_33);
    powerCol->addWidget(rgb_34);
    v->addWidget(power);

    auto *volume = groupBox(1055, page);
    auto *grid = new QGridLayout(volume);
    grid->setColumnStretch(1, 1);
    trk_29 = new TrackBar(QStringLiteral("trk_29"), kTrackMax, volume);
    trk_30 = new TrackBar(QStringLiteral("trk_30"), kTrackMax, volume);
    grid->addWidget(captionLabel(1056, volume), 0, 0);
    grid->addWidget(trk_29, 0, 1);
    grid->addWidget(captionLabel(1057, volume), 1, 0);
    grid->addWidget(trk_30, 1, 1);
    v->addWidget(volume);
    v->addStretch(1);
    pgcConfig->addTab(page, QString());
}

void TfrmConfig::buildPageInfo()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("AdvTabSheet6"));
    page->setProperty(kTextId, 1005);
    auto *v = new QVBoxLayout(page);
    addNoCardNotice(v);

    auto *memory = groupBox(1061, page);
    auto *grid = new QGridLayout(memory);
    grid->setColumnStretch(1, 1);
    // Each row pairs a caption id with the member to fill, so one loop creates and stores all six
    // value labels.
    const struct
    {
        int id;
        QLabel **label;
        const char *name;
    } rows[] = {
        {1062, &lblTotalSize, "lblTotalSize"},   {1063, &lblAvailableSize, "lblAvailableSize"},
        {1064, &lblNormalSize, "lblNormalSize"}, {1065, &lblEventSize, "lblEventSize"},
        {1066, &lblManualSize, "lblManualSize"}, {1067, &lblMotionSize, "lblMotionSize"}};
    int r = 0;
    for (const auto &row : rows) {
        grid->addWidget(captionLabel(row.id, memory), r, 0);
        *row.label = valueLabel(QLatin1String(row.name), memory);
        grid->addWidget(*row.label, r, 1);
        ++r;
    }
    v->addWidget(memory);

    auto *program = groupBox(1068, page);
    auto *pgrid = new QGridLayout(program);
    pgrid->setColumnStretch(1, 1);
    pgrid->addWidget(captionLabel(1069, program), 0, 0);
    lblFileDate = valueLabel(QStringLiteral("lblFileDate"), program);
    pgrid->addWidget(lblFileDate, 0, 1);
    pgrid->addWidget(captionLabel(1070, program), 1, 0);
    lblVersion = valueLabel(QStringLiteral("lblVersion"), program);
    pgrid->addWidget(lblVersion, 1, 1);
    v->addWidget(program);
    v->addStretch(1);
    pgcConfig->addTab(page, QString());
}

void TfrmConfig::FormCreate()
{
    pgcConfig->setCurrentIndex(0);
    const QDateTime now = QDateTime::currentDateTime();
    dtToday->setDate(now.date());
    // Milliseconds are dropped so the time edit and the clock record hold whole seconds.
    dtTime->setTime(QTime(now.time().hour(), now.time().minute(), now.time().second()));
    // Built once per dialog; FormShow picks one of the two tables.
    m_texts = BuildLanguageTables();
}

void TfrmConfig::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Spontaneous shows from the window system, such as restoring a minimised window, skip
    // FormShow; each show() call reloads everything.
    if (!event->spontaneous())
        FormShow();
}

void TfrmConfig::FormShow()
{
    // 1. The drive to format: the only one, or the one the main window has selected.
    const QString mainDrive = m_selectedDrive >= 0 && m_selectedDrive < m_driveList.size()
                                  ? withSlash(m_driveList.at(m_selectedDrive))
                                  : QString();
    QStringList entries;
    for (int i = 0; i < cboDrive->count(); ++i)
        entries << cboDrive->itemText(i);
    cboDrive->setCurrentIndex(PreselectFormatDrive(entries, mainDrive));

    // 2.-4. The card: space and folder sizes.
    if (m_hasCard) {
        const CardSpace space = GetCardSpace(m_cardRoot);
        // Total and available sizes change only when the root could be entered; a failed size
        // query shows 0.
        if (space.enterable) {
            lblTotalSize->setText(MegabytesWithSeparators(space.ok ? space.total : 0));
            lblAvailableSize->setText(MegabytesWithSeparators(space.ok ? space.available : 0));
        }
        lblNormalSize->setText(MegabytesPlain(FolderSize(m_cardRoot + QStringLiteral("Normal"))));
        lblManualSize->setText(MegabytesPlain(FolderSize(m_cardRoot + QStringLiteral("Manual"))));
        lblEventSize->setText(MegabytesPlain(FolderSize(m_cardRoot + QStringLiteral("Event"))));
        // The motion size is that of the Parking folder.
        lblMotionSize->setText(MegabytesPlain(FolderSize(m_cardRoot + QStringLiteral("Parking"))));
    }

    // 5. Program information.
    const QFileInfo program(QCoreApplication::applicationFilePath());
    lblFileDate->setText(program.lastModified().date().toString(QStringLiteral("yyyy-MM-dd")));
    lblVersion->setText(FileVersionText());

    // 6.-7. Time zones, then the remembered speed unit and zone index.
    LoadTimeZones();
    if (ConfIniExists()) {
        const QString ini = ConfIniPath();
        const int speed = ReadInteger(ini, QStringLiteral("CONF"), QStringLiteral("SPEED"), 0);
        // An out-of-range stored unit clears the selection; the zone below is treated the same
        // way, after LoadTimeZones has filled the combo it indexes.
        rgbSpeedUnit->setItemIndex(speed >= 0 && speed < rgbSpeedUnit->count() ? speed : -1);
        const int zone = ReadInteger(ini, QStringLiteral("CONF"), QStringLiteral("TIMEZONE"), 0);
        cboTimeZone->setCurrentIndex(zone >= 0 && zone < cboTimeZone->count() ? zone : -1);
    }

    // 8. Language.
    ApplyLanguage(IsKoreanLanguageName(SystemLanguageName()) ? m_texts.KoreanTexts
                                                             : m_texts.EnglishTexts);

    // 9. The main window's current unit wins over the stored one.
    if (m_speedUnit >= 0 && m_speedUnit < rgbSpeedUnit->count())
        rgbSpeedUnit->setItemIndex(m_speedUnit);

    // 10. The card's settings file.
    LoadCardSettings();
}

void TfrmConfig::LoadTimeZones()
{
    // Rebuilt from the system's zones on every show; combo items are added in the same order, so a
    // combo index is also an index into m_zoneEntries for TimeZoneHourCode.
    m_zoneEntries = BuildZoneEntries(SystemZoneDisplays());
    cboTimeZone->clear();
    cboTimeZone->addItems(ZoneDisplayTexts(m_zoneEntries));
    cboTimeZone->setCurrentIndex(m_zoneEntries.isEmpty() ? -1 : 0);
}

void TfrmConfig::ApplyLanguage(const TextTable &table)
{
    // Tab pages are plain widgets that none of the loop's casts match, so tab texts are set here
    // from each page's textId.
    for (int i = 0; i < pgcConfig->count(); ++i) {
        const QVariant id = pgcConfig->widget(i)->property(kTextId);
        pgcConfig->setTabText(i, literal(TextFor(table, id.toInt())));
    }
    // All descendants, including radio items and nested group boxes; widgets without a textId are
    // skipped.
    const auto widgets = findChildren<QWidget *>();
    for (QWidget *w : widgets) {
        const QVariant id = w->property(kTextId);
        if (!id.isValid())
            continue;
        const QString text = TextFor(table, id.toInt());
        // Buttons are tested first, so radio items, check boxes and push buttons get text,
        // RadioGroup boxes a title as group boxes, and labels the text with "&" left as it is.
        if (auto *button = qobject_cast<QAbstractButton *>(w))
            button->setText(literal(text));
        else if (auto *box = qobject_cast<QGroupBox *>(w))
            box->setTitle(literal(text));
        else if (auto *label = qobject_cast<QLabel *>(w))
            label->setText(text);
    }
}

void TfrmConfig::LoadCardSettings()
{
    if (!m_hasCard)
        return;
    QString error;
    // On Loaded, m_settings holds the file's bytes over its previous contents and the controls are
    // reset from it; Missing leaves the controls as they are; Failed shows the error and changes
    // nothing.
    switch (LoadDeviceSettings(systemIniPath(), m_settings, &error)) {
    case LoadResult::Missing:
        break;
    case LoadResult::Failed:
        ShowError(error);
        break;
    case LoadResult::Loaded:
        setControlValues(ControlValuesFromBlock(m_settings));
        break;
    }
}

// Reads every control into a DeviceControlValues; radio groups may give -1.
DeviceControlValues TfrmConfig::controlValues() const
{
    DeviceControlValues v;
    v.trk_16 = trk_16->position();
    v.trk_18 = trk_18->position();
    v.trk_20 = trk_20->position();
    v.rgb_22 = rgb_22->itemIndex();
    v.rgb_23 = rgb_23->itemIndex();
    v.rgb_24 = rgb_24->itemIndex();
    v.trk_25 = trk_25->position();
    v.trk_26 = trk_26->position();
    v.chk_28 = chk_28->isChecked();
    v.trk_29 = trk_29->position();
    v.trk_30 = trk_30->position();
    v.rgb_31 = rgb_31->itemIndex();
    v.rgb_32 = rgb_32->itemIndex();
    v.rgb_33 = rgb_33->itemIndex();
    v.rgb_34 = rgb_34->itemIndex();
    return v;
}

// Writes every control; a changed rgb_31 index re-lays the memory bar through its signal.
void TfrmConfig::setControlValues(const DeviceControlValues &v)
{
    trk_16->setPosition(v.trk_16);
    trk_18->setPosition(v.trk_18);
    trk_20->setPosition(v.trk_20);
    rgb_22->setItemIndex(v.rgb_22);
    rgb_23->setItemIndex(v.rgb_23);
    rgb_24->setItemIndex(v.rgb_24);
    trk_25->setPosition(v.trk_25);
    trk_26->setPosition(v.trk_26);
    chk_28->setChecked(v.chk_28);
    trk_29->setPosition(v.trk_29);
    trk_30->setPosition(v.trk_30);
    rgb_31->setItemIndex(v.rgb_31);
    rgb_32->setItemIndex(v.rgb_32);
    rgb_33->setItemIndex(v.rgb_33);
    rgb_34->setItemIndex(v.rgb_34);
}

void TfrmConfig::rgb_31Click()
{
    const int item = rgb_31->itemIndex();
    // With no selection the bar and legend keep their last layout.
    if (item < 0)
        return;
    const MemoryPreset &preset = MemoryAllocationPresets().at(item);
    // Example: Normal Recording on the 529-pixel bar gives 291, 53 and 26; layoutMemoryBar then
    // starts at x 1 and gives the fourth panel 528 - 371 = 157.
    m_memWidths = MemoryBarWidths(pnlMemoryBar->width(), preset);
    const auto legend = MemoryLegendTexts(preset);
    for (int i = 0; i < 4; ++i)
        lblMem[i]->setText(legend[i]);
    layoutMemoryBar();
}

void TfrmConfig::layoutMemoryBar()
{
    // The three first panels at their widths from the left inside the border; the fourth
    // fills what is left.
    const QRect inner = pnlMemoryBar->contentsRect();
    int x = inner.left();
    for (int i = 0; i < 3; ++i) {
        pnlMem[i]->setGeometry(x, inner.top(), m_memWidths[i], inner.height());
        x += m_memWidths[i];
    }
    // std::max keeps the fourth width at 0 or more when the first three reach past the contents
    // area.
    pnlMem[3]->setGeometry(x, inner.top(), std::max(0, inner.right() + 1 - x), inner.height());
}

bool TfrmConfig::requireCard() const
{
    if (m_hasCard)
        return true;
    ShowMessage(QStringLiteral("There is no card to write to. Choose the recorder's SD card in "
                               "the main window, then open Configuration again."));
    return false;
}

QString TfrmConfig::systemIniPath() const
{
    // m_cardRoot ends in '/', so the file name appends directly.
    return m_cardRoot + QLatin1String(kSystemIniName);
}

QString TfrmConfig::timeIniPath() const
{
    return m_cardRoot + QLatin1String(kTimeIniName);
}

void TfrmConfig::btnApplyAllClick()
{
    // Checks run in order card, time zone, confirmation, so nothing is written unless all three
    // pass.
    GuardHandler([this] {
        if (!requireCard())
            return;
        // The zone's hour code goes into byte 27; without a selected zone no block is written at
        // all.
        const auto hourCode = TimeZoneHourCode(m_zoneEntries, cboTimeZone->currentIndex());
        if (!hourCode) {
            ShowMessage(QStringLiteral("No time zone is selected. Choose a time zone before "
                                       "applying the settings; nothing was written."));
            return;
        }
        if (!AskYesNo(QStringLiteral("This will apply all changes !"), QStringLiteral("Save")))
            return;
        // m_settings is replaced before the write, so after a failed write it holds the block that
        // was not saved.
        m_settings = ComposeDeviceSettings(controlValues(), *hourCode);
        QString error;
        if (!WriteDeviceSettings(systemIniPath(), m_settings, &error)) {
            ShowError(error);
            return;
        }
        const int unit = rgbSpeedUnit->itemIndex();
        // The viewer's settings file is only updated, never created; without it the unit reaches
        // the main window only through the signal.
        if (ConfIniExists()) {
            const QString ini = ConfIniPath();
            if (unit >= 0)
                WriteInteger(ini, QStringLiteral("CONF"), QStringLiteral("SPEED"), unit);
            // The zone index is stored even when no speed unit is selected.
            WriteInteger(ini, QStringLiteral("CONF"), QStringLiteral("TIMEZONE"),
                         cboTimeZone->currentIndex());
        }
        if (unit >= 0) {
            m_speedUnit = unit;
            emit speedUnitChanged(unit);
        }
        ShowMessage(QStringLiteral("Configuration saved."));
    });
}

void TfrmConfig::ResetToFactoryDefaults()
{
    // The factory block carries the signature and hour code 33, not the code of any combo entry.
    m_settings = FactoryDeviceSettings();
    setControlValues(FactoryControlValues());
    // With 21 or fewer zones no zone is selected.
    cboTimeZone->setCurrentIndex(cboTimeZone->count() > kFactoryZoneIndex ? kFactoryZoneIndex : -1);
}

void TfrmConfig::btnDefaultClick()
{
    GuardHandler([this] {
        if (!requireCard())
            return;
        if (!AskYesNo(
                QStringLiteral("This will change all configuration into factory default setting !"),
                QStringLiteral("Save")))
            return;
        // Controls and m_settings change before the file is written, so they show factory values
        // whatever the write's outcome.
        ResetToFactoryDefaults();
        // The speed unit is not reset; the selected one is handed on as it is.
        const int unit = rgbSpeedUnit->itemIndex();
        // The unit is stored and signalled before the block is written, so it takes effect even if
        // that write fails.
        if (unit >= 0) {
            if (ConfIniExists())
                WriteInteger(ConfIniPath(), QStringLiteral("CONF"), QStringLiteral("SPEED"), unit);
            m_speedUnit = unit;
            emit speedUnitChanged(unit);
        }
        QString error;
        if (!WriteDeviceSettings(systemIniPath(), m_settings, &error)) {
            ShowError(error);
            return;
        }
        ShowMessage(QStringLiteral("Finished resetting factory default."));
    });
}

void TfrmConfig::btnApplyDateTimeClick()
{
    GuardHandler([this] {
        if (!requireCard())
            return;
        QString error;
        // Writes the edits' date and time as they stand, with no confirmation; the time zone plays
        // no part.
        if (!WriteDeviceClock(timeIniPath(), dtToday->date(), dtTime->time(), &error)) {
            ShowError(error);
            return;
        }
        ShowMessage(QStringLiteral("Current time setting applied."));
    });
}

void TfrmConfig::btnFormatClick()
{
    GuardHandler([this] {
        // Formatting needs no card root; it works on the drive chosen in cboDrive and only stops
        // when none is chosen.
        if (cboDrive->currentIndex() < 0) {
            ShowMessage(QStringLiteral("포맷할 드라이브를 선택하십시요."));
            return;
        }
        const QString entry = cboDrive->currentText();
        // Proceeds only after OK; StartFormat's failure text is shown as a plain message.
        if (!AskOkCancel(entry + QStringLiteral(" 드라이브의 모든 자료가 삭제됩니다.")))
            return;
        QString error;
        if (!StartFormat(entry, &error))
            ShowMessage(error);
    });
}

void TfrmConfig::FormCloseQuery()
{
    // Always closes with OK; the main window makes a new instance for the next opening.
    setResult(QDialog::Accepted);
}

void TfrmConfig::closeEvent(QCloseEvent *event)
{
    FormCloseQuery();
    QDialog::closeEvent(event); // reaches reject(), which closes with OK
}

void TfrmConfig::reject()
{
    FormCloseQuery();
    // Escape also lands here; done(Accepted) takes the place of QDialog::reject's Rejected result,
    // so exec() returns Accepted however the dialog closes.
    QDialog::done(QDialog::Accepted);
}

} // namespace rovana::device

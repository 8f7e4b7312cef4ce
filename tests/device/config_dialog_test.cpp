/*
 * Exercises the TfrmConfig configuration dialog the way a user would, against a temporary card
 * folder and program folder that the fixture points the program at through environment variables.
 * Every message box goes to a sink that records it and answers questions with the fixture's
 * answer. The system language is supplied by the fixture, and the write-fault and format-launcher
 * seams are set by single tests; TearDown resets all of them. Each test opens a shown dialog,
 * finds controls by object name, sets or clicks them, then checks the card's settings and clock
 * files, conf.ini and the recorded messages.
 */
#include "device/CardFormat.h"
#include "device/ConfigWidgets.h"
#include "device/DeviceClock.h"
#include "device/DeviceSettings.h"
#include "device/LanguageTables.h"
#include "device/NewCardSettings.h"
#include "device/TfrmConfig.h"
#include "platform/IniFile.h"
#include "platform/Messages.h"
#include "platform/WholeFile.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace rovana;
using namespace rovana::device;

namespace {
// Returns the whole file, or an empty array when it cannot be opened, so a missing file compares
// equal to empty bytes.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Replaces the file's contents with data, and fails the test when the file cannot be opened for
// writing.
void writeBytes(const QString &path, const QByteArray &data)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(data);
}

// A card folder, a program folder with or without env/conf.ini, the message seam recording
// every box and answering questions, and the language chosen by the test.
class ConfigDialogTest : public ::testing::Test
{
protected:
    // card ends in a slash so that names can be appended directly, and it holds Normal and Event
    // folders. The program folder has env/ but no conf.ini until a test writes one.
    void SetUp() override
    {
        card = dir.path() + "/card/";
        QDir().mkpath(card + "Normal");
        QDir().mkpath(card + "Event");
        QDir().mkpath(dir.path() + "/prog/env");
        qputenv("ROVANA_PROGRAM_DIR", (dir.path() + "/prog").toUtf8());
        qputenv("ROVANA_CARD_ROOTS", card.toUtf8());
        // The language is read through this lambda whenever the dialog asks. A test can therefore
        // change language before each open and get the dialog in that language.
        SetSystemLanguageNameSource([this] { return language; });
        // Every message is appended in the order shown and answered with answer, where true means
        // yes.
        SetMessageSink([this](const MessageRecord &m) {
            messages.append(m);
            return answer;
        });
    }
    // Clears the sink, the language source, the write fault and the format launcher, then removes
    // both environment variables so no later test sees this one's folders.
    void TearDown() override
    {
        ResetMessageSink();
        SetSystemLanguageNameSource(nullptr);
        SetWriteFault(nullptr);
        SetFormatLauncher(nullptr);
        qunsetenv("ROVANA_PROGRAM_DIR");
        qunsetenv("ROVANA_CARD_ROOTS");
    }
    QString ini() const { return dir.path() + "/prog/env/conf.ini"; }
    QString systemIni() const { return card + kSystemIniName; }

    // A null root means none was given and the card is used. open(0, "") passes an empty but
    // non-null string and so opens the dialog with no card. speedUnit stands for the unit the
    // caller hands in.
    std::unique_ptr<TfrmConfig> open(int speedUnit = 0, const QString &root = QString())
    {
        auto dlg = std::make_unique<TfrmConfig>(nullptr, root.isNull() ? card : root,
                                                QStringList{card}, 0, speedUnit);
        dlg->show();
        return dlg;
    }
    // Finds a child by object name and records a failure naming it when there is none.
    template <class T> static T *child(QWidget *w, const char *name)
    {
        T *c = w->findChild<T *>(name);
        EXPECT_NE(c, nullptr) << name;
        return c;
    }
    static RadioGroup *group(QWidget *w, const char *name) { return child<RadioGroup>(w, name); }
    // captions() and texts() return the caption or text of each recorded message of one kind, in
    // the order shown.
    QStringList captions(MessageKind kind) const
    {
        QStringList out;
        for (const auto &m : messages)
            if (m.kind == kind)
                out << m.caption;
        return out;
    }
    QStringList texts(MessageKind kind) const
    {
        QStringList out;
        for (const auto &m : messages)
            if (m.kind == kind)
                out << m.text;
        return out;
    }

    // A new temporary folder for each test, since gtest builds a fresh fixture object per test.
    QTemporaryDir dir;
    QString card;
    QString language = "English";
    QList<MessageRecord> messages;
    bool answer = true;
};
} // namespace

TEST_F(ConfigDialogTest, ShowsTheLanguageOfTheSystem)
{
    // Each pass sets the language before opening a new dialog. The same control names are then
    // checked against the English and the Korean texts.
    for (const QString &lang : {QStringLiteral("English"), QStringLiteral("한국어")}) {
        language = lang;
        const bool korean = lang != "English";
        auto dlg = open();
        EXPECT_EQ(dlg->windowTitle(), "Configuration");
        EXPECT_EQ(dlg->size(), QSize(616, 553));
        auto *tabs = child<QTabWidget>(dlg.get(), "pgcConfig");
        EXPECT_EQ(tabs->count(), 5);
        EXPECT_EQ(tabs->currentIndex(), 0);
        // "&&" is how Qt writes one literal ampersand in a tab label.
        EXPECT_EQ(tabs->tabText(0), korean ? QStringLiteral("녹화 및 감도 설정")
                                           : QStringLiteral("Recording && Sensitivity"));
        EXPECT_EQ(tabs->tabText(4), korean ? QStringLiteral("블랙박스 정보") : "Blackbox Info.");
        EXPECT_EQ(child<QPushButton>(dlg.get(), "btnApplyAll")->text(),
                  korean ? QStringLiteral("모두 적용 ...") : "Apply All ...");
        EXPECT_EQ(group(dlg.get(), "rgb_24")->item(0)->text(),
                  korean ? QStringLiteral("해  제") : "Do not use");
        EXPECT_EQ(group(dlg.get(), "rgb_34")->item(4)->text(),
                  korean ? QStringLiteral("86℃") : "86C(186.8F)");
        EXPECT_EQ(group(dlg.get(), "rgb_33")->title(),
                  korean ? QStringLiteral("전원 차단 시간") : "Interrupt time");
        EXPECT_EQ(child<QCheckBox>(dlg.get(), "chk_28")->text(),
                  korean ? QStringLiteral("일광시간 절약") : "Daylight Saving");
        for (int i = 0; i < 3; ++i)
            EXPECT_TRUE(child<QLabel>(dlg.get(), qPrintable(QString("lblAxis%1").arg(i)))
                            ->text()
                            .isEmpty());
        // The legend and the value labels are not translated.
        EXPECT_EQ(child<QLabel>(dlg.get(), "lblMem_0")->text(), "Infinite : 55%");
        EXPECT_EQ(child<QLabel>(dlg.get(), "lblVersion")->text(), ROVANA_VERSION_TEXT);
        // With a card given, no "no card" label exists.
        EXPECT_TRUE(dlg->findChildren<QLabel *>("lblNoCard").isEmpty());
    }
}

TEST_F(ConfigDialogTest, StartValuesCardInformationAndTimeZones)
{
    writeBytes(card + "Normal/a.avi", QByteArray(3 * 1048576 / 2, 'x')); // 1.5 MB -> 2
    writeBytes(ini(), "[CONF]\nSPEED=2\nTIMEZONE=5\n");
    // The caller hands in unit 1 while conf.ini holds SPEED=2.
    auto dlg = open(1);
    // No card file: the dialog's starting values.
    EXPECT_EQ(dlg->controlValues(), InitialControlValues());
    EXPECT_EQ(child<QLabel>(dlg.get(), "lblNormalSize")->text(), "2 MB");
    EXPECT_EQ(child<QLabel>(dlg.get(), "lblMotionSize")->text(), "0 MB");
    EXPECT_TRUE(child<QLabel>(dlg.get(), "lblTotalSize")->text().endsWith(" MB"));
    EXPECT_EQ(child<QLabel>(dlg.get(), "lblFileDate")->text().size(), 10);
    // The main window's unit wins over the stored one; the zone index comes from conf.ini.
    EXPECT_EQ(group(dlg.get(), "rgbSpeedUnit")->itemIndex(), 1);
    EXPECT_EQ(child<QComboBox>(dlg.get(), "cboTimeZone")->currentIndex(), 5);
    // The combo shows each zone entry without its first five characters.
    EXPECT_EQ(child<QComboBox>(dlg.get(), "cboTimeZone")->currentText(),
              dlg->zoneEntries().at(5).mid(5));
    // The only format entry is preselected.
    EXPECT_EQ(child<QComboBox>(dlg.get(), "cboDrive")->currentText(), card);
}

TEST_F(ConfigDialogTest, LoadsTheCardFileIntoTheControls)
{
    DeviceSettings block = FactoryDeviceSettings();
    block.bytes[31] = 1; // Drive Recording
    block.bytes[22] = 0; // no selection
    block.bytes[16] = 9; // beyond the bar
    block.bytes[29] = 6;
    writeBytes(systemIni(), block.toByteArray());
    auto dlg = open();
    // A zero byte for rgb_22 selects no item, so the index is -1.
    EXPECT_EQ(group(dlg.get(), "rgb_22")->itemIndex(), -1);
    // 9 lies beyond the track bar, which shows its maximum of 7 instead. 6 for trk_29 is within
    // range and shown as is.
    EXPECT_EQ(dlg->findChild<TrackBar *>("trk_16")->position(), 7);
    EXPECT_EQ(dlg->findChild<TrackBar *>("trk_29")->position(), 6);
    EXPECT_EQ(child<QFrame>(dlg.get(), "pnlMemoryBar")->width(), 529);
    EXPECT_EQ(child<QFrame>(dlg.get(), "pnlMem_0")->width(), 397);
    EXPECT_EQ(child<QFrame>(dlg.get(), "pnlMem_1")->width(), 53);
    EXPECT_EQ(child<QFrame>(dlg.get(), "pnlMem_2")->width(), 26);
    EXPECT_EQ(child<QLabel>(dlg.get(), "lblMem_3")->text(), "Motion : 10%");

    // Clicking "Parking Recording" re-lays the bar.
    group(dlg.get(), "rgb_31")->item(2)->click();
    EXPECT_EQ(child<QFrame>(dlg.get(), "pnlMem_0")->width(), 185);
    EXPECT_EQ(child<QFrame>(dlg.get(), "pnlMem_1")->width(), 106);
    // After the click, pnlMem_3 takes what is left of 527 once the other three parts are placed:
    // 527 − 185 − 106 − 26 = 210.
    EXPECT_EQ(child<QFrame>(dlg.get(), "pnlMem_3")->width(), 527 - 185 - 106 - 26);
    EXPECT_EQ(child<QLabel>(dlg.get(), "lblMem_0")->text(), "Infinite : 35%");
}

TEST_F(ConfigDialogTest, ApplyAllWritesTheControlsAndTheSpeedUnit)
{
    DeviceSettings old = FactoryDeviceSettings();
    old.bytes[17] = 5; // reserved bytes are written back as zero
    writeBytes(systemIni(), old.toByteArray());
    writeBytes(ini(), "[CONF]\nSPEED=0\n");
    auto dlg = open();
    QList<int> unit;
    // Records every unit the dialog announces, so the test can see it is sent exactly once, and
    // only on a save that goes through.
    QObject::connect(dlg.get(), &TfrmConfig::speedUnitChanged, [&](int u) { unit << u; });
    group(dlg.get(), "rgbSpeedUnit")->item(1)->click();
    group(dlg.get(), "rgb_22")->item(0)->click();
    child<QCheckBox>(dlg.get(), "chk_28")->setChecked(true);
    auto *zones = child<QComboBox>(dlg.get(), "cboTimeZone");
    // The zone is found by its text, so the test does not depend on the list's order.
    const int seoul = zones->findText("(UTC+09:00) Korea Standard Time");
    ASSERT_GE(seoul, 0);
    zones->setCurrentIndex(seoul);

    answer = false; // "No" writes nothing
    child<QPushButton>(dlg.get(), "btnApplyAll")->click();
    // A refused question leaves the card file byte for byte as it was and sends no unit.
    EXPECT_EQ(readAll(systemIni()), old.toByteArray());
    EXPECT_EQ(unit.count(), 0);

    answer = true;
    child<QPushButton>(dlg.get(), "btnApplyAll")->click();
    // The question was asked on both clicks, while the information message came only after the
    // save that went through.
    EXPECT_EQ(texts(MessageKind::Question),
              QStringList({"This will apply all changes !", "This will apply all changes !"}));
    EXPECT_EQ(captions(MessageKind::Question), QStringList({"Save", "Save"}));
    EXPECT_EQ(texts(MessageKind::Information), QStringList{"Configuration saved."});
    const QByteArray written = readAll(systemIni());
    // The expected block is sixteen zero bytes followed by the values from the controls. Changing
    // any control set above changes these bytes.
    EXPECT_EQ(written, QByteArray(16, '\0') +
                           QByteArray::fromHex("03 00 03 00 03 00 01 02 03 03 03 15 01 03 03 "
                                               "02 01 04 01"));
    ASSERT_EQ(unit.count(), 1);
    EXPECT_EQ(unit.at(0), 1);
    // conf.ini receives both the new unit and the index of the zone that was chosen.
    EXPECT_EQ(ReadInteger(ini(), "CONF", "SPEED", -1), 1);
    EXPECT_EQ(ReadInteger(ini(), "CONF", "TIMEZONE", -1), seoul);
}

TEST_F(ConfigDialogTest, FactoryResetWritesTheFactoryBlockAndKeepsTheUnit)
{
    writeBytes(ini(), "[CONF]\nSPEED=0\n");
    // Opens with unit 1 although conf.ini holds 0.
    auto dlg = open(1);
    QList<int> unit;
    QObject::connect(dlg.get(), &TfrmConfig::speedUnitChanged, [&](int u) { unit << u; });
    // Changes the recording mode first, so the reset has something to undo.
    group(dlg.get(), "rgb_31")->item(2)->click();
    child<QPushButton>(dlg.get(), "btnDefault")->click();
    EXPECT_EQ(texts(MessageKind::Question),
              QStringList{"This will change all configuration into factory default setting !"});
    EXPECT_EQ(captions(MessageKind::Question), QStringList{"Save"});
    EXPECT_EQ(texts(MessageKind::Information), QStringList{"Finished resetting factory default."});
    // The card file becomes exactly FactoryDeviceSettings, and the controls become
    // FactoryControlValues.
    EXPECT_EQ(readAll(systemIni()), FactoryDeviceSettings().toByteArray());
    EXPECT_EQ(dlg->controlValues(), FactoryControlValues());
    EXPECT_EQ(child<QFrame>(dlg.get(), "pnlMem_0")->width(), 291); // rgb_31Click ran
    EXPECT_EQ(child<QComboBox>(dlg.get(), "cboTimeZone")->currentIndex(), 21);
    // The unit stays at the caller's 1 and is still sent once and stored. TIMEZONE is never
    // written, so ReadInteger returns its -1 default.
    EXPECT_EQ(group(dlg.get(), "rgbSpeedUnit")->itemIndex(), 1);
    ASSERT_EQ(unit.count(), 1);
    EXPECT_EQ(unit.at(0), 1);
    EXPECT_EQ(ReadInteger(ini(), "CONF", "SPEED", -1), 1);
    EXPECT_EQ(ReadInteger(ini(), "CONF", "TIMEZONE", -1), -1);
}

TEST_F(ConfigDialogTest, RefusedWritesLeaveTheOldFilesAndSayNoSuccess)
{
    // Both card files hold the same eight bytes, and neither may change.
    const QByteArray old = QByteArray::fromHex("0102030405060708");
    writeBytes(systemIni(), old);
    writeBytes(card + kTimeIniName, old);
    auto dlg = open();
    // The fault returns false for every path, so every write is refused.
    SetWriteFault([](const QString &) { return false; });
    child<QPushButton>(dlg.get(), "btnApplyAll")->click();
    child<QPushButton>(dlg.get(), "btnDefault")->click();
    child<QPushButton>(dlg.get(), "btnApplyDateTime")->click();
    EXPECT_EQ(readAll(systemIni()), old);
    EXPECT_EQ(readAll(card + kTimeIniName), old);
    // Each of the three buttons gives one error, and none reports success.
    EXPECT_EQ(texts(MessageKind::Error).size(), 3);
    EXPECT_TRUE(texts(MessageKind::Information).isEmpty());
}

TEST_F(ConfigDialogTest, ClockButtonWritesTheClockFileOnly)
{
    auto dlg = open();
    child<QDateEdit>(dlg.get(), "dtToday")->setDate(QDate(2016, 1, 5));
    child<QTimeEdit>(dlg.get(), "dtTime")->setTime(QTime(13, 7, 9));
    child<QPushButton>(dlg.get(), "btnApplyDateTime")->click();
    // The clock file is sixteen zero bytes followed by the clock block. The settings file must not
    // be created by this button.
    EXPECT_EQ(readAll(card + kTimeIniName),
              QByteArray(16, '\0') + QByteArray::fromHex("E0 07 01 00 05 00 0D 00 07 00 09 00 0E"));
    EXPECT_FALSE(QFile::exists(systemIni()));
    EXPECT_EQ(texts(MessageKind::Information), QStringList{"Current time setting applied."});
    // The close box always closes, with OK.
    dlg->close();
    EXPECT_FALSE(dlg->isVisible());
    // Closing through the window ends the dialog as accepted.
    EXPECT_EQ(dlg->result(), QDialog::Accepted);
}

TEST_F(ConfigDialogTest, RefusesWithoutCardOrTimeZone)
{
    // "" is empty but not null, so the dialog opens without a card.
    auto noCard = open(0, "");
    EXPECT_EQ(noCard->findChildren<QLabel *>("lblNoCard").size(), 5);
    child<QPushButton>(noCard.get(), "btnApplyAll")->click();
    child<QPushButton>(noCard.get(), "btnDefault")->click();
    child<QPushButton>(noCard.get(), "btnApplyDateTime")->click();
    // Each of the three buttons answers with information only, asking no question, and the first
    // message says there is no card.
    EXPECT_EQ(texts(MessageKind::Information).size(), 3);
    EXPECT_TRUE(texts(MessageKind::Question).isEmpty());
    EXPECT_TRUE(texts(MessageKind::Information).first().contains("no card"));

    messages.clear();
    writeBytes(ini(), "[CONF]\nTIMEZONE=100000\n"); // beyond the list: no zone selected
    auto dlg = open();
    EXPECT_EQ(child<QComboBox>(dlg.get(), "cboTimeZone")->currentIndex(), -1);
    // With a card but no zone selected, Apply All writes nothing and its message names the time
    // zone.
    child<QPushButton>(dlg.get(), "btnApplyAll")->click();
    EXPECT_FALSE(QFile::exists(systemIni()));
    ASSERT_EQ(texts(MessageKind::Information).size(), 1);
    EXPECT_TRUE(texts(MessageKind::Information).first().contains("time zone"));
}

TEST_F(ConfigDialogTest, FormatAsksForADriveThenWarnsThenLaunches)
{
    QStringList launched;
    SetFormatLauncher([&](const QString &root, QString *) {
        launched << root;
        return true;
    });
    auto dlg = open();
    auto *drives = child<QComboBox>(dlg.get(), "cboDrive");
    // Index -1 leaves no drive selected.
    drives->setCurrentIndex(-1);
    child<QPushButton>(dlg.get(), "btnFormat")->click();
    // This prompt is in Korean even though the fixture's language is English.
    EXPECT_EQ(texts(MessageKind::Information),
              QStringList{QStringLiteral("포맷할 드라이브를 선택하십시요.")});

    drives->setCurrentIndex(0);
    // Answering no to the warning launches nothing.
    answer = false;
    child<QPushButton>(dlg.get(), "btnFormat")->click();
    EXPECT_EQ(texts(MessageKind::Warning),
              QStringList{card + QStringLiteral(" 드라이브의 모든 자료가 삭제됩니다.")});
    EXPECT_TRUE(launched.isEmpty());
    answer = true;
    // Answering yes launches the format once, for the selected drive, which is the card.
    child<QPushButton>(dlg.get(), "btnFormat")->click();
    EXPECT_EQ(launched, QStringList{card});

    // Without the seam a plain folder is refused with a message, never formatted.
    SetFormatLauncher(nullptr);
    messages.clear();
    // answer is still true here, so the refusal comes from the plain folder and not from a
    // declined warning.
    child<QPushButton>(dlg.get(), "btnFormat")->click();
    ASSERT_EQ(texts(MessageKind::Information).size(), 1);
    EXPECT_TRUE(texts(MessageKind::Information).first().contains("cannot be formatted"));
}

// A card without a settings file: the block other tools start from is the one the dialog
// writes when applied untouched, with and without a stored time zone.
TEST_F(ConfigDialogTest, NewCardSettingsAreWhatTheUntouchedDialogWrites)
{
    // Each pass starts with neither file and then stores either no zone or zone 40. The untouched
    // dialog must write NewCardDeviceSettings in both cases, so a stored zone does not change the
    // block.
    for (const QByteArray &conf : {QByteArray(), QByteArray("[CONF]\nTIMEZONE=40\n")}) {
        SCOPED_TRACE(conf.constData());
        QFile::remove(systemIni());
        QFile::remove(ini());
        if (!conf.isEmpty())
            writeBytes(ini(), conf);
        const DeviceSettings expected = NewCardDeviceSettings();
        auto dlg = open();
        child<QPushButton>(dlg.get(), "btnApplyAll")->click();
        EXPECT_EQ(readAll(systemIni()), expected.toByteArray());
        EXPECT_EQ(expected.bytes[29], 5); // speaker
        EXPECT_EQ(expected.bytes[30], 4); // microphone
    }
}

TEST_F(ConfigDialogTest, ASettingsFileThatIsNoRegularFileIsRefusedWithoutWaiting)
{
    // A FIFO sits at the settings path. Reading it would wait for a writer, so the dialog must
    // check the file type before opening it.
    ASSERT_EQ(::mkfifo(QFile::encodeName(systemIni()).constData(), 0600), 0);
    auto dlg = open();
    // The error names the path. The 5 expected on trk_29 below is byte 29 of
    // NewCardDeviceSettings, as the previous test checks.
    EXPECT_EQ(texts(MessageKind::Error), QStringList{systemIni() + " is not a regular file"});
    // The controls show what they show for a card without a file.
    EXPECT_EQ(child<TrackBar>(dlg.get(), "trk_29")->position(), 5);
}

/*
 * Holds the configuration dialog's captions as rows pairing a numeric text id with a Korean and an
 * English text, and turns them into two id-to-text hash tables. The dialog looks texts up by id in
 * whichever table IsKoreanLanguageName selects from SystemLanguageName's result. The language name
 * comes from the system locale unless a source installed through SetSystemLanguageNameSource is
 * set, which then answers every later call.
 */
#include "device/LanguageTables.h"

#include <QLocale>

namespace rovana::device {
namespace {
// One caption in both languages; id is the value widgets carry in their textId property.
struct TextRow
{
    int id;
    QString korean;
    QString english;
};

// The replaceable language-name source, a function-local static so it exists on first use; empty
// until SetSystemLanguageNameSource installs one.
std::function<QString()> &languageSource()
{
    static std::function<QString()> source;
    return source;
}
} // namespace

LanguageTables BuildLanguageTables()
{
    // Texts as the recorder's documentation words them, blanks included (1108 has two).
    static const TextRow rows[] = {
        {1001, QStringLiteral("녹화 및 감도 설정"), QStringLiteral("Recording & Sensitivity")},
        {1002, QStringLiteral("속도단위 및 시간"), QStringLiteral("Speed Unit & Time")},
        {1003, QStringLiteral("메모리(SD카드) 관리"), QStringLiteral("SD Card Management")},
        {1004, QStringLiteral("전원차단 및 음량"), QStringLiteral("Power & Volume")},
        {1005, QStringLiteral("블랙박스 정보"), QStringLiteral("Blackbox Info.")},
        {1006, QStringLiteral("모두 적용 ..."), QStringLiteral("Apply All ...")},
        {1007, QStringLiteral("공장초기화 ..."), QStringLiteral("Factory Reset ...")},
        {1011, QStringLiteral("녹화 화질"), QStringLiteral("Recording Quality")},
        {1012, QStringLiteral("녹화 모드"), QStringLiteral("Recording Mode")},
        {1013, QStringLiteral("주행 녹화 모드"), QStringLiteral("Drive Recording Mode")},
        {1014, QStringLiteral("주차 녹화 모드"), QStringLiteral("Parking Recording Mode")},
        {1015, QStringLiteral("감도 조절"), QStringLiteral("Sensitivity Control")},
        {1016, QStringLiteral("운행 감도"), QStringLiteral("Driving")},
        {1017, QStringLiteral("주차 감도"), QStringLiteral("Parking")},
        {1018, QStringLiteral("모션 감도"), QStringLiteral("Motion")},
        {1019, QStringLiteral("둔감"), QStringLiteral("Dull")},
        {1020, QStringLiteral("민감"), QStringLiteral("Sensitive")},
        {1031, QStringLiteral("속도 단위"), QStringLiteral("Speed Unit")},
        {1032, QStringLiteral("시간 설정"), QStringLiteral("Time Setting")},
        {1033, QStringLiteral("시간 변경"), QStringLiteral("Change Time")},
        {1034, QStringLiteral("적 용"), QStringLiteral("Apply")},
        {1035, QStringLiteral("표준시간대 및 일광시간 절약"),
         QStringLiteral("Time Zone & Daylight saving")},
        {1036, QStringLiteral("표준시간"), QStringLiteral("Time Zone")},
        {1037, QStringLiteral("일광시간 절약"), QStringLiteral("Daylight Saving")},
        {1041, QStringLiteral("메모리 관리"), QStringLiteral("Memory")},
        {1042, QStringLiteral("녹화상태별 메모리 할당량"), QStringLiteral("Memory Allocation")},
        {1043, QStringLiteral("SD카드 포맷"), QStringLiteral("SD Card Format")},
        {1044, QStringLiteral("SD카드를 포맷할 경우 모든 데이터가 삭제됩니다."),
         QStringLiteral("All data in SD card will be deleted.")},
        {1045, QStringLiteral("계속 진행 하시겠습니까 ?"),
         QStringLiteral("Would you like to continue?")},
        {1046, QStringLiteral("빠른 포맷"), QStringLiteral("Fast Format")},
        {1051, QStringLiteral("전원 차단 관리"), QStringLiteral("Power interrupt")},
        {1052, QStringLiteral("전원 차단 전압"), QStringLiteral("Voltage interupt")},
        {1053, QStringLiteral("전원 차단 시간"), QStringLiteral("Interrupt time")},
        {1054, QStringLiteral("전원 차단 온도"), QStringLiteral("Interupt temp.")},
        {1055, QStringLiteral("음량 관리"), QStringLiteral("Volume")},
        {1056, QStringLiteral("스피커 조절"), QStringLiteral("Speaker")},
        {1057, QStringLiteral("마이크 조절"), QStringLiteral("MIC.")},
        {1061, QStringLiteral("메모리 정보"), QStringLiteral("Memory")},
        {1062, QStringLiteral("전체 메모리 용량 :"), QStringLiteral("Total Size :")},
        {1063, QStringLiteral("사용 가능한 용량 :"), QStringLiteral("Available Size :")},
        {1064, QStringLiteral("상시 녹화 용량 :"), QStringLiteral("Normal Recording Size :")},
        {1065, QStringLiteral("충격 녹화 용량 :"), QStringLiteral("Event Recording Size :")},
        {1066, QStringLiteral("수동 녹화 용량 :"), QStringLiteral("Manual Recording Size :")},
        {1067, QStringLiteral("모션 녹화 용량 :"), QStringLiteral("Motion Recording Size :")},
        {1068, QStringLiteral("프로그램 정보"), QStringLiteral("Program Info.")},
        {1069, QStringLiteral("날 짜 :"), QStringLiteral("Date :")},
        {1070, QStringLiteral("버 전 :"), QStringLiteral("Version :")},
        {1101, QStringLiteral("저 화 질"), QStringLiteral("Low Quality")},
        {1102, QStringLiteral("중 화 질"), QStringLiteral("Middle Quality")},
        {1103, QStringLiteral("고 화 질"), QStringLiteral("High Quality")},
        {1104, QStringLiteral("상시 녹화 + 충격 녹화 모드"),
         QStringLiteral("Normal + Event Recording")},
        {1105, QStringLiteral("상시 녹화 모드"), QStringLiteral("Normal Recording")},
        {1106, QStringLiteral("모션 녹화 + 충격 녹화"), QStringLiteral("Motion + Event Recording")},
        {1107, QStringLiteral("충격 녹화"), QStringLiteral("Event Recording")},
        {1108, QStringLiteral("해  제"), QStringLiteral("Do not use")},
        {1121, QStringLiteral("주행 녹화"), QStringLiteral("Drive Recording")},
        {1122, QStringLiteral("일반 녹화"), QStringLiteral("Normal Recording")},
        {1123, QStringLiteral("주차 녹화"), QStringLiteral("Parking Recording")},
        {1131, QStringLiteral("6 시간"), QStringLiteral("6 Hours")},
        {1132, QStringLiteral("12 시간"), QStringLiteral("12 Hours")},
        {1133, QStringLiteral("24 시간"), QStringLiteral("24 Hours")},
        {1134, QStringLiteral("48 시간"), QStringLiteral("48 Hours")},
        {1135, QStringLiteral("해제"), QStringLiteral("Not use")},
        {1141, QStringLiteral("70℃"), QStringLiteral("70C(158F)")},
        {1142, QStringLiteral("74℃"), QStringLiteral("74C(165.2F)")},
        {1143, QStringLiteral("78℃"), QStringLiteral("78C(172.4F)")},
        {1144, QStringLiteral("82℃"), QStringLiteral("82C(179.6F)")},
        {1145, QStringLiteral("86℃"), QStringLiteral("86C(186.8F)")},
        {1151, QStringLiteral("11.8v"), QStringLiteral("11.8v")},
        {1152, QStringLiteral("12.0v"), QStringLiteral("12.0v")},
        {1153, QStringLiteral("12.2v"), QStringLiteral("12.2v")},
        {1154, QStringLiteral("12.4v"), QStringLiteral("12.4v")},
        {1155, QStringLiteral("해제"), QStringLiteral("Not use")},
        {1161, QStringLiteral("km/h"), QStringLiteral("km/h")},
        {1162, QStringLiteral("mi/h"), QStringLiteral("mi/h")},
        {1163, QStringLiteral("knots"), QStringLiteral("knots")},
    };
    // Both tables receive every row, so they share one id set; a repeated id would let the later
    // text replace the earlier one through QHash::insert.
    LanguageTables t;
    // Ids below 1100 are page, group, label and button captions; ids from 1101 are radio item
    // texts.
    for (const TextRow &r : rows)
        t.KoreanTexts.insert(r.id, r.korean);
    for (const TextRow &r : rows)
        t.EnglishTexts.insert(r.id, r.english);
    // Returned by value; each call rebuilds both tables from the static rows.
    return t;
}

QString TextFor(const TextTable &table, int id)
{
    // QHash::value returns an empty QString for an id the table lacks, such as 1009.
    return table.value(id);
}

QString SystemLanguageName()
{
    // An installed source wins; an empty std::function tests false and falls through to the system
    // locale.
    if (languageSource())
        return languageSource()();
    // The language's name written in that language itself, so a Korean system reports it in Korean
    // script.
    return QLocale::system().nativeLanguageName();
}

void SetSystemLanguageNameSource(std::function<QString()> source)
{
    // Replaces any earlier source; passing an empty function restores the locale lookup.
    languageSource() = std::move(source);
}

bool IsKoreanLanguageName(const QString &name)
{
    // A substring test, so any name that contains the Korean name counts.
    return name.contains(QStringLiteral("한국어"));
}

} // namespace rovana::device

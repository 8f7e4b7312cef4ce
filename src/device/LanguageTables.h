#pragma once
#include <QHash>
#include <QString>
#include <functional>

namespace rovana::device {

// The configuration dialog's two text tables: the same 76 numeric ids, Korean and English.
using TextTable = QHash<int, QString>;

struct LanguageTables
{
    TextTable KoreanTexts;
    TextTable EnglishTexts;
};

LanguageTables BuildLanguageTables();

// The text for `id`, empty when the table lacks it (as the axis captions' id 1009 does).
QString TextFor(const TextTable &table, int id);

// The system language's own name ("한국어" on a Korean system): QLocale::system()'s native
// language name, unless a test or a screenshot run replaced the source.
QString SystemLanguageName();
void SetSystemLanguageNameSource(std::function<QString()> source);

// Whether the dialog speaks Korean: the language name contains "한국어".
bool IsKoreanLanguageName(const QString &name);

} // namespace rovana::device

#pragma once
#include <QString>

namespace rovana::cli {

// The text without the characters XML 1.0 cannot hold (control characters other than tab,
// line feed and carriage return, unpaired surrogates, U+FFFE and U+FFFF), so that any file
// name still gives a well-formed document.
QString XmlSafe(const QString &text);

} // namespace rovana::cli

#include "cli/ListCommand.h"

#include "library/CardDrives.h"
#include "library/ClipFolderScan.h"
#include "library/MediaProbe.h"

#include <QDir>
#include <QFileInfo>
#include <cstdio>

namespace rovana::cli {
namespace {

int usageError(const char *why)
{
    std::fprintf(stderr,
                 "rovana list: %s\nusage: rovana list CARD_ROOT "
                 "[--category all|normal|event|emergency]\n",
                 why);
    return 2;
}

} // namespace

int ListCommand(const QStringList &args)
{
    QString root;
    ClipCategory category = ClipCategory::All;
    for (int i = 0; i < args.size(); ++i) {
        const QString &arg = args[i];
        if (arg == QLatin1String("--category")) {
            if (i + 1 >= args.size())
                return usageError("--category needs a value");
            const auto parsed = ParseClipCategory(args[++i]);
            if (!parsed)
                return usageError("unknown category");
            category = *parsed;
        } else if (arg.startsWith(QLatin1String("--"))) {
            return usageError("unknown option");
        } else if (root.isEmpty()) {
            root = arg;
        } else {
            return usageError("more than one card root");
        }
    }
    if (root.isEmpty())
        return usageError("no card root given");
    if (!QFileInfo(root).isDir()) {
        std::fprintf(stderr, "rovana list: card root '%s' does not exist\n", qPrintable(root));
        return 1;
    }

    QuietMediaLibraryLog();
    const QString cardRoot = DriveText(QDir(root).absolutePath());
    for (const ClipRecord &r : ListClipCatalogue(cardRoot, category)) {
        const QByteArray line =
            (QStringList{r.fileName, r.dateText, r.info, r.sizeText, r.path}.join(
                 QLatin1Char('\t')) +
             QLatin1Char('\n'))
                .toUtf8();
        std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
    }
    return 0;
}

} // namespace rovana::cli

/*
 * Implements the `list` command: it reads a card root plus optional category and format flags,
 * checks that the root exists, and prints the card's clip catalogue to stdout. The catalogue is
 * listed after QuietMediaLibraryLog is called. Rows are rendered as TSV or JSON by ListFormats and
 * written in one piece, so nothing is printed before the whole list is built.
 */
#include "cli/ListCommand.h"

#include "cli/CardRootArgument.h"
#include "cli/ListFormats.h"
#include "library/CardDrives.h"
#include "library/ClipFolderScan.h"
#include "library/MediaProbe.h"

#include <QDir>
#include <cstdio>

namespace rovana::cli {
namespace {

// Prints the reason and the usage line to stderr and returns exit code 2, which callers return
// directly.
int usageError(const char *why)
{
    std::fprintf(stderr,
                 "rovana list: %s\nusage: rovana list CARD_ROOT "
                 "[--category all|normal|event|emergency] [--format tsv|json]\n",
                 why);
    return 2;
}

} // namespace

int ListCommand(const QStringList &args)
{
    QString root;
    ClipCategory category = ClipCategory::All;
    bool json = false;
    // Options may appear before or after the root, and a later --format or --category replaces an
    // earlier one. The first bare argument becomes the root, and a second one is refused.
    for (int i = 0; i < args.size(); ++i) {
        const QString &arg = args[i];
        if (arg == QLatin1String("--format")) {
            // Stops with a usage error when --format is the last argument, so args[++i] never
            // reads past the end.
            if (i + 1 >= args.size())
                return usageError("--format needs a value");
            const QString format = args[++i];
            if (format != QLatin1String("tsv") && format != QLatin1String("json"))
                return usageError("--format must be tsv or json");
            json = format == QLatin1String("json");
        } else if (arg == QLatin1String("--category")) {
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
    if (!CardRootExists("list", root))
        return 1;

    QuietMediaLibraryLog();
    // The root is made absolute before DriveText, so a relative argument such as "." names the
    // same card as its full path.
    const QString cardRoot = DriveText(QDir(root).absolutePath());
    const QVector<ClipRecord> rows = ListClipCatalogue(cardRoot, category);
    const QByteArray text = json ? ClipListJson(rows) : ClipListTsv(rows);
    std::fwrite(text.constData(), 1, size_t(text.size()), stdout);
    // Exit code 2 also covers output that stdout could not deliver, since fflush reports any
    // pending write failure.
    return std::fflush(stdout) == 0 ? 0 : 2;
}

} // namespace rovana::cli

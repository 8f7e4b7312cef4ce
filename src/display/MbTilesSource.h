#pragma once
#include "display/TileSource.h"

namespace rovana {

// Tiles of an MBTiles file (an SQLite database), read through Qt SQL. The file keeps its rows
// in TMS order (row 0 at the south); TileAt flips the page's XYZ row.
class MbTilesSource : public TileSource
{
public:
    ~MbTilesSource() override;
    // Nothing with a message in `error` when the file is missing, not SQLite or has no
    // tiles table.
    static std::unique_ptr<MbTilesSource> Open(const QString &path, QString *error);

    std::optional<Tile> TileAt(int z, int x, int y) override;
    const TileSetInfo &Info() const override { return info_; }

private:
    MbTilesSource() = default;
    void readMetadata();

    QString connection_;
    TileSetInfo info_;
    struct Query;
    std::unique_ptr<Query> query_;
};

} // namespace rovana

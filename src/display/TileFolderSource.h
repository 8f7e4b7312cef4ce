#pragma once
#include "display/TileSource.h"

#include <QStringList>

namespace rovana {

// Tiles kept as files {z}/{x}/{y}.png (or .jpg, .jpeg, .webp) under one folder.
class TileFolderSource : public TileSource
{
public:
    explicit TileFolderSource(const QString &folder);

    std::optional<Tile> TileAt(int z, int x, int y) override;
    const TileSetInfo &Info() const override { return info_; }

private:
    QString folder_;
    TileSetInfo info_;
};

} // namespace rovana

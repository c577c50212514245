/*
 * Turns folders of small dated files into albums and checks what a group lists, counts, walks and
 * shows as its poster. Files are written first through the fixture, since their names and
 * modification times decide the result, and the group is then built on the folder path. A filter
 * set on a group changes its later answers, so the unfiltered checks come before it.
 */
#include "PhotoLibraryFixture.h"

#include "photos/Asset.h"
#include "photos/AssetsGroup.h"

#include <QDir>
#include <QStringList>

#include <gtest/gtest.h>

#include <vector>

namespace {

class AssetsGroupTest : public PhotoLibraryFixture {
protected:
    static QStringList namesOf(const std::vector<photos::AssetPtr> &assets)
    {
        QStringList names;
        for (const auto &asset : assets)
            names << asset->defaultRepresentation().filename();
        return names;
    }
};

// Written out of order on purpose: c.mov at 10 s comes first, a.PNG and b.jpg tie at 20 s and fall
// back to name, d.bmp at 30 s ends the list. The text file, the hidden picture and the one in Sub
// have the earliest times, so any of them let in would show up at the front.
TEST_F(AssetsGroupTest, AssetsAreTheAlbumsPicturesAndMoviesOldestFirstThenByName)
{
    writePicture("Trip/b.jpg", filled(40, 30, Qt::red), 20);
    writePicture("Trip/a.PNG", filled(40, 30, Qt::red), 20);
    writeFile("Trip/c.mov", "movie", 10);
    writePicture("Trip/d.bmp", filled(40, 30, Qt::red), 30);
    writeFile("Trip/notes.txt", "not an asset", 5);
    writePicture("Trip/.hidden.jpg", filled(40, 30, Qt::red), 1);
    writePicture("Trip/Sub/inner.jpg", filled(40, 30, Qt::red), 1);

    photos::AssetsGroup group(pathIn("Trip"), false);
    EXPECT_EQ(group.name(), "Trip");
    EXPECT_EQ(namesOf(group.assets()), (QStringList{"c.mov", "a.PNG", "b.jpg", "d.bmp"}));
    EXPECT_EQ(group.numberOfAssets(), 4);

    std::vector<qint64> indexes;
    QStringList walked;
    int ends = 0;
    // The walk makes one call more than there are assets: indexes 0 to 3, then a null asset with
    // index -1 as the end mark.
    group.enumerateAssets([&](const photos::AssetPtr &asset, qint64 index, bool *) {
        indexes.push_back(index);
        if (asset)
            walked << asset->defaultRepresentation().filename() + (asset->isPhoto() ? "" : " (movie)");
        else
            ++ends;
    });
    EXPECT_EQ(walked, (QStringList{"c.mov (movie)", "a.PNG", "b.jpg", "d.bmp"}));
    EXPECT_EQ(indexes, (std::vector<qint64>{0, 1, 2, 3, -1}));
    EXPECT_EQ(ends, 1);

    int calls = 0;
    // Setting the flag at index 1 ends the walk after the calls for 0 and 1.
    group.enumerateAssets([&](const photos::AssetPtr &, qint64 index, bool *stop) {
        ++calls;
        *stop = index == 1;
    });
    EXPECT_EQ(calls, 2) << "a stopped walk ends without the null asset";

    group.setAssetsFilter(photos::AssetsFilter::AllPhotos);
    EXPECT_EQ(namesOf(group.assets()), (QStringList{"a.PNG", "b.jpg", "d.bmp"}));
    EXPECT_EQ(group.numberOfAssets(), 3);
}

TEST_F(AssetsGroupTest, PosterIsTheNewestAssetsThumbnailAndAMoviesOnlyAlbumHasNoPhotos)
{
    // The newer picture is written first, so the poster must follow the dates and not the order of
    // writing.
    writePicture("Mixed/new.png", filled(300, 200, Qt::green), 50);
    writePicture("Mixed/old.png", filled(300, 200, Qt::red), 10);
    photos::AssetsGroup mixed(pathIn("Mixed"), false);
    const QImage poster = mixed.posterImage();
    ASSERT_EQ(poster.size(), QSize(photos::Asset::ThumbnailSide, photos::Asset::ThumbnailSide));
    EXPECT_TRUE(near(poster.pixelColor(75, 75), Qt::green));

    // The contents are plain text, so these count as movies by their suffix, in either case.
    writeFile("Movies/a.mp4", "movie", 1);
    writeFile("Movies/b.M4V", "movie", 2);
    photos::AssetsGroup movies(pathIn("Movies"), false);
    EXPECT_EQ(movies.numberOfAssets(), 2);
    movies.setAssetsFilter(photos::AssetsFilter::AllPhotos);
    EXPECT_EQ(movies.numberOfAssets(), 0);
    EXPECT_TRUE(movies.posterImage().isNull());
    EXPECT_TRUE(movies.description().contains("Assets count:0")) << movies.description().toStdString();

    ASSERT_TRUE(QDir().mkpath(pathIn("Empty")));
    EXPECT_TRUE(photos::AssetsGroup(pathIn("Empty"), false).posterImage().isNull());
}

} // namespace

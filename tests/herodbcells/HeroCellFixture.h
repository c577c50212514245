#pragma once

#include "herodb/model/ModelDataManager.h"

#include "../widgets/ThemedWindowFixture.h"

#include "image/ImageLoader.h"

#include <memory>

// A themed key window for the hero database's cells: the table reader
// started afresh and a picture loader of the test's own (over the sandbox's
// disk cache), both gone again before the window.
class HeroCellFixture : public ThemedWindowFixture {
protected:
    void SetUp() override
    {
        ThemedWindowFixture::SetUp();
        ModelDataManager::resetSharedManagerForTests();
        loader = std::make_shared<img::ImageLoader>(img::ImageLoader::defaultDiskCachePath());
        img::ImageLoader::setShared(loader);
    }
    void TearDown() override
    {
        img::ImageLoader::setShared(nullptr);
        loader.reset();
        ModelDataManager::resetSharedManagerForTests();
        ThemedWindowFixture::TearDown();
    }

    std::shared_ptr<img::ImageLoader> loader;
};

#pragma once

#include "core/BaseViewController.h"
#include "herodb/HeroInfoData.h"

#include <memory>

// One hero's page: its header, properties and pages. Opened from the hero
// grid, the favourites and a counter hero's button with the hero to show.
class HeroDetailVC : public BaseViewController {
    Q_OBJECT

public:
    HeroDetailVC();
    ~HeroDetailVC() override;

    // The hero the screen shows; set before it is pushed.
    void setData(std::shared_ptr<HeroInfoData> data);
    const std::shared_ptr<HeroInfoData> &data() const { return m_data; }

    // Registers the class under its name; harmless to repeat.
    static bool registerByName();

private:
    std::shared_ptr<HeroInfoData> m_data;
};

// Reverse geocoding over a table of places: the nearest place within the
// table's distance, nothing beyond it, the bundle's own table, unreadable
// tables, and answers that arrive later on the main thread, only for the
// latest request of a geocoder that still lives.
#include "location/ReverseGeocoder.h"

#include "support/TempSandbox.h"

#include <QFile>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

using loc::Location;
using loc::Placemark;
using loc::ReverseGeocoder;

namespace {

// Upper bound in milliseconds for one answer; a wait ends as soon as the answer is there.
constexpr int kGeocodeWait = 20000;

Location placeAt(double latitude, double longitude)
{
    Location l;
    l.latitude = latitude;
    l.longitude = longitude;
    return l;
}

// Keeps what one request answered. The flag tells "no answer yet" apart from an answer that
// brought no places.
struct Answer {
    bool came = false;
    std::vector<Placemark> placemarks;
    std::optional<fnd::Error> error;
    ReverseGeocoder::Completion completion()
    {
        // The callback holds a pointer to this object, so an Answer must stay where it is, neither
        // moved nor destroyed, for as long as its request can still answer.
        return [this](const std::vector<Placemark> &p, const std::optional<fnd::Error> &e) {
            came = true;
            placemarks = p;
            error = e;
        };
    }
};

class ReverseGeocoderTest : public ::testing::Test {
protected:
    // Each call writes the same path again, so the latest text replaces the one before. The file
    // is closed when the function returns, so the whole text is on disk before a geocoder opens
    // it.
    QString writeTable(const QByteArray &text)
    {
        const QString path = sandbox.root() + "/places.json";
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text);
        return path;
    }
    testsupport::TempSandbox sandbox;
};

// Cities A and B lie about 55.6 km apart, so their 10 km circles do not overlap. The last entry
// has text for a latitude and must be passed over without spoiling the others, and the 3 among B's
// address lines is there to be dropped.
const QByteArray kTable = R"({"maximumDistance": 10000, "places": [
  {"latitude": 30.0, "longitude": 120.0, "subAdministrativeArea": "Sub", "locality": "City A", "country": "Land"},
  {"latitude": 30.5, "longitude": 120.0, "locality": "City B", "country": "Land", "formattedAddressLines": ["B", 3]},
  {"latitude": "no", "longitude": 1, "locality": "Broken"}
]})";

} // namespace

TEST_F(ReverseGeocoderTest, TheNearestPlaceWithinTheDistanceAnswersLater)
{
    ReverseGeocoder geocoder(writeTable(kTable));
    // At 30.45 the point is about 5.6 km from B and 50 km from A. At 30.045 it is about 5 km from
    // A. The last point is thousands of kilometres from both, so the limit of 10000 m leaves no
    // place.
    const struct {
        const char *desc;
        Location where;
        QString locality; // empty: no place
    } cases[] = {
        {"on A", placeAt(30.0, 120.0), "City A"},
        {"nearer B", placeAt(30.45, 120.0), "City B"},
        {"5 km from A", placeAt(30.045, 120.0), "City A"},
        {"far from both", placeAt(10, 10), ""},
    };
    for (const auto &c : cases) {
        Answer answer;
        geocoder.reverseGeocodeLocation(c.where, answer.completion());
        EXPECT_FALSE(answer.came) << c.desc << ": never inside the call";
        ASSERT_TRUE(QTest::qWaitFor([&] { return answer.came; }, kGeocodeWait)) << c.desc;
        // The request counts as finished by the time its answer has been handed over, so the same
        // geocoder can serve the next row.
        EXPECT_FALSE(geocoder.isGeocoding()) << c.desc;
        if (c.locality.isEmpty()) {
            EXPECT_TRUE(answer.placemarks.empty()) << c.desc;
            ASSERT_TRUE(answer.error) << c.desc;
            EXPECT_EQ(answer.error->code(), ReverseGeocoder::ErrorGeocodeFoundNoResult) << c.desc;
        } else {
            ASSERT_EQ(answer.placemarks.size(), 1u) << c.desc;
            EXPECT_EQ(answer.placemarks[0].locality, c.locality) << c.desc;
            EXPECT_FALSE(answer.error) << c.desc;
        }
    }
    Answer b;
    geocoder.reverseGeocodeLocation(placeAt(30.5, 120.0), b.completion());
    ASSERT_TRUE(QTest::qWaitFor([&] { return b.came; }, kGeocodeWait));
    EXPECT_EQ(b.placemarks.at(0).formattedAddressLines, QStringList{"B"}) << "only text lines";
    // City A has this key and City B does not: a missing key leaves the field empty.
    EXPECT_TRUE(b.placemarks.at(0).subAdministrativeArea.isEmpty());
}

TEST_F(ReverseGeocoderTest, OnlyTheLatestRequestOfALivingGeocoderAnswers)
{
    // Declared before the geocoders, so these outlive each callback that points at them.
    Answer first, second, orphan, cancelled;
    ReverseGeocoder geocoder(writeTable(kTable));
    geocoder.reverseGeocodeLocation(placeAt(30, 120), first.completion());
    // No cancel in between: a new request alone is enough to silence the one before.
    geocoder.reverseGeocodeLocation(placeAt(30.5, 120), second.completion());
    {
        // Destroyed at the end of this block with its request still pending, so the answer must
        // not be delivered for it.
        auto gone = std::make_unique<ReverseGeocoder>(writeTable(kTable));
        gone->reverseGeocodeLocation(placeAt(30, 120), orphan.completion());
    }
    auto stopped = std::make_unique<ReverseGeocoder>(writeTable(kTable));
    stopped->reverseGeocodeLocation(placeAt(30, 120), cancelled.completion());
    stopped->cancelGeocode();
    ASSERT_TRUE(QTest::qWaitFor([&] { return second.came; }, kGeocodeWait));
    // The orphaned and cancelled requests were made after the second one, so a wrong answer from
    // them might come a little later than its answer. This gives it time to show.
    QTest::qWait(20);
    EXPECT_FALSE(first.came) << "replaced";
    EXPECT_FALSE(orphan.came) << "destroyed";
    EXPECT_FALSE(cancelled.came) << "cancelled";
    EXPECT_EQ(second.placemarks.at(0).locality, "City B");
}

TEST_F(ReverseGeocoderTest, UnreadableTablesAnswerAnErrorAndTheBundleHasOne)
{
    // The first text is valid JSON but a list where an object is needed; the second does not
    // parse. Both give the same error code.
    for (const QByteArray &text : {QByteArray("[1, 2]"), QByteArray("{not json")}) {
        ReverseGeocoder geocoder(writeTable(text));
        Answer answer;
        geocoder.reverseGeocodeLocation(placeAt(30, 120), answer.completion());
        ASSERT_TRUE(QTest::qWaitFor([&] { return answer.came; }, kGeocodeWait)) << text.constData();
        ASSERT_TRUE(answer.error) << text.constData();
        EXPECT_EQ(answer.error->code(), ReverseGeocoder::ErrorNetwork) << text.constData();
    }
    // A path without a file is no error at construction; it comes out through the completion, like
    // the other failures.
    ReverseGeocoder missing(sandbox.root() + "/none.json");
    Answer none;
    missing.reverseGeocodeLocation(placeAt(30, 120), none.completion());
    ASSERT_TRUE(QTest::qWaitFor([&] { return none.came; }, kGeocodeWait));
    EXPECT_TRUE(none.error);

    // The bundle's table knows the sample cities.
    ReverseGeocoder bundle;
    Answer city;
    bundle.reverseGeocodeLocation(placeAt(30.2741, 120.1551), city.completion());
    ASSERT_TRUE(QTest::qWaitFor([&] { return city.came; }, kGeocodeWait));
    // On a mismatch the error's own text is printed, which tells a table that could not be read
    // from one without the place.
    ASSERT_EQ(city.placemarks.size(), 1u) << (city.error ? city.error->localizedDescription().toStdString() : "");
    EXPECT_EQ(city.placemarks[0].subAdministrativeArea, "林江");
}

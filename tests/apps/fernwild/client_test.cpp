// Starting the terminal game's device: the real profile in the data folder, the desktop services,
// the first scene, and the photo the game takes of the terminal.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <fstream>

#include "fernwild/bitmap_font.h"
#include "fernwild/client.h"
#include "platform/engine/scene.h"
#include "platform/profile/profile_test_support.h"

namespace fw::client {
namespace {

// Width and height from a baseline JPEG's frame header.
std::pair<int, int> jpegSize(const std::string& bytes) {
    // Scans byte by byte for the FF C0 marker, starting after the two-byte start-of-image marker;
    // i + 8 is the furthest byte read, hence the bound. After the marker come two length bytes and
    // one precision byte, then the height at i + 5 and the width at i + 7, high byte first: 03 20
    // gives 3 * 256 + 32 = 800.
    for (std::size_t i = 2; i + 8 < bytes.size(); ++i)
        if (static_cast<unsigned char>(bytes[i]) == 0xFF && static_cast<unsigned char>(bytes[i + 1]) == 0xC0) {
            // char may be signed, so the cast through unsigned char keeps a byte such as 0xC8 at
            // 200 instead of -56.
            auto at = [&](std::size_t k) { return static_cast<int>(static_cast<unsigned char>(bytes[k])); };
            return {at(i + 7) * 256 + at(i + 8), at(i + 5) * 256 + at(i + 6)};
        }
    return {0, 0};
}

// Gives each test its own temporary data and pictures folders through the XDG variables, so
// profiles and photos stay out of the user's own folders.
class ClientStart : public ::testing::Test {
protected:
    // The variables must be set before Client::create runs. They outlast a test within the
    // process, so the final 1 is needed to overwrite the values of an earlier test, whose folder
    // was a different one.
    void SetUp() override {
        setenv("XDG_DATA_HOME", (dir.path() / "data").c_str(), 1);
        setenv("XDG_PICTURES_DIR", (dir.path() / "pictures").c_str(), 1);
        unsetenv("FERNWILD_PROFILE_KEY");
    }
    fw::testing::TempFolder dir;

    static ClientOptions offline(std::string profile = "anna") {
        ClientOptions o;
        o.profile = std::move(profile);
        o.offline = true;
        return o;
    }
};

TEST_F(ClientStart, OpensTheNamedProfileInTheDataFolderAndLoadsTheFirstScene) {
    auto created = Client::create(offline());
    // The message is evaluated only when the assertion fails; on success std::get<StartFailure>
    // would throw, as the variant then holds the client.
    ASSERT_TRUE(std::holds_alternative<std::unique_ptr<Client>>(created)) << std::get<StartFailure>(created).message;
    auto& client = *std::get<std::unique_ptr<Client>>(created);
    EXPECT_TRUE(std::filesystem::exists(dir.path() / "data" / "fernwild" / "anna" / "profile.db"));
    ASSERT_NE(client.device().profileDatabase(), nullptr);
    ASSERT_NE(client.device().activeScene(), nullptr);
    EXPECT_EQ(client.device().activeScene()->buildIndex(), 0);
}

TEST_F(ClientStart, StartsInTheSceneAskedForAndRefusesAnUnknownOneNamingTheScenes) {
    ClientOptions o = offline();
    o.scene = "Initialise";
    auto created = Client::create(o);
    ASSERT_TRUE(std::holds_alternative<std::unique_ptr<Client>>(created));
    EXPECT_EQ(std::get<std::unique_ptr<Client>>(created)->device().activeScene()->name(), "Initialise");
    // Without this the old client would still hold anna, and the second start could fail for that
    // reason instead of the unknown scene.
    created = {};  // let go of the profile

    o.scene = "Nowhere";
    auto refused = Client::create(o);
    ASSERT_TRUE(std::holds_alternative<StartFailure>(refused));
    EXPECT_EQ(std::get<StartFailure>(refused).status, 2);
    EXPECT_NE(std::get<StartFailure>(refused).message.find("Preloader"), std::string::npos);
}

TEST_F(ClientStart, AnAnalyticsEventThatCannotBeWrittenIsLogged) {
    // On Linux every write to /dev/full fails with no space left, which gives a dependable write
    // error; systems without it skip the test.
    if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
    auto created = Client::create(offline());
    ASSERT_TRUE(std::holds_alternative<std::unique_ptr<Client>>(created)) << std::get<StartFailure>(created).message;
    auto& client = *std::get<std::unique_ptr<Client>>(created);
    const auto events = client.device().profileDatabase()->folder() / "analytics.jsonl";
    // create_symlink fails if the name exists, so a file already there goes first; remove does not
    // mind a missing one.
    std::filesystem::remove(events);
    std::filesystem::create_symlink("/dev/full", events);
    client.device().analytics().event("TakePhoto");
    EXPECT_TRUE(client.device().log().contains("analytics: could not write")) << events;
}

TEST_F(ClientStart, AProfileInUseIsReportedAndNotOpenedTwice) {
    auto first = Client::create(offline());
    ASSERT_TRUE(std::holds_alternative<std::unique_ptr<Client>>(first));
    // The first client is still alive here and keeps the profile in use.
    auto second = Client::create(offline());
    ASSERT_TRUE(std::holds_alternative<StartFailure>(second));
    EXPECT_EQ(std::get<StartFailure>(second).status, 1);
    EXPECT_NE(std::get<StartFailure>(second).message.find("anna"), std::string::npos);
}

TEST_F(ClientStart, APhotoIsTheScreenDrawnAsAJpegInThePicturesFolder) {
    auto created = Client::create(offline());
    ASSERT_TRUE(std::holds_alternative<std::unique_ptr<Client>>(created));
    auto& device = std::get<std::unique_ptr<Client>>(created)->device();
    auto saved = device.screenshots().save("Fernwild", "island");
    ASSERT_TRUE(saved) << saved.error();
    const auto path = dir.path() / "pictures" / "Fernwild" / "island.jpg";
    std::ifstream file(path, std::ios::binary);
    std::string bytes(std::filesystem::file_size(path), '\0');
    file.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Guards the two indexed reads below, which look for FF D8, the start-of-image marker.
    ASSERT_GT(bytes.size(), 2u);
    EXPECT_EQ(static_cast<unsigned char>(bytes[0]), 0xFF);
    EXPECT_EQ(static_cast<unsigned char>(bytes[1]), 0xD8);
    // Before the first frame on a terminal the photo has the size of a 100 x 30 terminal.
    EXPECT_EQ(jpegSize(bytes), std::make_pair(100 * kCellPixelWidth, 30 * kCellPixelHeight));
}

}  // namespace
}  // namespace fw::client

#if FW_CLIENT_NET_ROOM
#include <netinet/in.h>
#include <sys/socket.h>

#include "fernwild/room_daemon.h"
#include "support/free_port.h"

namespace fw::client {
namespace {

std::uint16_t freeUdpPort() { return fw::testing::freePort(SOCK_DGRAM); }

TEST(RoomDaemon, StartsARoomServerThatAnswersAndStopsItAtTheEnd) {
    const std::filesystem::path program = FW_BINARY_DIR "/apps/fernwild-roomd/fernwild-roomd";
    if (!std::filesystem::exists(program)) GTEST_SKIP() << "fernwild-roomd is not built";
    fw::testing::TempFolder dir;
    ServerAddress address{"127.0.0.1", freeUdpPort()};
    // Silence before the start shows that the later answer comes from the daemon and not from a
    // server already on this port.
    EXPECT_FALSE(roomServerAnswers(address, std::chrono::milliseconds(100)));
    {
        // The daemon lives only inside this block; leaving it destroys the object, which stops the
        // server before the last check.
        auto daemon = RoomDaemon::start(program, address, dir.path() / "roomd.log");
        ASSERT_TRUE(daemon) << daemon.error();
        EXPECT_TRUE(roomServerAnswers(address, std::chrono::milliseconds(500)));
    }
    EXPECT_FALSE(roomServerAnswers(address, std::chrono::milliseconds(100)));
}

// A new player's first game online: the profile's folder, where the server's log goes, is not there yet.
TEST(RoomDaemon, StartsWhenTheFolderOfItsLogIsNotThereYet) {
    const std::filesystem::path program = FW_BINARY_DIR "/apps/fernwild-roomd/fernwild-roomd";
    if (!std::filesystem::exists(program)) GTEST_SKIP() << "fernwild-roomd is not built";
    fw::testing::TempFolder dir;
    // Two levels of folder are missing and one name holds a space, so start has to create the
    // whole path and pass it on intact.
    const auto log = dir.path() / "fernwild" / "new player" / "fernwild-roomd.log";
    auto daemon = RoomDaemon::start(program, {"127.0.0.1", freeUdpPort()}, log);
    ASSERT_TRUE(daemon) << daemon.error();
    EXPECT_TRUE(std::filesystem::exists(log));
}

TEST(RoomDaemon, AProgramThatStopsAtOnceIsReported) {
    fw::testing::TempFolder dir;
    // /bin/false ignores its arguments and exits at once with a failure status, standing in for a
    // server that cannot run.
    auto daemon = RoomDaemon::start("/bin/false", {"127.0.0.1", freeUdpPort()}, dir.path() / "roomd.log");
    ASSERT_FALSE(daemon);
    EXPECT_NE(daemon.error().find("stopped at once"), std::string::npos) << daemon.error();
}

}  // namespace
}  // namespace fw::client
#endif

// fernwild-web: Fernwild in a web browser. See `fernwild-web --help`.
//
// Exit status: 0 stopped (Ctrl-C, SIGTERM), 1 could not start, 2 bad options.

#include <boost/asio/io_context.hpp>
#include <boost/asio/signal_set.hpp>

#include <csignal>
#include <iostream>
#include <vector>

#include "fernwild-web/host_options.h"
#include "fernwild-web/web_host.h"
#include "platform/profile/profile_database.h"

int main(int argc, char** argv) {
    using namespace fw;
    std::vector<std::string_view> args(argv + 1, argv + argc);
    auto options = web::parseHostOptions(args);
    if (!options) {
        std::cerr << "fernwild-web: " << options.error() << "\n\n" << web::kUsage;
        return 2;
    }
    if (options->help) {
        std::cout << web::kUsage;
        return 0;
    }
    // Writing to a connection the other end has closed raises SIGPIPE, which by default ends the
    // process; ignored, the write fails with an error instead.
    std::signal(SIGPIPE, SIG_IGN);
    // Stays empty with --offline, which is how the host is told there is no room server.
    std::optional<client::RoomServer> room;
    if (!options->offline) {
        auto folder = platform::defaultProfileFolder("web-host");
        std::filesystem::path log = "fernwild-roomd.log";
        if (folder) {
            std::error_code ec;
            // The error code overload keeps a failure here from throwing. With no profile folder
            // at all, the log is a file in the working directory.
            std::filesystem::create_directories(*folder, ec);
            log = *folder / log;
        }
        auto found = client::findRoomServer(options->server, log);
        if (auto* why = std::get_if<client::StartFailure>(&found)) {
            std::cerr << "fernwild-web: " << why->message << "\n";
            return why->status;
        }
        room = std::get<client::RoomServer>(std::move(found));
    }
    boost::asio::io_context io;
    web::WebHost host(io, *options, room);
    auto port = host.start();
    if (!port) {
        std::cerr << "fernwild-web: " << port.error() << "\n";
        return 1;
    }
    boost::asio::signal_set stops(io, SIGINT, SIGTERM, SIGHUP);
    // Runs as an ordinary handler inside io.run(), not in signal context, so it may call the host
    // freely. The host is stopped first, since io.stop() makes run() return without waiting for
    // queued handlers.
    stops.async_wait([&](const boost::system::error_code&, int) {
        host.stop();
        io.stop();
    });
    std::cout << "Fernwild is served on http://" << (options->bind == "0.0.0.0" ? "127.0.0.1" : options->bind) << ":" << *port
              << "/ - open it in a web browser." << std::endl;
    io.run();
    return 0;
}

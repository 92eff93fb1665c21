// fernwild: the game in a terminal. See `fernwild --help`.
//
// Exit status: 0 the player quit, 1 the game could not start, 2 bad options.

#include <exception>
#include <iostream>
#include <string_view>
#include <vector>

#include "fernwild/client.h"
#include "fernwild/client_options.h"
#include "fernwild/terminal.h"

int main(int argc, char** argv) {
    using namespace fw::client;
    std::vector<std::string_view> args(argv + 1, argv + argc);
    auto options = parseOptions(args);
    if (!options) {
        std::cerr << "fernwild: " << options.error() << "\n\n" << kUsage;
        return 2;
    }
    if (options->help) {
        std::cout << kUsage;
        return 0;
    }
    std::string failure;
    int status = 1;
    try {
        auto created = Client::create(*options);
        if (auto* why = std::get_if<StartFailure>(&created)) {
            std::cerr << "fernwild: " << why->message << "\n";
            return why->status;
        }
        auto& client = *std::get<std::unique_ptr<Client>>(created);
        auto terminal = Terminal::open();
        if (!terminal) {
            std::cerr << "fernwild: " << terminal.error() << "\n";
            return 1;
        }
        status = client.run(**terminal);
    } catch (const std::exception& e) {
        // The terminal has been given back by now: the message is readable.
        failure = e.what();
    }
    if (!failure.empty()) {
        std::cerr << "fernwild: stopped by an error: " << failure << "\n";
        return 1;
    }
    return status;
}

#include "fernwild-web/web_host.h"

#include <sodium.h>

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>

#include <algorithm>
#include <chrono>
#include <deque>
#include <fstream>
#include <iostream>
#include <sstream>

#include "fernwild-web/hosted_player.h"
#include "fernwild-web/page_messages.h"
#include "platform/profile/profile_database.h"

#ifndef FW_WEB_PAGE_DIR
#define FW_WEB_PAGE_DIR "page"
#endif

namespace fw::web {

namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
namespace net = boost::asio;
using tcp = net::ip::tcp;

std::string profileNameFor(std::string_view token) {
    unsigned char hash[16];
    crypto_generichash(hash, sizeof hash, reinterpret_cast<const unsigned char*>(token.data()), token.size(), nullptr, 0);
    char hex[sizeof hash * 2 + 1];
    sodium_bin2hex(hex, sizeof hex, hash, sizeof hash);
    return std::string("web-") + hex;
}

std::string newToken() {
    unsigned char bytes[32];
    randombytes_buf(bytes, sizeof bytes);
    char hex[sizeof bytes * 2 + 1];
    sodium_bin2hex(hex, sizeof hex, bytes, sizeof bytes);
    return hex;
}

namespace {

using Clock = std::chrono::steady_clock;

// Devices whose frames are due this close together (seconds) run in one wake-up.
constexpr double kRunTogether = FrameSchedule::kStepMargin / 2;

std::string mimeOf(const std::filesystem::path& file) {
    const std::string ext = file.extension().string();
    if (ext == ".html") return "text/html; charset=utf-8";
    if (ext == ".js") return "text/javascript; charset=utf-8";
    if (ext == ".css") return "text/css; charset=utf-8";
    if (ext == ".svg") return "image/svg+xml";
    if (ext == ".png") return "image/png";
    return "application/octet-stream";
}

// The origin a page served by this host has, from the Host header it was fetched with.
bool sameOrigin(const http::request<http::string_body>& request) {
    auto origin = request.find(http::field::origin);
    auto host = request.find(http::field::host);
    if (origin == request.end() || host == request.end()) return false;
    return origin->value() == "http://" + std::string(host->value());
}

}  // namespace

class PageConnection;

struct WebHost::Impl {
    net::io_context& io;
    HostOptions options;
    std::optional<client::RoomServer> room;
    tcp::acceptor acceptor;
    net::steady_timer timer;
    Clock::time_point started = Clock::now();
    struct PageFile {
        std::string body, mime;
    };
    std::map<std::string, PageFile> files;  // by request path
    struct Player {
        std::unique_ptr<HostedPlayer> hosted;
        std::weak_ptr<PageConnection> page;
        double lastSeen = 0;
        FrameSchedule schedule;
        double lastFrame = 0;
    };
    std::map<std::string, Player> players;  // by profile name
    bool stopped = false;

    Impl(net::io_context& i, HostOptions o, std::optional<client::RoomServer> r)
        : io(i), options(std::move(o)), room(std::move(r)), acceptor(i), timer(i) {}

    double now() const { return std::chrono::duration<double>(Clock::now() - started).count(); }
    platform::Result<void> loadPage();
    void accept();
    // Sets the timer for the first device whose frame is due.
    void scheduleFrames();
    // Runs the frame of every device that is due.
    void frames();
    // One device's frame; false when its player is let go.
    bool frame(Player& player, double t);
    // The page's hello: finds or makes the player, or says the host is full.
    void welcome(const std::shared_ptr<PageConnection>& page, const std::optional<std::string>& token);
    void message(const std::shared_ptr<PageConnection>& page, const PageMessage& message);
    void gone(PageConnection& page);
};

// One page's WebSocket. Messages out wait in a queue and go one at a time.
class PageConnection : public std::enable_shared_from_this<PageConnection> {
public:
    PageConnection(WebHost::Impl& host, tcp::socket socket) : host_(host), ws_(std::move(socket)) {}

    void accept(http::request<http::string_body> request) {
        ws_.read_message_max(kMaxMessageBytes);
        ws_.text(true);
        ws_.set_option(websocket::stream_base::timeout::suggested(beast::role_type::server));
        ws_.async_accept(request, [self = shared_from_this()](beast::error_code ec) {
            if (ec) return;
            self->read();
        });
    }

    void send(std::string text) {
        if (closing_) return;
        out_.push_back(std::move(text));
        if (out_.size() == 1) write();
    }
    bool busy() const { return !out_.empty(); }
    // Closes this page's connection, saying why; its player stays until the idle time-out.
    void close(websocket::close_code code, std::string reason) {
        if (closing_) return;
        closing_ = true;
        closeReason_ = websocket::close_reason(code, reason);
        if (out_.empty()) ws_.async_close(*closeReason_, [self = shared_from_this()](beast::error_code) {});
    }

    std::string player;  // the profile name, once welcomed
    bool welcomed = false;
    MessageRate rate;

private:
    void read() {
        ws_.async_read(buffer_, [self = shared_from_this()](beast::error_code ec, std::size_t) {
            if (ec) {
                // Too long, closed, or broken: this connection ends; the others go on.
                if (ec == websocket::error::message_too_big) self->closing_ = true;
                self->host_.gone(*self);
                return;
            }
            std::string text = beast::buffers_to_string(self->buffer_.data());
            self->buffer_.consume(self->buffer_.size());
            if (self->closing_) return self->read();
            if (!self->ws_.got_text()) {
                self->close(websocket::close_code::bad_payload, "messages are text");
            } else if (!self->rate.allow(self->host_.now())) {
                self->close(websocket::close_code::policy_error, "too many messages");
            } else if (auto parsed = parsePageMessage(text); !parsed) {
                self->close(websocket::close_code::policy_error, parsed.error());
            } else {
                self->host_.message(self, *parsed);
            }
            self->read();
        });
    }

    void write() {
        ws_.async_write(net::buffer(out_.front()), [self = shared_from_this()](beast::error_code ec, std::size_t) {
            if (ec) {
                self->out_.clear();
                return;
            }
            self->out_.pop_front();
            if (!self->out_.empty()) self->write();
            else if (self->closeReason_) self->ws_.async_close(*self->closeReason_, [self](beast::error_code) {});
        });
    }

    WebHost::Impl& host_;
    websocket::stream<beast::tcp_stream> ws_;
    beast::flat_buffer buffer_;
    std::deque<std::string> out_;
    bool closing_ = false;
    std::optional<websocket::close_reason> closeReason_;
};

// One HTTP connection: page files, or the upgrade to a page's WebSocket.
class HttpConnection : public std::enable_shared_from_this<HttpConnection> {
public:
    HttpConnection(WebHost::Impl& host, tcp::socket socket) : host_(host), stream_(std::move(socket)) {}

    void read() {
        parser_.emplace();
        parser_->header_limit(8192);
        parser_->body_limit(0);
        stream_.expires_after(std::chrono::seconds(30));
        http::async_read(stream_, buffer_, *parser_, [self = shared_from_this()](beast::error_code ec, std::size_t) {
            if (ec) return;
            self->answer(self->parser_->release());
        });
    }

private:
    void answer(http::request<http::string_body> request) {
        // Nothing for a request to another name: a site whose name was pointed at this machine
        // would have its pages read this host and play on it.
        const auto name = request[http::field::host];
        if (!isOwnHostName(std::string_view(name.data(), name.size()), host_.options.names)) {
            request.keep_alive(false);
            return reply(request, http::status::forbidden,
                         "Fernwild is not opened by this name here: open it by this machine's address, or start "
                         "fernwild-web with --name and the name\n", "text/plain");
        }
        if (websocket::is_upgrade(request)) {
            // Only the host's own page may play: a page from elsewhere would play with this
            // machine's players.
            if (request.target() != "/play" || !sameOrigin(request)) {
                request.keep_alive(false);  // a refused upgrade ends the connection
                return reply(request, http::status::forbidden, "forbidden\n", "text/plain");
            }
            stream_.expires_never();
            auto page = std::make_shared<PageConnection>(host_, stream_.release_socket());
            page->accept(std::move(request));
            return;
        }
        if (request.method() != http::verb::get && request.method() != http::verb::head)
            return reply(request, http::status::method_not_allowed, "only GET\n", "text/plain");
        std::string path(request.target().substr(0, request.target().find('?')));
        if (path == "/") path = "/index.html";
        auto file = host_.files.find(path);
        if (file == host_.files.end()) return reply(request, http::status::not_found, "not found\n", "text/plain");
        reply(request, http::status::ok, file->second.body, file->second.mime);
    }

    void reply(const http::request<http::string_body>& request, http::status status, const std::string& body, const std::string& mime) {
        auto response = std::make_shared<http::response<http::string_body>>(status, request.version());
        response->set(http::field::content_type, mime);
        response->set(http::field::cache_control, "no-store");
        response->set("X-Content-Type-Options", "nosniff");
        if (request.method() != http::verb::head) response->body() = body;
        response->keep_alive(request.keep_alive());
        response->prepare_payload();
        http::async_write(stream_, *response, [self = shared_from_this(), response](beast::error_code ec, std::size_t) {
            if (ec) return;
            if (response->keep_alive()) self->read();
            else self->stream_.socket().shutdown(tcp::socket::shutdown_send, ec);
        });
    }

    WebHost::Impl& host_;
    beast::tcp_stream stream_;
    beast::flat_buffer buffer_;
    std::optional<http::request_parser<http::string_body>> parser_;
};

platform::Result<void> WebHost::Impl::loadPage() {
    const std::filesystem::path folder = options.page.empty() ? std::filesystem::path(FW_WEB_PAGE_DIR) : options.page;
    std::error_code ec;
    // The page is the files of one folder, read once: no request ever names a path on the disk.
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        if (!entry.is_regular_file()) continue;
        std::ifstream in(entry.path(), std::ios::binary);
        std::ostringstream body;
        body << in.rdbuf();
        files["/" + entry.path().filename().string()] = {body.str(), mimeOf(entry.path())};
    }
    if (ec) return platform::fail("cannot read the page in " + folder.string() + ": " + ec.message());
    if (!files.count("/index.html")) return platform::fail("there is no index.html in " + folder.string());
    return {};
}

void WebHost::Impl::accept() {
    acceptor.async_accept([this](beast::error_code ec, tcp::socket socket) {
        if (stopped) return;
        if (!ec) {
            // Frames are small and go one by one: without this, each waits for the page's
            // acknowledgement of the last, and a touch takes tens of milliseconds longer to show.
            beast::error_code ignored;
            socket.set_option(tcp::no_delay(true), ignored);
            std::make_shared<HttpConnection>(*this, std::move(socket))->read();
        }
        accept();
    });
}

void WebHost::Impl::scheduleFrames() {
    if (stopped) return;
    double due = now() + FrameSchedule::kPeriod;
    for (const auto& [name, player] : players) due = std::min(due, player.schedule.due());
    timer.expires_at(started + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(due)));
    timer.async_wait([this](beast::error_code ec) {
        if (ec || stopped) return;  // also when input set the timer again for an earlier frame
        frames();
        scheduleFrames();
    });
}

void WebHost::Impl::frames() {
    // Devices due within kRunTogether run together: one wake-up for frames that fall together, never
    // so far ahead that a frame run for a fixed step comes before the step's time has passed.
    const double t = now();
    for (auto it = players.begin(); it != players.end();) {
        if (it->second.schedule.due() > t + kRunTogether) {
            ++it;
        } else if (frame(it->second, t)) {
            ++it;
        } else {
            it = players.erase(it);  // its profile is closed with its device
        }
    }
}

bool WebHost::Impl::frame(Player& player, double t) {
    const double dt = t - player.lastFrame;
    player.lastFrame = t;
    auto page = player.page.lock();
    if (page) player.lastSeen = t;
    player.hosted->frame(dt);
    player.schedule.ran(t, player.hosted->untilFixedStep());
    if (player.hosted->quit()) {
        // The player left the game: the page says so, and the device is saved and let go.
        if (page) {
            page->send(R"({"t":"ended"})");
            page->close(websocket::close_code::normal, "the game has ended");
        }
        return false;
    }
    if (!page && t - player.lastSeen > options.idleSeconds) return false;
    // A page still taking the last frame skips this one; the next patch carries both. Frames go as
    // soon as they are made: the page draws them at its display's next refresh.
    if (page && !page->busy()) {
        if (auto update = player.hosted->pageUpdate()) page->send(std::move(*update));
    }
    return true;
}

void WebHost::Impl::welcome(const std::shared_ptr<PageConnection>& page, const std::optional<std::string>& given) {
    std::string token, name;
    if (given) {
        const std::string known = profileNameFor(*given);
        auto folder = platform::defaultProfileFolder(known);
        if (players.count(known) || (folder && std::filesystem::exists(*folder / platform::kProfileFileName))) {
            token = *given;
            name = known;
        }
    }
    if (!players.count(name) && static_cast<int>(players.size()) >= options.maxDevices) {
        page->send(R"({"t":"full","text":"Fernwild is full just now. Try again in a little while."})");
        page->close(websocket::close_code::try_again_later, "full");
        return;
    }
    if (name.empty()) {  // a new player
        token = newToken();
        name = profileNameFor(token);
    }
    auto found = players.find(name);
    if (found == players.end()) {
        client::DeviceSetup setup;
        setup.profile = name;
        setup.room = room;
        setup.otherServers = options.otherServers;
        auto opened = client::LocalDevice::open(setup);
        if (auto* why = std::get_if<client::StartFailure>(&opened)) {
            std::cerr << "fernwild-web: a player's game could not start: " << why->message << "\n";
            page->close(websocket::close_code::internal_error, "the game could not start");
            return;
        }
        const double t = now();
        found = players.emplace(name, Player{std::make_unique<HostedPlayer>(std::get<std::unique_ptr<client::LocalDevice>>(std::move(opened))),
                                             {}, t, FrameSchedule(t), t}).first;
    }
    // The same player in a second tab takes over: one page per device.
    if (auto old = found->second.page.lock(); old && old != page)
        old->close(websocket::close_code::policy_error, "this game was opened in another page");
    found->second.page = page;
    found->second.lastSeen = now();
    found->second.hosted->resend();
    page->player = name;
    page->welcomed = true;
    page->send(Json{{"t", "welcome"}, {"token", token}, {"keys", pageKeys()}}.dump());
}

void WebHost::Impl::message(const std::shared_ptr<PageConnection>& page, const PageMessage& message) {
    if (auto* hello = std::get_if<Hello>(&message)) {
        if (page->welcomed) return page->close(websocket::close_code::policy_error, "hello twice");
        return welcome(page, hello->token);
    }
    if (!page->welcomed) return page->close(websocket::close_code::policy_error, "hello first");
    auto player = players.find(page->player);
    if (player == players.end() || player->second.page.lock() != page) return;
    Player& p = player->second;
    p.hosted->receive(message);
    // Input after a quiet spell may bring the device's next frame forward.
    const double due = p.schedule.due();
    p.schedule.input(now());
    if (p.schedule.due() < due) scheduleFrames();
}

void WebHost::Impl::gone(PageConnection& page) {
    auto player = players.find(page.player);
    if (player == players.end()) return;
    if (player->second.page.lock().get() == &page) player->second.page.reset();
    player->second.lastSeen = now();
}

WebHost::WebHost(net::io_context& io, HostOptions options, std::optional<client::RoomServer> room)
    : impl_(std::make_unique<Impl>(io, std::move(options), std::move(room))) {}

WebHost::~WebHost() { stop(); }

platform::Result<std::uint16_t> WebHost::start() {
    if (sodium_init() < 0) return platform::fail("libsodium could not start");
    if (auto page = impl_->loadPage(); !page) return platform::fail(page.error());
    beast::error_code ec;
    auto address = net::ip::make_address(impl_->options.bind, ec);
    if (ec) return platform::fail("--bind: \"" + impl_->options.bind + "\" is not an IP address");
    tcp::endpoint endpoint(address, impl_->options.port);
    impl_->acceptor.open(endpoint.protocol(), ec);
    if (!ec) impl_->acceptor.set_option(net::socket_base::reuse_address(true), ec);
    if (!ec) impl_->acceptor.bind(endpoint, ec);
    if (!ec) impl_->acceptor.listen(net::socket_base::max_listen_connections, ec);
    if (ec) return platform::fail("cannot listen on " + impl_->options.bind + ":" + std::to_string(impl_->options.port) + ": " + ec.message());
    impl_->accept();
    impl_->scheduleFrames();
    return impl_->acceptor.local_endpoint().port();
}

void WebHost::stop() {
    if (!impl_ || impl_->stopped) return;
    impl_->stopped = true;
    beast::error_code ec;
    impl_->acceptor.close(ec);
    impl_->timer.cancel();
    impl_->players.clear();  // every profile is closed with its device
}

}  // namespace fw::web

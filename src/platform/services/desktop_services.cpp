/*
 * Appends analytics to a file, saves frames as JPEG pictures and hands links to the desktop.
 * Events and achievements share one append path, which reports a failed write through onError
 * instead of to the caller. Saving a screenshot checks the names, takes a frame from the source,
 * encodes it in memory and only then touches the disk, so a refused name or frame leaves no file
 * behind. Links are checked before a program is started for them.
 */
#include "platform/services/desktop_services.h"

#include <jpeglib.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>

extern char** environ;

namespace fw::platform {

FileAnalytics::FileAnalytics(std::filesystem::path folder, std::function<double()> clock)
    : file_(std::move(folder) / "analytics.jsonl"), clock_(std::move(clock)) {}

void FileAnalytics::event(const std::string& name, const std::map<std::string, std::string>& fields) {
    append("event", name, fields);
}

void FileAnalytics::achievement(const std::string& name) { append("achievement", name, {}); }

void FileAnalytics::append(const std::string& kind, const std::string& name,
                           const std::map<std::string, std::string>& fields) {
    // The kind is itself the key: an achievement "x" gives
    // {"achievement":"x","fields":{},"time":0.0} when no clock was given.
    nlohmann::json line = {{"time", clock_ ? clock_() : 0.0}, {kind, name}, {"fields", fields}};
    std::error_code ec;
    // The error code is not read: if the folder can't be made, opening the file fails and the
    // check below reports it.
    std::filesystem::create_directories(file_.parent_path(), ec);
    std::ofstream out(file_, std::ios::app);
    out << line.dump() << '\n';
    // The line sits in the stream's buffer until flushed: only then does a full disk show.
    out.flush();
    if (!out && onError) onError("could not write " + file_.string());
}

FileScreenshots::FileScreenshots(std::filesystem::path picturesFolder)
    : folder_(picturesFolder.empty() ? defaultPicturesFolder() : std::move(picturesFolder)) {}

std::filesystem::path FileScreenshots::defaultPicturesFolder() {
    if (const char* p = std::getenv("XDG_PICTURES_DIR"); p && *p) return p;
    if (const char* home = std::getenv("HOME"); home && *home) return std::filesystem::path(home) / "Pictures";
    return std::filesystem::temp_directory_path();
}

namespace {
// Accepts one path component of 1 to 128 bytes, so a joined path can't climb out of its folder:
// "a/b" and ".." are refused.
bool singleName(const std::string& s) {
    if (s.empty() || s == "." || s == ".." || s.size() > 128) return false;
    for (unsigned char c : s)
        if (c == '/' || c == '\\' || c < 0x20) return false;
    return true;
}
}  // namespace

Result<std::string> encodeJpeg(const Frame& frame, int quality) {
    // The encoder reads rows straight from this buffer, so its size must match exactly: 320 x 180
    // needs 172800 bytes.
    if (frame.width <= 0 || frame.height <= 0 ||
        frame.rgb.size() != static_cast<std::size_t>(frame.width) * static_cast<std::size_t>(frame.height) * 3)
        return fail("the frame has no picture");
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr jerr{};
    cinfo.err = jpeg_std_error(&jerr);
    jpeg_create_compress(&cinfo);
    // Starting from null and 0 makes libjpeg allocate the output with malloc and grow it as
    // needed; it is ours to free.
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = static_cast<JDIMENSION>(frame.width);
    cinfo.image_height = static_cast<JDIMENSION>(frame.height);
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    // The defaults depend on the input colour space, so that is set first; quality then adjusts
    // the tables they set up.
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
        auto* row = const_cast<JSAMPLE*>(frame.rgb.data() +
                                         static_cast<std::size_t>(cinfo.next_scanline) * static_cast<std::size_t>(frame.width) * 3);
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    // Finishing writes the final bytes and updates buffer and size, so the copy must come after
    // it.
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    std::string out(reinterpret_cast<const char*>(buffer), size);
    std::free(buffer);
    return out;
}

Result<std::string> FileScreenshots::save(const std::string& album, const std::string& fileStem) {
    if (!singleName(album) || !singleName(fileStem)) return fail("not a plain album or file name");
    Frame frame = source_ ? source_() : Frame{};
    // Without a source, or with an empty frame, a black 320 x 180 picture is saved instead of
    // failing.
    if (frame.width <= 0) frame = Frame{320, 180, std::vector<std::uint8_t>(320 * 180 * 3, 0)};
    auto jpeg = encodeJpeg(frame);
    if (!jpeg) return fail(jpeg.error());
    std::error_code ec;
    auto dir = folder_ / album;
    std::filesystem::create_directories(dir, ec);
    if (ec) return fail("could not make " + dir.string() + ": " + ec.message());
    auto path = dir / (fileStem + ".jpg");
    // An existing picture with the same album and stem is overwritten.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(jpeg->data(), static_cast<std::streamsize>(jpeg->size()));
    out.close();  // the last of the picture is written here, so a full disk fails here
    if (!out) return fail("could not write " + path.string());
    return path.string();
}

bool SystemBrowser::acceptable(const std::string& url) {
    bool scheme = url.rfind("https://", 0) == 0 || url.rfind("http://", 0) == 0;
    if (!scheme || url.size() > 2048) return false;
    for (unsigned char c : url)
        if (c <= 0x20 || c == 0x7f) return false;
    return true;
}

bool SystemBrowser::open(const std::string& url) {
    if (!acceptable(url)) return false;
    std::string program = "xdg-open";
    char* argv[] = {program.data(), const_cast<char*>(url.c_str()), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ) != 0) return false;
    // xdg-open hands the link to the browser and exits; reap it so it leaves no zombie.
    int status = 0;
    // Blocks the caller until xdg-open exits; only exit code 0 counts as opened.
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace fw::platform

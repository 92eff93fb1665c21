// A stand-in for the fuzzing engine where the compiler has none: it feeds the fuzz target every
// corpus file, every dictionary token (alone and after each corpus file), then a fixed number of
// mutated inputs drawn from a seeded random source, so a run is the same on every machine. A fault
// stops the run the way the target reports it (an abort or a sanitizer's report).
//
//   room_codec_fuzz [-runs=N] [-seed=N] [-max_len=N] [-dict=FILE] [DIR_OR_FILE...]
//
// Options it does not know (the fuzzing engine's own) are ignored, so one command line serves both.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// A dictionary holds one token a line, `name="text"`, with \xNN, \\ and \" escapes; '#' starts a
// comment line.
bool readDictionary(const std::string& path, std::vector<Bytes>& tokens) {
    std::ifstream in(path);
    if (!in) return false;
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        auto open = line.find('"');
        auto close = line.rfind('"');
        if (line.empty() || line[0] == '#' || open == std::string::npos) continue;
        if (close == open) {
            std::cerr << path << ":" << number << ": a token needs its closing quote\n";
            return false;
        }
        Bytes token;
        for (std::size_t i = open + 1; i < close; ++i) {
            if (line[i] != '\\' || i + 1 == close) {
                token.push_back(static_cast<std::uint8_t>(line[i]));
            } else if (line[i + 1] == 'x' && i + 3 < close && hexDigit(line[i + 2]) >= 0 && hexDigit(line[i + 3]) >= 0) {
                token.push_back(static_cast<std::uint8_t>(hexDigit(line[i + 2]) * 16 + hexDigit(line[i + 3])));
                i += 3;
            } else {
                token.push_back(static_cast<std::uint8_t>(line[++i]));
            }
        }
        tokens.push_back(std::move(token));
    }
    return true;
}

void collect(const std::filesystem::path& path, std::vector<Bytes>& corpus) {
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) {
        std::vector<std::filesystem::path> files;
        for (const auto& entry : std::filesystem::directory_iterator(path, ec))
            if (entry.is_regular_file()) files.push_back(entry.path());
        std::sort(files.begin(), files.end());  // the same order on every machine
        for (const auto& f : files) corpus.push_back(readFile(f));
    } else if (std::filesystem::is_regular_file(path, ec)) {
        corpus.push_back(readFile(path));
    }
}

void run(const Bytes& input) { LLVMFuzzerTestOneInput(input.data(), input.size()); }

class Mutator {
public:
    Mutator(std::uint64_t seed, const std::vector<Bytes>& corpus, const std::vector<Bytes>& tokens, std::size_t maxLen)
        : random_(seed), corpus_(corpus), tokens_(tokens), maxLen_(maxLen) {}

    Bytes next() {
        Bytes b = corpus_.empty() ? Bytes{} : corpus_[below(corpus_.size())];
        const std::size_t edits = 1 + below(3);
        for (std::size_t e = 0; e < edits; ++e) edit(b);
        if (b.size() > maxLen_) b.resize(maxLen_);
        return b;
    }

private:
    std::size_t below(std::size_t n) { return n == 0 ? 0 : static_cast<std::size_t>(random_() % n); }
    std::uint8_t byte() { return static_cast<std::uint8_t>(random_()); }
    std::ptrdiff_t offset(std::size_t n) { return static_cast<std::ptrdiff_t>(n); }

    // Packets carry their lengths, so most edits change bytes where they are and keep the length;
    // a few insert, cut or splice to reach the length checks.
    void edit(Bytes& b) {
        const std::size_t at = below(b.size() + 1);
        const std::size_t kind = below(14);
        if (kind < 4) {  // flip a bit
            if (!b.empty()) b[below(b.size())] ^= static_cast<std::uint8_t>(1u << below(8));
        } else if (kind < 6) {  // a byte at an edge of what lengths and counts can hold
            static constexpr std::uint8_t kEdges[] = {0x00, 0x01, 0x7f, 0x80, 0xfe, 0xff};
            if (!b.empty()) b[below(b.size())] = kEdges[below(std::size(kEdges))];
        } else if (kind < 8) {  // overwrite a few bytes
            for (std::size_t n = 1 + below(8), i = at; n > 0 && i < b.size(); --n, ++i) b[i] = byte();
        } else if (kind < 9) {  // overwrite with a dictionary token
            if (!tokens_.empty()) {
                std::size_t i = at;
                for (std::uint8_t t : tokens_[below(tokens_.size())])
                    if (i < b.size()) b[i++] = t;
            }
        } else if (kind < 10) {  // insert random bytes
            for (std::size_t n = 1 + below(4); n > 0; --n) b.insert(b.begin() + offset(at), byte());
        } else if (kind < 11) {  // insert a dictionary token
            if (!tokens_.empty()) {
                const Bytes& t = tokens_[below(tokens_.size())];
                b.insert(b.begin() + offset(at), t.begin(), t.end());
            }
        } else if (kind < 12) {  // cut a piece out
            if (at < b.size()) b.erase(b.begin() + offset(at), b.begin() + offset(std::min(b.size(), at + 1 + below(16))));
        } else if (kind < 13) {  // repeat a piece
            if (at < b.size()) {
                Bytes piece(b.begin() + offset(at), b.begin() + offset(std::min(b.size(), at + 1 + below(32))));
                b.insert(b.begin() + offset(below(b.size() + 1)), piece.begin(), piece.end());
            }
        } else if (!corpus_.empty()) {  // the tail of another input
            const Bytes& other = corpus_[below(corpus_.size())];
            b.resize(at);
            b.insert(b.end(), other.begin() + offset(below(other.size() + 1)), other.end());
        }
    }

    std::mt19937_64 random_;
    const std::vector<Bytes>& corpus_;
    const std::vector<Bytes>& tokens_;
    std::size_t maxLen_;
};

bool numberOption(const std::string& arg, const char* name, std::uint64_t& value) {
    const std::string prefix = std::string(name) + "=";
    if (arg.rfind(prefix, 0) != 0) return false;
    char* end = nullptr;
    value = std::strtoull(arg.c_str() + prefix.size(), &end, 10);
    if (end == arg.c_str() + prefix.size() || *end != '\0') {
        std::cerr << "room_codec_fuzz: " << name << " needs a whole number, not '" << arg << "'\n";
        std::exit(2);
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    std::uint64_t runs = 10000, seed = 1, maxLen = 4096;
    std::vector<Bytes> corpus, tokens;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (numberOption(arg, "-runs", runs) || numberOption(arg, "-seed", seed) ||
            numberOption(arg, "-max_len", maxLen))
            continue;
        if (arg.rfind("-dict=", 0) == 0) {
            if (!readDictionary(arg.substr(6), tokens)) {
                std::cerr << "room_codec_fuzz: cannot read the dictionary " << arg.substr(6) << "\n";
                return 2;
            }
        } else if (arg.rfind("-", 0) != 0) {
            collect(arg, corpus);
        }
    }

    std::uint64_t played = 0;
    for (const Bytes& input : corpus) run(input), ++played;
    for (const Bytes& token : tokens) {
        run(token), ++played;
        for (const Bytes& input : corpus) {
            Bytes joined = input;
            joined.insert(joined.end(), token.begin(), token.end());
            run(joined), ++played;
        }
    }
    Mutator mutator(seed, corpus, tokens, maxLen);
    for (std::uint64_t n = 0; n < runs; ++n) run(mutator.next());
    std::printf("room_codec_fuzz: %llu corpus and dictionary inputs, %llu mutations (seed %llu), no fault\n",
                static_cast<unsigned long long>(played), static_cast<unsigned long long>(runs),
                static_cast<unsigned long long>(seed));
    return 0;
}

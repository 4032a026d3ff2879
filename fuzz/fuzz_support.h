// fuzz_support.h - what the libFuzzer harnesses share: a property check that
// aborts (libFuzzer then keeps the input), console input over a pipe that
// already holds the whole fuzz input, and a model of where each input
// operation must leave the read position.
#pragma once

#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "textio/input.h"
#include "textio/stop.h"

namespace fuzz {

// Aborts with `what` unless `ok`: a broken property is a finding.
inline void require(bool ok, const char* what) {
    if (ok) return;
    std::fprintf(stderr, "property broken: %s\n", what);
    std::abort();
}

constexpr unsigned char kEndMark = 0x1A;
constexpr unsigned char kLineFeed = 0x0A;
constexpr unsigned char kCarriageReturn = 0x0D;
constexpr std::size_t kTextCapacity = 255;

// Byte classes of console input: the end mark, blanks (up to 0x20), text.
inline bool is_blank(unsigned char b) { return b <= 0x20 && b != kEndMark; }
inline bool is_text(unsigned char b) { return b > 0x20; }

// Console input over a pipe holding `bytes` (written before the first read,
// write end closed, so reads give the bytes and then end of input).
class PipeInput {
public:
    // The most a pipe takes without a reader: larger inputs are not used.
    static constexpr std::size_t kMaxBytes = 60000;

    explicit PipeInput(std::string_view bytes) : size_(bytes.size()) {
        int fds[2];
        require(bytes.size() <= kMaxBytes, "input fits the pipe");
        require(pipe(fds) == 0, "pipe");
        require(write(fds[1], bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size()), "pipe filled");
        close(fds[1]);
        read_end_ = fds[0];
        channel.handle = read_end_;
    }
    ~PipeInput() { close(read_end_); }
    PipeInput(const PipeInput&) = delete;
    PipeInput& operator=(const PipeInput&) = delete;

    // Bytes the input operations have consumed: those fetched from the pipe
    // less those still unread in the channel's block.
    std::size_t consumed() const {
        int waiting = 0;
        require(ioctl(read_end_, FIONREAD, &waiting) == 0, "FIONREAD");
        std::size_t fetched = size_ - static_cast<std::size_t>(waiting);
        return fetched - static_cast<std::size_t>(channel.len - channel.pos);
    }

    textio::InputChannel channel;

private:
    std::size_t size_;
    int read_end_ = -1;
};

// Where the skip of blanks before a number ends, read from the input's
// rules: end of input or the end mark before any blank, after blanks, or
// a text of at most 255 bytes.
struct Skip {
    enum Kind { EndedAtOnce, EndedAfterBlanks, MarkAfterBlanks, Text } kind;
    std::size_t begin; // position after the blanks
    std::size_t end;   // end of the text (== begin unless Text)
};

inline Skip model_skip(std::string_view in, std::size_t p) {
    auto byte = [&](std::size_t k) { return static_cast<unsigned char>(in[k]); };
    if (p == in.size() || byte(p) == kEndMark) return {Skip::EndedAtOnce, p, p};
    while (is_blank(byte(p))) {
        ++p;
        if (p == in.size()) return {Skip::EndedAfterBlanks, p, p};
        if (byte(p) == kEndMark) return {Skip::MarkAfterBlanks, p, p};
    }
    std::size_t end = p;
    while (end < in.size() && end - p < kTextCapacity && is_text(byte(end))) ++end;
    return {Skip::Text, p, end};
}

// Where discarding the rest of a line from `p` ends: after LF, CR LF or a
// lone CR, or before the end mark or at end of input.
inline std::size_t model_discard(std::string_view in, std::size_t p) {
    auto byte = [&](std::size_t k) { return static_cast<unsigned char>(in[k]); };
    if (p == in.size() || byte(p) == kEndMark) return p;
    for (;;) {
        unsigned char b = byte(p++);
        if (b == kLineFeed) return p;
        if (p == in.size() || byte(p) == kEndMark) return p;
        if (b == kCarriageReturn) return byte(p) == kLineFeed ? p + 1 : p;
    }
}

// Checks that discard_line ends where the model says, leaves no error and
// never passes the end mark; returns the new position.
inline std::size_t check_discard(PipeInput& in, std::string_view bytes, std::size_t pos) {
    textio::discard_line(in.channel);
    require(textio::pending_error() == 0, "a discard over a pipe leaves no error");
    std::size_t now = in.consumed();
    require(now == model_discard(bytes, pos), "discard ends after the line end");
    return now;
}

// The first end mark's position (or the input's size): no operation may
// consume it.
inline std::size_t first_end_mark(std::string_view bytes) {
    std::size_t at = bytes.find(static_cast<char>(kEndMark));
    return at == std::string_view::npos ? bytes.size() : at;
}

} // namespace fuzz

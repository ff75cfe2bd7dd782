/*
 * Overwrites a file's data in place, with random bytes or a repeated byte, and supplies the random
 * bytes from the system's devices. A call by path goes through eraseAt, which opens the file and
 * the devices, runs one of the wipes on the descriptor and closes both again. Each wipe measures
 * the file and makes its passes through overwriteData, which takes its bytes from a callback and
 * flushes at the end. The three device descriptors are shared by the whole process: spc_rand_init
 * replaces them and spc_rand_destroy closes them, whoever opened them.
 */
#include "Corvath/mac_file/file_erase/file_erase.h"

#include "Corvath/util/DescriptorWalk.h"

#include <QFile>
#include <QString>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <mutex>

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

// The host's random devices: not part of the Mac tree.
int spc_devrand_fd = -1;
// Opened on its own rather than duplicated from spc_devrand_fd: O_NONBLOCK belongs to the open
// file description, so a duplicate would make the blocking one non-blocking too.
int spc_devrand_fd_noblock = -1;
int spc_devurand_fd = -1;

namespace {

// The most overwriteData asks of its callback at once, so buffers and patterns handed to it must
// hold this much, or the file's length if that is smaller.
constexpr size_t kChunk = 4096;

void report(const char* what) { std::fprintf(stderr, "%s: %s\n", what, std::strerror(errno)); }

// Reads until length bytes are in, or, with stopWhenDry, until a non-blocking device has no more;
// that still counts as success, and filled tells how far it got. End of file is a failure, and
// filled is then left unset.
int fillFrom(int fd, unsigned char* buffer, size_t length, bool stopWhenDry, size_t* filled)
{
    size_t done = 0;
    while (done < length) {
        const ssize_t n = ::read(fd, buffer + done, length - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && stopWhenDry && (errno == EAGAIN || errno == EWOULDBLOCK))
            break;
        if (n <= 0)
            return -1;
        done += size_t(n);
    }
    if (filled)
        *filled = done;
    return 0;
}

bool anyOpen() { return spc_devrand_fd >= 0 || spc_devrand_fd_noblock >= 0 || spc_devurand_fd >= 0; }

// The length to overwrite. A file with other names is refused: its content is theirs too.
int lengthOf(int fd, size_t* length)
{
    struct stat st { };
    if (::fstat(fd, &st) != 0 || st.st_nlink > 1)
        return -1;
    *length = size_t(st.st_size);
    return 0;
}

// Writes length bytes from offset 0 where the file holds data, chunk by chunk
// as next gives them, then flushes: holes stay holes, so a sparse file is not
// made to take its whole length on the disk.
template <typename Next> int overwriteData(int fd, size_t length, Next next)
{
    // Example: a length of 10000 with data only from 4096 to 8192. The first turn finds data =
    // 4096 and hole = 8192 and writes one chunk; the next search, from 8192, gives ENXIO and ends
    // the loop.
    const off_t end = off_t(length);
    for (off_t at = 0; at < end;) {
        off_t data = ::lseek(fd, at, SEEK_DATA);
        off_t hole = end;
        if (data >= 0) {
            hole = ::lseek(fd, data, SEEK_HOLE);
        } else if (errno == ENXIO) {
            break; // only a hole is left
        } else if (errno == EINVAL) {
            data = at; // no map of the file's extents: all of it is data
        } else {
            return -1;
        }
        // Data that begins past the measured length was added since, and is left alone.
        if (data >= end)
            break;
        if (hole < 0 || hole > end)
            hole = end;
        // write_data writes at the file offset, which the search for the hole has moved to the end
        // of the data, so it must be put back.
        if (::lseek(fd, data, SEEK_SET) != data)
            return -1;
        for (off_t left = hole - data; left > 0;) {
            const size_t n = left < off_t(kChunk) ? size_t(left) : kChunk;
            const unsigned char* bytes = next(n);
            if (!bytes || !write_data(fd, bytes, n))
                return -1;
            left -= off_t(n);
        }
        at = hole;
    }
    // Without a flush after each pass, the next could replace the bytes while still in the cache,
    // and only the last would reach the disk.
    return ::fsync(fd) == 0 ? 0 : -1;
}

// rand() seeded once from the system's random source: seeded again for every
// bit, bits drawn within one second would all be equal.
void seedOnce()
{
    static std::once_flag once;
    std::call_once(once, [] {
        unsigned seed = 0;
        ssize_t n;
        do
            n = ::getrandom(&seed, sizeof seed, 0);
        while (n < 0 && errno == EINTR);
        if (n != ssize_t(sizeof seed))
            seed = unsigned(std::time(nullptr)) ^ unsigned(::getpid());
        std::srand(seed);
    });
}

using FdWipe = int (*)(int);

// Gives 1 when the data was overwritten, 2 when only this name was removed, and 0 for anything
// else. After a 1 the file is still there, at its old length.
int eraseAt(const char* path, FdWipe wipe)
{
    if (!path)
        return 0;
    const QString p = QFile::decodeName(path);
    const QString anchor = DescriptorWalk::anchorOf(p);
    if (anchor.isNull())
        return 0;
    const int fd = DescriptorWalk::openRegularForWrite(anchor, p);
    if (fd < 0 && errno == EMLINK) {
        // Overwriting would change the file's other names too: only this name goes.
        return DescriptorWalk::unlinkBelow(anchor, p) == DescriptorWalk::Outcome::Done ? 2 : 0;
    }
    if (fd < 0)
        return 0;
    // The devices are opened before the first write, even for a wipe by pattern, so a failure here
    // leaves the content untouched.
    const bool randomOk = spc_rand_init() == 0;
    const int result = randomOk ? wipe(fd) : -1;
    ::close(fd);
    spc_rand_destroy();
    return result == 0 ? 1 : 0;
}

} // namespace

// Gives 1 on success and 0 on failure, unlike the passes, where 0 is success. Short writes are
// continued from where they stopped.
int write_data(int fd, const void* buffer, size_t length)
{
    const auto* bytes = static_cast<const unsigned char*>(buffer);
    size_t done = 0;
    while (done < length) {
        const ssize_t n = ::write(fd, bytes + done, length - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return 0;
        done += size_t(n);
    }
    return 1;
}

// The buffer is refilled for every chunk. If the random source fails, the callback gives null and
// the pass ends with -1, leaving the chunks already written.
int random_pass(int fd, size_t length)
{
    unsigned char buffer[kChunk];
    return overwriteData(fd, length, [&buffer](size_t n) { return spc_rand(buffer, n) == 0 ? buffer : nullptr; });
}

int pattern_pass(int fd, const unsigned char* pattern, size_t length)
{
    if (!pattern)
        return -1;
    // Every chunk starts again at the pattern's first byte.
    return overwriteData(fd, length, [pattern](size_t) { return pattern; });
}

int spc_fd_wipe(int fd)
{
    size_t length = 0;
    if (lengthOf(fd, &length) != 0)
        return -1;
    if (length == 0)
        return 0;
    // Four passes of fresh random bytes; the first that fails ends the wipe.
    for (int pass = 0; pass < 4; ++pass) {
        std::printf("pass %d\n", pass);
        if (random_pass(fd, length) != 0)
            return -1;
    }
    return 0;
}

int spec_fd_wipe_ame(int fd)
{
    size_t length = 0;
    if (lengthOf(fd, &length) != 0)
        return -1;
    unsigned char pattern[kChunk];
    for (int pass = 0; pass < 2; ++pass) {
        // The drawn value is signed, and the mask brings it into 0 to 255: -56 becomes 200. Each
        // pass draws its own byte and repeats it over all the data.
        std::memset(pattern, random_character_with_digit(8) & 0xFF, sizeof pattern);
        if (pattern_pass(fd, pattern, length) != 0)
            return -1;
    }
    return 0;
}

int spec_fd_single_wipe(int fd)
{
    size_t length = 0;
    if (lengthOf(fd, &length) != 0)
        return -1;
    return length == 0 ? 0 : random_pass(fd, length);
}

// These work on the descriptor beneath the stream, past its buffer: output still waiting there
// would be written after the wipe, so flush it first. The stream stays open.
int spc_file_wipe(FILE* file) { return file ? spc_fd_wipe(::fileno(file)) : -1; }
int spec_file_wipe_ame(FILE* file) { return file ? spec_fd_wipe_ame(::fileno(file)) : -1; }
int spec_file_single_wipe(FILE* file) { return file ? spec_fd_single_wipe(::fileno(file)) : -1; }

int erase_file_guttman(const char* path) { return eraseAt(path, spc_fd_wipe); }
int erase_file_amer_standard(const char* path) { return eraseAt(path, spec_fd_wipe_ame); }
int erase_file_single_random(const char* path) { return eraseAt(path, spec_fd_single_wipe); }

int spc_make_fd_nonblocking(int fd)
{
    // F_SETFL replaces all the changeable status flags, so the present ones are read first and
    // kept.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0) {
        report("spc_make_fd_nonblocking failed on F_GETFL");
        return -1;
    }
    if (::fcntl(fd, F_SETFL, flags | O_NONBLOCK) < 0) {
        report("spc_make_fd_nonblocking failed on F_SETFL");
        return -1;
    }
    return 0;
}

// All three devices or none: whatever was open is closed first, so repeated calls leak nothing,
// and each failure closes the rest. anyOpen relies on this when it takes one open descriptor as a
// sign that all are ready.
int spc_rand_init(void)
{
    spc_rand_destroy();
    spc_devrand_fd = ::open("/dev/random", O_RDONLY | O_CLOEXEC);
    spc_devrand_fd_noblock = ::open("/dev/random", O_RDONLY | O_CLOEXEC);
    spc_devurand_fd = ::open("/dev/urandom", O_RDONLY | O_CLOEXEC);
    if (spc_devrand_fd < 0 || spc_devrand_fd_noblock < 0) {
        // Reported before the cleanup, since closing could change errno.
        report("spc_rand_init failed to open /dev/random");
        spc_rand_destroy();
        return -1;
    }
    if (spc_devurand_fd < 0) {
        report("spc_rand_init failed to open /dev/urandom");
        spc_rand_destroy();
        return -1;
    }
    if (spc_make_fd_nonblocking(spc_devrand_fd_noblock) != 0) {
        spc_rand_destroy();
        return -1;
    }
    return 0;
}

void spc_rand_destroy(void)
{
    // Back to -1, so a later read opens the devices anew instead of reading a closed descriptor.
    for (int* fd : { &spc_devrand_fd, &spc_devrand_fd_noblock, &spc_devurand_fd }) {
        if (*fd >= 0)
            ::close(*fd);
        *fd = -1;
    }
}

// Opens the devices when none is open; they then stay open until spc_rand_destroy.
int spc_rand(unsigned char* buffer, size_t length)
{
    if (!anyOpen() && spc_rand_init() != 0)
        return -1;
    if (spc_devurand_fd < 0 || fillFrom(spc_devurand_fd, buffer, length, false, nullptr) != 0) {
        report("spc_rand could not read from /dev/urandom");
        return -1;
    }
    return 0;
}

int spc_keygen(unsigned char* buffer, size_t length)
{
    if (!anyOpen() && spc_rand_init() != 0)
        return -1;
    size_t filled = 0;
    if (spc_devrand_fd_noblock < 0 || fillFrom(spc_devrand_fd_noblock, buffer, length, true, &filled) != 0) {
        report("spc_rand could not read from /dev/random");
        return -1;
    }
    // What /dev/random could not give at once comes from /dev/urandom: if 10 of 32 bytes arrived,
    // the other 22 are read there.
    return filled < length ? spc_rand(buffer + filled, length - filled) : 0;
}

// Reads through the blocking descriptor, so it may wait for the device where spc_keygen would turn
// to /dev/urandom.
int spc_entropy(unsigned char* buffer, size_t length)
{
    if (!anyOpen() && spc_rand_init() != 0)
        return -1;
    if (spc_devrand_fd < 0 || fillFrom(spc_devrand_fd, buffer, length, false, nullptr) != 0) {
        report("spc_rand could not read from /dev/random");
        return -1;
    }
    return 0;
}

// Draws bits from the highest place down, printing each. Eight bits give -128 to 127, since the
// last step reads them as a signed byte: 11001000 is 200 and comes back as -56. Fewer bits give 0
// to 2^bits - 1.
int random_character_with_digit(int bits)
{
    if (bits <= 0)
        return 0;
    if (bits > 8)
        bits = 8;
    seedOnce();
    int value = 0;
    for (int place = bits - 1; place >= 0; --place) {
        const int bit = std::rand() % 2;
        std::printf("%d", bit);
        value += bit << place;
    }
    std::printf("\n");
    return int(int8_t(uint8_t(value)));
}

int complement_character_with_char(char c, int bits)
{
    if (bits <= 0)
        return 0;
    if (bits > 8)
        bits = 8;
    const auto u = uint8_t(c);
    for (int place = bits - 1; place >= 0; --place)
        std::printf("%d", (u >> place) & 1);
    std::printf("\n");
    if (c >= 0)
        return c;
    const unsigned mask = (1u << bits) - 1;
    // Two's complement negation within the low bits: for c = -56 and 8 bits, u is 200, its inverse
    // 55, and adding 1 gives 56. -128 has no positive counterpart in a byte and comes back as
    // -128.
    const unsigned result = ((~unsigned(u) & mask) + 1) & mask;
    for (int place = bits - 1; place >= 0; --place)
        std::printf("%d", (result >> place) & 1);
    std::printf("\n");
    return int(int8_t(uint8_t(result)));
}

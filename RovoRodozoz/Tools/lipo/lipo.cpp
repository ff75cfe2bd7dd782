// lipo: lists and thins universal Mach-O files.
//
//   lipo FILE... -detailed_info | -info
//   lipo FILE -archs
//   lipo FILE -verify_arch ARCH...       exit 0 only when every ARCH is present
//   lipo FILE -thin ARCH -output PATH    writes that slice (PATH may be FILE)
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// Both values are compared with what be32() yields, because a fat header is stored big-endian
// whatever byte order its slices use.
const uint32_t kFatMagic = 0xCAFEBABE;
const uint32_t kFatMagic64 = 0xCAFEBABF;
const uint32_t kAbi64 = 0x01000000;
// Fat files list a few slices; a Java class file shares the magic with a large count.
const uint32_t kMaxSlices = 64;

// One architecture's place in a file, in host byte order once read. offset and size count bytes
// from the start of the whole file, and align is a power of two, so 14 means 16384 bytes. A thin
// file keeps offset 0 and takes the whole file as size.
struct Slice {
    uint32_t cputype = 0;
    uint32_t cpusubtype = 0;
    uint64_t offset = 0;
    uint64_t size = 0;
    uint32_t align = 0;
};

// Filled by readMachFile(). After it returns true, slices holds at least one entry, which is why
// callers read slices[0] of a thin file without a test. After false the entries may be partial and
// must not be used.
struct MachFile {
    bool fat = false;
    bool fat64 = false;
    std::vector<Slice> slices; // one entry for a thin file
};

// Ties a name to a type and subtype pair. cpusubtype is written without its top byte, the form
// that subtypeOnly() gives.
struct ArchName {
    const char* name;
    uint32_t cputype;
    uint32_t cpusubtype;
};

// Serves both directions: archName() looks up a pair here and knownArch() a typed name. The first
// match wins, so pairs and names must stay unique. A pair that is not listed still prints, by
// number, but can't be asked for with -thin or -verify_arch.
const ArchName kArchs[] = {
    { "i386", 7, 3 },
    { "x86_64", 0x01000007, 3 },
    { "x86_64h", 0x01000007, 8 },
    { "arm64", 0x0100000C, 0 },
    { "arm64v8", 0x0100000C, 1 },
    { "arm64e", 0x0100000C, 2 },
    { "arm64_32", 0x0200000C, 1 },
    { "arm", 12, 0 },
    { "armv4t", 12, 5 },
    { "armv6", 12, 6 },
    { "armv5", 12, 7 },
    { "armv7", 12, 9 },
    { "armv7f", 12, 10 },
    { "armv7s", 12, 11 },
    { "armv7k", 12, 12 },
    { "armv6m", 12, 14 },
    { "armv7m", 12, 15 },
    { "armv7em", 12, 16 },
    { "ppc", 18, 0 },
    { "ppc601", 18, 1 },
    { "ppc603", 18, 3 },
    { "ppc604", 18, 5 },
    { "ppc750", 18, 9 },
    { "ppc7400", 18, 10 },
    { "ppc7450", 18, 11 },
    { "ppc970", 18, 100 },
    { "ppc64", 0x01000012, 0 },
    { "ppc970-64", 0x01000012, 100 },
};

// Used for the cputype line of -detailed_info, which shows the constant's name instead of the
// architecture's.
const struct {
    uint32_t cputype;
    const char* name;
} kCpuTypes[] = {
    { 7, "CPU_TYPE_I386" },
    { 0x01000007, "CPU_TYPE_X86_64" },
    { 12, "CPU_TYPE_ARM" },
    { 0x0100000C, "CPU_TYPE_ARM64" },
    { 0x0200000C, "CPU_TYPE_ARM64_32" },
    { 18, "CPU_TYPE_POWERPC" },
    { 0x01000012, "CPU_TYPE_POWERPC64" },
};

// The top byte holds capability flags, not the subtype itself: 0x80000003 gives 3, so an x86_64
// slice with such a flag still matches x86_64.
uint32_t subtypeOnly(uint32_t cpusubtype) { return cpusubtype & 0x00FFFFFF; }

// The result is never empty: an unlisted pair gives a text such as "cputype (7) cpusubtype (4)".
// cpuSubtypeText() recognises that form by its first seven letters, so the two must change
// together.
std::string archName(uint32_t cputype, uint32_t cpusubtype)
{
    for (const ArchName& a : kArchs)
        if (a.cputype == cputype && a.cpusubtype == subtypeOnly(cpusubtype))
            return a.name;
    return "cputype (" + std::to_string(cputype) + ") cpusubtype (" + std::to_string(subtypeOnly(cpusubtype)) + ")";
}

// The match is exact and case-sensitive. It lets main() tell a name it doesn't know from an
// architecture the file lacks.
bool knownArch(const std::string& name)
{
    for (const ArchName& a : kArchs)
        if (name == a.name)
            return true;
    return false;
}

std::string cpuTypeText(uint32_t cputype)
{
    for (const auto& c : kCpuTypes)
        if (c.cputype == cputype)
            return c.name;
    return std::to_string(cputype);
}

// Names that differ from the table's spelling are handled first; the rest is the table name in
// capitals, so type 12 with subtype 9 gives CPU_SUBTYPE_ARMV7.
std::string cpuSubtypeText(uint32_t cputype, uint32_t cpusubtype)
{
    const uint32_t sub = subtypeOnly(cpusubtype);
    const std::string name = archName(cputype, cpusubtype);
    // No name in the table starts with "cputype", so this catches exactly the unlisted pairs,
    // which print as a bare number.
    if (name.compare(0, 7, "cputype") == 0)
        return std::to_string(sub);
    if (cputype == 7 && sub == 3)
        return "CPU_SUBTYPE_I386_ALL";
    if (cputype == 0x01000007)
        return sub == 8 ? "CPU_SUBTYPE_X86_64_H" : "CPU_SUBTYPE_X86_64_ALL";
    // Unlisted pairs have already returned, so only 0, 1 and 2 arrive here and the last choice
    // stands for 0.
    if (cputype == 0x0100000C)
        return sub == 2 ? "CPU_SUBTYPE_ARM64E" : sub == 1 ? "CPU_SUBTYPE_ARM64_V8" : "CPU_SUBTYPE_ARM64_ALL";
    if ((cputype == 18 || cputype == 0x01000012) && sub == 0)
        return "CPU_SUBTYPE_POWERPC_ALL";
    std::string upper = name;
    for (char& c : upper)
        c = (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c;
    return "CPU_SUBTYPE_" + upper;
}

// Paths are shown on lines that callers parse: a line feed in a name must not start a line.
std::string shown(const std::string& path)
{
    // A copy is changed, so the real path is still the one opened. "a\nb" shows as "a?b". UTF-8
    // bytes from 0x80 up pass unchanged thanks to the unsigned cast; as signed chars they would
    // count as below 0x20.
    std::string s = path;
    for (char& c : s)
        if (static_cast<unsigned char>(c) < 0x20)
            c = '?';
    return s;
}

// Shifts give the same result on any host and need no alignment of p. The high bytes are widened
// first, since 0x80 << 24 does not fit a signed int.
uint32_t be32(const unsigned char* p)
{
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}
uint32_t le32(const unsigned char* p)
{
    return uint32_t(p[3]) << 24 | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
}
uint64_t be64(const unsigned char* p) { return uint64_t(be32(p)) << 32 | be32(p + 4); }

// True only when all n bytes were read, so a short file fails here instead of leaving part of buf
// unset. The position is absolute, so reads may come in any order.
bool readAt(FILE* f, uint64_t offset, unsigned char* buf, size_t n)
{
    return fseeko(f, off_t(offset), SEEK_SET) == 0 && fread(buf, 1, n, f) == n;
}

// Reads the headers; false with a message on stderr when the file is no Mach-O.
bool readMachFile(const std::string& path, MachFile& out)
{
    FILE* f = fopen(path.c_str(), "rb");
    if (!f) {
        fprintf(stderr, "lipo: can't open input file: %s (%s)\n", shown(path).c_str(), strerror(errno));
        return false;
    }
    struct stat st;
    // If fstat() fails the size is 0, and no fat header can then pass the bounds test below.
    const uint64_t fileSize = fstat(fileno(f), &st) == 0 ? uint64_t(st.st_size) : 0;
    unsigned char head[12];
    bool ok = false;
    // Eight bytes cover the magic and the slice count of a fat header. A thin header needs twelve
    // and is read again in its own branch; a file with fewer than eight bytes leaves ok false.
    if (readAt(f, 0, head, 8)) {
        const uint32_t magic = be32(head);
        if (magic == kFatMagic || magic == kFatMagic64) {
            const uint32_t count = be32(head + 4);
            const bool is64 = magic == kFatMagic64;
            const size_t entry = is64 ? 32 : 20;
            // The whole slice table must lie inside the file: two 20-byte entries need 8 + 40 = 48
            // bytes. The count is widened to 64 bits so that the product can't wrap.
            ok = count > 0 && count <= kMaxSlices && 8 + uint64_t(count) * entry <= fileSize;
            out.fat = true;
            out.fat64 = is64;
            // ok is tested on each pass, so the first bad entry ends the loop and a later good one
            // can't hide it.
            for (uint32_t i = 0; ok && i < count; ++i) {
                unsigned char e[32];
                if (!readAt(f, 8 + uint64_t(i) * entry, e, entry)) {
                    ok = false;
                    break;
                }
                Slice s;
                s.cputype = be32(e);
                s.cpusubtype = be32(e + 4);
                // The 64-bit entry has eight-byte offset and size fields, which push the later
                // ones back: align sits at byte 24 instead of 16.
                s.offset = is64 ? be64(e + 8) : be32(e + 8);
                s.size = is64 ? be64(e + 16) : be32(e + 12);
                s.align = is64 ? be32(e + 24) : be32(e + 16);
                // Subtracting avoids the wrap-around that offset + size could have. In a 1000-byte
                // file an offset of 900 allows a size of up to 100; the first test keeps the
                // difference from going below zero.
                ok = s.offset <= fileSize && s.size <= fileSize - s.offset;
                out.slices.push_back(s);
            }
        } else if (readAt(f, 0, head, 12)) {
            // A thin file may use either byte order. Reading the magic both ways shows which, and
            // type and subtype are then read the same way.
            const uint32_t little = le32(head), big = be32(head);
            const bool isLE = little == 0xFEEDFACE || little == 0xFEEDFACF;
            const bool isBE = big == 0xFEEDFACE || big == 0xFEEDFACF;
            if (isLE || isBE) {
                Slice s;
                s.cputype = isLE ? le32(head + 4) : be32(head + 4);
                s.cpusubtype = isLE ? le32(head + 8) : be32(head + 8);
                s.size = fileSize;
                out.slices.push_back(s);
                ok = true;
            }
        }
    }
    fclose(f);
    if (!ok)
        fprintf(stderr, "lipo: can't figure out the architecture type of: %s\n", shown(path).c_str());
    return ok;
}

// Needs a MachFile that readMachFile() accepted. A fat file prints its header lines and then one
// block per slice, in the order of the file's table.
void printDetailedInfo(const std::string& path, const MachFile& m)
{
    if (!m.fat) {
        printf("input file %s is not a fat file\n", shown(path).c_str());
        printf("Non-fat file: %s is architecture: %s\n", shown(path).c_str(),
            archName(m.slices[0].cputype, m.slices[0].cpusubtype).c_str());
        return;
    }
    printf("Fat header in: %s\n", shown(path).c_str());
    printf("fat_magic 0x%x\n", m.fat64 ? kFatMagic64 : kFatMagic);
    printf("nfat_arch %zu\n", m.slices.size());
    for (const Slice& s : m.slices) {
        printf("architecture %s\n", archName(s.cputype, s.cpusubtype).c_str());
        printf("    cputype %s\n", cpuTypeText(s.cputype).c_str());
        printf("    cpusubtype %s\n", cpuSubtypeText(s.cputype, s.cpusubtype).c_str());
        printf("    offset %llu\n", static_cast<unsigned long long>(s.offset));
        printf("    size %llu\n", static_cast<unsigned long long>(s.size));
        // align comes from the file, and shifting by 64 or more is undefined, so such a value
        // prints 0 bytes. An align of 12 prints "2^12 (4096)".
        const unsigned long long alignBytes = s.align < 64 ? 1ULL << s.align : 0;
        printf("    align 2^%u (%llu)\n", s.align, alignBytes);
    }
}

void printInfo(const std::string& path, const MachFile& m)
{
    if (!m.fat) {
        printf("Non-fat file: %s is architecture: %s\n", shown(path).c_str(),
            archName(m.slices[0].cputype, m.slices[0].cpusubtype).c_str());
        return;
    }
    printf("Architectures in the fat file: %s are: ", shown(path).c_str());
    for (const Slice& s : m.slices)
        printf("%s ", archName(s.cputype, s.cpusubtype).c_str());
    printf("\n");
}

// Compares the names that archName() gives, so capability flags make no difference.
bool hasArch(const MachFile& m, const std::string& arch)
{
    for (const Slice& s : m.slices)
        if (archName(s.cputype, s.cpusubtype) == arch)
            return true;
    return false;
}

// Copies the slice to a temporary file beside the output and renames it into place,
// so the output may be the input itself and a failure leaves the output untouched.
bool writeSlice(const std::string& input, const Slice& s, const std::string& output)
{
    FILE* in = fopen(input.c_str(), "rb");
    if (!in) {
        fprintf(stderr, "lipo: can't open input file: %s (%s)\n", shown(input).c_str(), strerror(errno));
        return false;
    }
    struct stat st;
    // mkstemp() makes a file for its owner alone, so the input's permission bits are carried over
    // and an executable stays executable. 0644 is used when they can't be read.
    const mode_t mode = fstat(fileno(in), &st) == 0 ? (st.st_mode & 07777) : 0644;
    // A short name beside the output: the output's own name may be as long as a name can be.
    const size_t slash = output.rfind('/');
    // The temporary file must share the output's folder because rename() can't cross file systems.
    // "/tmp/a" gives "/tmp/.lipo.XXXXXX", a plain "a" gives "./.lipo.XXXXXX".
    std::string tmpl = (slash == std::string::npos ? std::string(".") : output.substr(0, slash)) + "/.lipo.XXXXXX";
    // The X's are replaced in place, so from here on tmpl holds the real name that rename() and
    // unlink() need.
    const int fd = mkstemp(tmpl.data());
    if (fd < 0) {
        fprintf(stderr, "lipo: can't create output file: %s (%s)\n", shown(output).c_str(), strerror(errno));
        fclose(in);
        return false;
    }
    // Once this succeeds the stream owns fd and fclose() closes it; close(fd) below is for the
    // case where no stream was made.
    FILE* out = fdopen(fd, "wb");
    bool ok = out && fseeko(in, off_t(s.offset), SEEK_SET) == 0;
    std::vector<char> buf(1 << 16);
    uint64_t left = s.size;
    // Copies in pieces of 64 KiB: 150000 bytes go as 65536, 65536 and 18928. A short read or write
    // ends the loop with ok false.
    while (ok && left > 0) {
        const size_t n = left < buf.size() ? size_t(left) : buf.size();
        ok = fread(buf.data(), 1, n, in) == n && fwrite(buf.data(), 1, n, out) == n;
        left -= n;
    }
    fclose(in);
    if (out) {
        // ok stands last so that the flush runs even after a failed copy. The mode is set before
        // fclose(), while fd is still open.
        ok = fflush(out) == 0 && fchmod(fd, mode) == 0 && ok;
        ok = fclose(out) == 0 && ok;
    } else {
        close(fd);
    }
    // The last step, taken only when every byte is written and the file closed: the output's name
    // leads to the old file or to the complete new one.
    if (ok && rename(tmpl.c_str(), output.c_str()) != 0)
        ok = false;
    if (!ok) {
        fprintf(stderr, "lipo: can't write output file: %s (%s)\n", shown(output).c_str(), strerror(errno));
        unlink(tmpl.c_str());
    }
    return ok;
}

int usage()
{
    fprintf(stderr,
        "usage: lipo FILE... (-detailed_info | -info | -archs | -verify_arch ARCH... | "
        "-thin ARCH -output PATH)\n");
    return 1;
}

} // namespace

// All arguments are read before anything runs, so the operation may stand before or after the
// files. When several operations are given, the last one counts.
int main(int argc, char** argv)
{
    std::vector<std::string> inputs, verify;
    std::string thinArch, output, operation;
    bool haveOutput = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "-detailed_info" || a == "-info" || a == "-archs") {
            operation = a;
        } else if (a == "-verify_arch") {
            operation = a;
            // Takes every word up to the next one with a leading dash, so files belong before this
            // option: in "lipo a -verify_arch i386 b" the b is read as an architecture.
            while (i + 1 < argc && argv[i + 1][0] != '-')
                verify.push_back(argv[++i]);
        } else if (a == "-thin" || a == "-output") {
            if (i + 1 >= argc) {
                fprintf(stderr, "lipo: missing argument to %s option\n", a.c_str());
                return 1;
            }
            if (a == "-thin") {
                operation = a;
                thinArch = argv[++i];
            } else {
                output = argv[++i];
                haveOutput = true;
            }
        } else if (a.size() > 1 && a[0] == '-') {
            fprintf(stderr, "lipo: unknown flag: %s\n", a.c_str());
            return usage();
        } else {
            // A lone "-" also lands here, as a file name.
            inputs.push_back(a);
        }
    }
    if (operation.empty() || inputs.empty())
        return usage();
    if (operation != "-detailed_info" && operation != "-info" && inputs.size() != 1) {
        fprintf(stderr, "lipo: only one input file allowed with %s\n", operation.c_str());
        return 1;
    }

    if (operation == "-detailed_info" || operation == "-info") {
        int status = 0;
        // A file that can't be read is reported and skipped. The others are still listed, and the
        // exit status becomes 1.
        for (const std::string& in : inputs) {
            MachFile m;
            if (!readMachFile(in, m)) {
                status = 1;
                continue;
            }
            if (operation == "-info")
                printInfo(in, m);
            else
                printDetailedInfo(in, m);
        }
        return status;
    }

    MachFile m;
    if (!readMachFile(inputs[0], m))
        return 1;
    if (operation == "-archs") {
        for (size_t i = 0; i < m.slices.size(); ++i)
            printf("%s%s", i ? " " : "", archName(m.slices[i].cputype, m.slices[i].cpusubtype).c_str());
        printf("\n");
        return 0;
    }
    if (operation == "-verify_arch") {
        if (verify.empty())
            return usage();
        // An unknown name gets a message; a known one that the file lacks ends with status 1 and
        // no text, the plain answer a script tests for.
        for (const std::string& arch : verify) {
            if (!knownArch(arch)) {
                fprintf(stderr, "lipo: unknown architecture flag: %s\n", arch.c_str());
                return 1;
            }
            if (!hasArch(m, arch))
                return 1;
        }
        return 0;
    }
    // -thin
    if (!haveOutput || output.empty()) {
        fprintf(stderr, "lipo: no output file specified\n");
        return 1;
    }
    // Checked before the slices are searched, so a mistyped name gets its own message.
    if (!knownArch(thinArch)) {
        fprintf(stderr, "lipo: unknown architecture flag: -thin %s\n", thinArch.c_str());
        return 1;
    }
    if (!m.fat) {
        fprintf(stderr, "lipo: input file (%s) must be a fat file when the -thin option is specified\n",
            shown(inputs[0]).c_str());
        return 1;
    }
    // The first slice of that name is written, and the result of writeSlice() becomes the exit
    // status.
    for (const Slice& s : m.slices)
        if (archName(s.cputype, s.cpusubtype) == thinArch)
            return writeSlice(inputs[0], s, output) ? 0 : 1;
    fprintf(stderr, "lipo: fat input file (%s) does not contain the specified architecture (%s) to thin it to\n",
        shown(inputs[0]).c_str(), thinArch.c_str());
    return 1;
}
